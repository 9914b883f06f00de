// What the Journal page computes without a window: the field texts, the reference runs, where a
// reference may lead, the fitted picture, stepping through the selection and the entry shown after
// a deletion.

#include "journal/JournalPage.h"
#include "model/Globals.h"
#include "model/LogModel.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Reads the case tables' C strings as UTF-8, so every expected text can be written as a plain
// literal.
QString Q(const char* text)
{
    return QString::fromUtf8(text);
}

// Each test starts from a reset of the globals with four sports in rows 1 to 4. The Journal
// functions read these rows for names, units and pace units, so they must be in place before any
// case runs.
class JournalPage : public testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting first keeps sports or preferences left by an earlier test from leaking into
        // these cases.
        Globals::Reset();
        Globals::sport[1] = {Q("Running"), Q("R"), Q("M"), Q("mpm"), Q("0")};
        Globals::sport[2] = {Q("Swimming"), Q("S"), Q("Y"), Q("phy"), Q("0")};
        Globals::sport[3] = {Q("Rowing"), Q("W"), Q("m"), Q("PHM"), Q("0")};
        Globals::sport[4] = {Q("Skiing"), Q("K"), Q("K"), Q("kph"), Q("0")};
        Globals::numSports = 4;
    }
};

// The category comes from the first letter (T, I, R give Training, Intervals, Race) and the sport
// row from the second. The distance's unit letter is spelled out ("5M" gives "5 miles"). The pace
// gets the sport's pace unit ("phy" gives "/100y"). The lowercase "k" still finds Skiing, whose
// unit letter is "K".
TEST_F(JournalPage, FieldTextsFollowTheSportOfTheEntry)
{
    struct Case
    {
        const char* typeAndSport;
        const char* distance;
        const char* pace;
        const char* category;
        const char* sport;
        const char* distanceText;
        const char* paceText;
    };
    const Case cases[] = {
        {"TR", "5M", "8:00", "Training", "Running", "5 miles", "8:00 mpm"},
        {"IR", "~3.1K", "", "Intervals", "Running", "~3.1 km", " mpm"},
        {"RR", "800m", "3:00", "Race", "Running", "800 meters", "3:00 mpm"},
        {"TR", "1500", "8:00", "Training", "Running", "1500", "8:00 mpm"},
        {"TR", "5 ", "8:00", "Training", "Running", "5 units/none", "8:00 mpm"},
        {"TR", "", "", "Training", "Running", "", " mpm"},
        {"TS", "2000Y", "1:45", "Training", "Swimming", "2000 yards", "1:45 /100y"},
        {"TW", "2000m", "2:05", "Training", "Rowing", "2000 meters", "2:05 /100m"},
        {"Tk", "10K", "12.5", "Training", "Skiing", "10 km", "12.5 kph"},
        // A letter that names no sport: "None", and distance and pace as stored.
        {"TZ", "5M", "8:00", "Training", "None", "5M", "8:00"},
        {"X", "5M", "", "", "None", "5M", ""},
        {"", "", "", "", "None", "", ""},
    };
    for (const Case& c : cases) {
        // Several rows share a sport, so the trace names the case's letters and distance on any
        // failure.
        SCOPED_TRACE(c.typeAndSport + std::string(" ") + c.distance);
        // The row is looked up once and passed to both the distance and the pace texts, so they
        // agree on one sport for each case.
        const int row = LogModel::GetSportIndex(Q(c.typeAndSport));
        EXPECT_EQ(Journal::CategoryText(Q(c.typeAndSport)), Q(c.category));
        EXPECT_EQ(Journal::SportText(row), Q(c.sport));
        EXPECT_EQ(Journal::DistanceText(Q(c.distance), row), Q(c.distanceText));
        EXPECT_EQ(Journal::PaceText(Q(c.pace), row), Q(c.paceText));
    }
}

// The stored date is read by kDateFormat: under 1 "03/07/16" would be 7 March, under 2 it is 3
// July. PositionText turns a 0-based index into a 1-based count, so index 11 of 240 shows
// "12/240".
TEST_F(JournalPage, DateAndPositionTexts)
{
    Globals::prefs[Globals::kDateFormat] = 1;
    EXPECT_EQ(Journal::DateText(Q("03/21/06")), Q("Tue, Mar 21, 2006"));
    EXPECT_EQ(Journal::DateText(Q("07/03/16")), Q("Sun, Jul 3, 2016"));
    EXPECT_EQ(Journal::DateText(Q("")), Q(""));
    Globals::prefs[Globals::kDateFormat] = 2;
    EXPECT_EQ(Journal::DateText(Q("03/07/16")), Q("Sun, Jul 3, 2016"));
    EXPECT_EQ(Journal::PositionText(11, 240), Q("12/240"));
    EXPECT_EQ(Journal::PositionText(0, 1), Q("1/1"));
}

// In "Loop (map.htm) photo1.JPG." the parentheses and the closing full stop fall outside the runs.
// A comma after the extension stays in its run. Bare extensions with no dot before them give no
// run.
TEST_F(JournalPage, ReferenceRunsAreBoundedByBlanksAndParentheses)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"Loop (map.htm) photo1.JPG.", {"map.htm", "photo1.JPG"}},
        {"results.html, photo.gif", {"results.html,", "photo.gif"}},
        {"a.jpg.gif", {"a.jpg.gif"}},
        {"photo.jpg..", {"photo.jpg."}},
        {"(see)photo.jpg", {"see)photo.jpg"}},
        {"see (photo.jpg) and page.HTM and more", {"photo.jpg", "page.HTM"}},
        {"http://example.com/a/map.htm.", {"http://example.com/a/map.htm"}},
        {"no references here.", {}},
        {"", {}},
        {".htm", {".htm"}},
        {"jpg gif htm", {}},
        // A ")" before the extension belongs to the run: each run reaches back to the last blank.
        {"a.htm)b.htm)c.gif", {"a.htm", "a.htm)b.htm", "a.htm)b.htm)c.gif"}},
        {"x (a.gif(b.htm c.JPG", {"a.gif(b.htm", "c.JPG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = Q(c.text);
        std::vector<std::string> runs;
        // Each Run is a start and a length in the text. mid turns it back into the matched text,
        // so the expected lists can be written as strings.
        for (const Journal::Run& run : Journal::ReferenceRuns(text))
            runs.push_back(text.mid(run.start, run.length).toStdString());
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(JournalPage, ACommentOfManyRunsIsMarkedInOnePass)
{
    // 20,000 references of one kind (the other extensions occur nowhere), then 20,000 that reach
    // back over ")" to the text's start: the runs are those of the rule, found as fast as the text
    // is read.
    constexpr int kRuns = 20000;
    // Each "pN.htm " is 7 characters, so run i must start at 7*i and be 6 long.
    QString pages;
    for (int i = 0; i < kRuns; ++i)
        pages += QStringLiteral("p%1.htm ").arg(i % 10);
    const QList<Journal::Run> pageRuns = Journal::ReferenceRuns(pages);
    ASSERT_EQ(pageRuns.size(), kRuns);
    for (int i : {0, 1, kRuns / 2, kRuns - 1})
        EXPECT_EQ(pageRuns[i], (Journal::Run{7 * i, 6})) << i;

    // "a.jpg)" is 6 characters, and every run reaches back to the start. Run i ends before its ")"
    // at 6*i+5. A fresh scan for each run would read the text once per run.
    const QString chained = QStringLiteral("a.jpg)").repeated(kRuns);
    const QList<Journal::Run> chainedRuns = Journal::ReferenceRuns(chained);
    ASSERT_EQ(chainedRuns.size(), kRuns);
    for (int i : {0, 1, kRuns - 1})
        EXPECT_EQ(chainedRuns[i], (Journal::Run{0, 6 * i + 5})) << i;
}

// A run ending in a comma or a period is neither kind, and "a.jpeg" is neither. The case of the
// extension does not matter.
TEST_F(JournalPage, PictureAndPageRuns)
{
    struct Case
    {
        const char* run;
        bool picture;
        bool page;
    };
    const Case cases[] = {
        {"photo1.JPG", true, false},     {"photo.gif", true, false},     {"photo.jpg.", false, false},
        {"map.htm", false, true},        {"PAGE.HTM", false, true},      {"page.Html", false, true},
        {"results.html,", false, false}, {"see)photo.jpg", true, false}, {"a.jpeg", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        EXPECT_EQ(Journal::IsPictureRun(Q(c.run)), c.picture);
        EXPECT_EQ(Journal::IsPageRun(Q(c.run)), c.page);
    }
}

TEST_F(JournalPage, ReferencesStayInsideTheirFolder)
{
    // A set folder gets a trailing slash. An empty one falls back to the log file's own folder.
    EXPECT_EQ(Journal::ReferenceFolder(Q("/pics/"), Q("/logs/My.kov")), Q("/pics/"));
    EXPECT_EQ(Journal::ReferenceFolder(Q("/pics"), Q("/logs/My.kov")), Q("/pics/"));
    EXPECT_EQ(Journal::ReferenceFolder(Q(""), Q("/logs/My.kov")), Q("/logs/"));

    struct Case
    {
        const char* name;
        const char* path; // "" when refused
    };
    // "." and ".." are resolved before the check. A path that climbs above the folder is refused
    // ("2009/../../photo.jpg"), and so is an absolute path or a name with a scheme.
    const Case cases[] = {
        {"photo.jpg", "/pics/photo.jpg"},
        {"2009/march/photo.jpg", "/pics/2009/march/photo.jpg"},
        {"2009/../photo.jpg", "/pics/photo.jpg"},
        {"./photo.jpg", "/pics/photo.jpg"},
        {"see)photo.jpg", "/pics/see)photo.jpg"},
        {"../photo.jpg", ""},
        {"../../etc/passwd.htm", ""},
        {"2009/../../photo.jpg", ""},
        {"/etc/photo.jpg", ""},
        {"file:///etc/page.htm", ""},
        {"javascript:alert(1).htm", ""},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> path = Journal::PathInside(Q("/pics/"), Q(c.name));
        // value_or maps a refused name (no value) to an empty text, to match the "" rows.
        EXPECT_EQ(path.value_or(QString()), Q(c.path));
    }
    // A folder whose name begins like another's is not that folder.
    EXPECT_FALSE(Journal::PathInside(Q("/pics/"), Q("../pics2/photo.jpg")).has_value());
}

TEST_F(JournalPage, OnlyWebAddressesGoToTheBrowserAsTheyStand)
{
    struct Case
    {
        const char* run;
        bool scheme;
        bool web;
    };
    const Case cases[] = {
        {"http://example.com/map.htm", true, true},
        {"HTTPS://example.com/a/page.html", true, true},
        {"map.htm", false, false},
        {"sub/map.htm", false, false},
        {"file:///etc/page.htm", true, false},
        {"javascript:alert(1).htm", true, false},
        {"mailto:me@example.com.htm", true, false},
        {"http:///nohost.htm", true, false},
        {"ftp://example.com/a.htm", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        EXPECT_EQ(Journal::HasScheme(Q(c.run)), c.scheme);
        EXPECT_EQ(Journal::WebAddress(Q(c.run)).has_value(), c.web);
    }
}

TEST_F(JournalPage, PicturesAreFittedToTheCanvas)
{
    struct Case
    {
        int width, height;
        QRect place;
    };
    // The canvas here is 306 x 191. A picture smaller both ways is centred: (306-100)/2 = 103 and
    // (191-51)/2 = 70. A larger one is scaled with its ratio kept: 612 x 190 halves to 306 x 95,
    // and 300 x 382 halves to 150 x 191 placed at x = 306-150 = 156. A zero width gives an empty
    // rectangle.
    const Case cases[] = {
        {100, 51, QRect(103, 70, 100, 51)},  // smaller both ways: centred at its size
        {612, 190, QRect(0, 0, 306, 95)},    // too wide: half size, touching top and right
        {300, 382, QRect(156, 0, 150, 191)}, // too tall: half size, at the right edge
        {306, 191, QRect(0, 0, 306, 191)},   // the canvas's own size: unscaled
        {305, 191, QRect(1, 0, 305, 191)},   // as high as the canvas: drawn through the scaling
        {3000, 10, QRect(0, 0, 306, 1)},     {0, 10, QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(Journal::FittedPicture(306, 191, c.width, c.height), c.place);
    }
}

TEST_F(JournalPage, SteppingVisitsOnlySelectedEntries)
{
    // Entries 2, 5 and 9 of 10 selected.
    QList<bool> selected(10, false);
    selected[2] = selected[5] = selected[9] = true;
    // StepSelection looks for the nearest selected flag strictly past `from` in the given
    // direction. Going down from -1 begins at entry 0, and finding nothing gives no value.
    struct Case
    {
        int from;
        int direction;
        int to; // -1: the beep, nothing found
    };
    const Case cases[] = {
        {5, +1, 9},  {9, +1, -1},  {9, -1, 5},  {5, -1, 2},
        {2, -1, -1}, {4, +1, 5},   {4, -1, 2}, // from an entry that is not selected itself
        {-1, +1, 2}, {-1, -1, -1}, {0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.direction > 0 ? " down" : " up"));
        EXPECT_EQ(Journal::StepSelection(selected, 10, c.from, c.direction).value_or(-1), c.to);
    }
    // A count larger than the flags never reads past them.
    EXPECT_EQ(Journal::StepSelection(selected, 50, 9, +1).value_or(-1), -1);
}

TEST_F(JournalPage, TheNeighbourShownAfterADeletion)
{
    // The entry before the deleted one is shown, or 0 when that was the first. With a count of 0
    // the result is -1, for no entry.
    EXPECT_EQ(Journal::EntryAfterDelete(6, 9), 5);
    EXPECT_EQ(Journal::EntryAfterDelete(0, 9), 0);
    EXPECT_EQ(Journal::EntryAfterDelete(0, 1), 0);
    EXPECT_EQ(Journal::EntryAfterDelete(0, 0), -1);
    EXPECT_EQ(Journal::EntryAfterDelete(9, 9), 8);
}

} // namespace
