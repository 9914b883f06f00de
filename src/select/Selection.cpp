#include "select/Selection.h"

#include "model/AllocationSeam.h"
#include "model/EntryList.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/TextValue.h"

#include <array>

namespace {

// Tolerances of "Approximately Equal To" and of an equal distance, around the criterion.
constexpr double kAboutLow = 0.98;
constexpr double kAboutHigh = 1.02;
constexpr double kEqualLow = 0.9975;
constexpr double kEqualHigh = 1.0025;

// The minutes of a time text; a text the time reader refuses counts nothing, like an empty one.
float MinutesOf(QStringView text)
{
    if (text.isEmpty())
        return 0;
    float minutes = 0;
    const QString raw = QString::fromRawData(text.data(), text.size());
    if (LogModel::ReformatTime(raw, minutes).startsWith(QLatin1String("Error:")))
        return 0;
    return minutes;
}

// A speed (or any plain number) as typed or stored: an approximate value's "~" is dropped first.
float NumberOf(QStringView text)
{
    if (!text.isEmpty() && text.front() == u'~')
        text = text.mid(1);
    return FloatVal(text);
}

// A distance typed into the form, in the chosen sport's unit: a "~" is dropped and a unit letter
// after the number converts it, as the form's own check does when the field is left.
float DistanceOf(const QString& text, int sportRow)
{
    QString converted = text;
    LogModel::ConvertToStdDistance(converted, sportRow, true);
    return FloatVal(converted);
}

template <typename Test> Test TestOfRow(int row, int rows)
{
    return row >= 1 && row <= rows ? static_cast<Test>(row) : Test::None;
}

// The seven fields of an entry, split at its TABs on first use; a missing field is empty.
class EntryFields
{
public:
    explicit EntryFields(const QString& text) : text_(text) {}
    QStringView operator[](int k)
    {
        if (!split_) {
            split_ = true;
            qsizetype start = 0;
            for (QStringView& f : fields_) {
                if (start > text_.size())
                    break;
                const qsizetype tab = text_.indexOf(u'\t', start);
                const qsizetype end = tab < 0 ? text_.size() : tab;
                f = QStringView(text_).mid(start, end - start);
                start = tab < 0 ? text_.size() + 1 : tab + 1;
            }
        }
        return fields_[size_t(k)];
    }

private:
    const QString& text_;
    bool split_ = false;
    std::array<QStringView, 7> fields_{};
};

// The distance and time tests; `tolerant` widens "Equals", "Greater Than" and "Less Than" by the
// distance's tolerance, while a time must match to the second.
bool NumberPasses(Selection::NumberTest test, float value, float first, float second, bool tolerant)
{
    using Selection::NumberTest;
    const double v = value;
    const double a = first;
    const double b = second;
    switch (test) {
    case NumberTest::None:
        return true;
    case NumberTest::About:
        return kAboutLow * a <= v && v <= kAboutHigh * a;
    case NumberTest::Equals:
        return tolerant ? kEqualLow * a <= v && v <= kEqualHigh * a : v == a;
    case NumberTest::Greater:
        return tolerant ? v > kEqualHigh * a : v > a;
    case NumberTest::Less:
        return (tolerant ? v < kEqualLow * a : v < a) && v > 0;
    case NumberTest::From:
        return b == 0 || (a <= v && v <= b);
    }
    return true;
}

// The pace tests: a higher speed is faster, a higher time per distance slower.
bool PacePasses(Selection::PaceTest test, bool speed, float value, float first, float second)
{
    using Selection::PaceTest;
    const double p = value;
    const double a = first;
    const double b = second;
    switch (test) {
    case PaceTest::None:
        return true;
    case PaceTest::About:
        return kAboutLow * a <= p && p <= kAboutHigh * a;
    case PaceTest::Faster:
        return speed ? p > a : p < a && p > 0;
    case PaceTest::Slower:
        return speed ? p < a && p > 0 : p > a;
    case PaceTest::From:
        return b == 0 || (a <= p && p <= b);
    }
    return true;
}

qsizetype Find(QStringView field, QStringView criterion, bool wordStart)
{
    if (!wordStart || criterion.isEmpty() || !criterion.front().isLetterOrNumber())
        return field.indexOf(criterion, 0, Qt::CaseInsensitive);
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = field.indexOf(criterion, from, Qt::CaseInsensitive);
        if (at <= 0 || !field[at - 1].isLetterOrNumber())
            return at;
        from = at + 1;
    }
}

} // namespace

namespace Selection {

int CheckDate(const QString& text, QString& normalised)
{
    // Read as the entry form reads its date. The date reader tests that the month and day exist
    // only while the entry form's date field asks for it; a criterion date is always tested, and
    // the entry form's flag is left as it was.
    const bool skip = Globals::skipDateFormatCheck;
    Globals::skipDateFormatCheck = false;
    const int status = LogModel::ReadTypedDate(text, normalised);
    Globals::skipDateFormatCheck = skip;
    return status;
}

QString DateError(int status)
{
    switch (status) {
    case 0:
        return QStringLiteral("Error in Date field: No separator characters!");
    case 3:
        return QStringLiteral("Error in Date field: Too many separator characters!");
    case 4:
        return QStringLiteral("Error in Date field: Incorrect placement of separator characters!");
    default:
        return QStringLiteral("Error in Date field: Invalid Date entry!");
    }
}

bool TextPasses(TextTest test, QStringView field, QStringView criterion, bool wordStart)
{
    switch (test) {
    case TextTest::None:
        return true;
    case TextTest::Contains:
        return Find(field, criterion, wordStart) >= 0;
    case TextTest::Equals:
        return field.compare(criterion, Qt::CaseInsensitive) == 0;
    case TextTest::NotContains:
        return Find(field, criterion, wordStart) < 0;
    case TextTest::StartsWith:
        return field.startsWith(criterion, Qt::CaseInsensitive);
    }
    return true;
}

Criteria Read(const Form& form)
{
    Criteria c;
    c.dateFormat = Globals::prefs[Globals::kDateFormat];
    const auto readDate = [&c](const QString& text, std::optional<int64_t>& day) {
        if (text.isEmpty())
            return;
        QString normalised;
        if (CheckDate(text, normalised) == 2)
            day = EntryList::DayNumberOfText(normalised, c.dateFormat);
        else
            c.dateRefused = true;
    };
    readDate(form.date1, c.fromDay);
    readDate(form.date2, c.toDay);

    const int lastRow = qBound(0, Globals::numSports, Globals::kMaxSports);
    const int sport = form.sportRow - 1;
    const bool realSport = form.sportRow >= 2 && sport <= lastRow;
    if (form.sportRow >= 1 && sport <= lastRow) {
        c.sportRow = sport;
        c.sportLetter = Globals::sport[sport][Globals::kSportAbbreviation];
        for (int row = 0; row <= lastRow; ++row) {
            if (c.sportLetter.compare(Globals::sport[row][Globals::kSportAbbreviation], Qt::CaseInsensitive) == 0) {
                c.sportFirstRow = row;
                break;
            }
        }
    }
    if (realSport) {
        c.distanceUnit = Globals::sport[sport][Globals::kSportDistanceUnits];
        c.paceUnit = Globals::sport[sport][Globals::kSportPaceUnits];
    }

    static constexpr char16_t kCategories[] = {u'T', u'I', u'R'};
    if (form.categoryRow >= 1 && form.categoryRow <= 3)
        c.category = QChar(kCategories[form.categoryRow - 1]);

    if (!form.distance1.isEmpty())
        c.distance = TestOfRow<NumberTest>(form.distanceRow, 5);
    if (c.distance != NumberTest::None) {
        if (c.distanceUnit == QLatin1String(" ")) {
            c.distanceAsText = true;
            c.distanceText = form.distance1;
        } else if (!c.distanceUnit.isEmpty()) {
            c.d1 = DistanceOf(form.distance1, sport);
            c.d2 = form.distance2.isEmpty() ? 0.0f : DistanceOf(form.distance2, sport);
        }
    }

    if (!form.time1.isEmpty())
        c.time = TestOfRow<NumberTest>(form.timeRow, 5);
    if (c.time != NumberTest::None) {
        c.t1 = MinutesOf(form.time1);
        c.t2 = MinutesOf(form.time2);
    }

    if (!form.pace1.isEmpty() && c.paceUnit != QLatin1String("   "))
        c.pace = TestOfRow<PaceTest>(form.paceRow, 4);
    if (c.pace != PaceTest::None && !c.paceUnit.isEmpty()) {
        c.paceIsSpeed = LogModel::IsSpeedPace(c.paceUnit);
        if (c.paceIsSpeed) {
            c.p1 = NumberOf(form.pace1);
            c.p2 = NumberOf(form.pace2);
        } else {
            c.p1 = MinutesOf(form.pace1);
            c.p2 = MinutesOf(form.pace2);
        }
    }

    if (!form.route.isEmpty()) {
        c.route = TestOfRow<TextTest>(form.routeRow, 4);
        c.routeText = form.route;
    }
    if (!form.comment.isEmpty()) {
        c.comment = TestOfRow<TextTest>(form.commentRow, 4);
        c.commentText = form.comment;
        // A keyword as the presets put it ("r=", "Wt=") must start a word of the comment, so that
        // "r=" is not found inside "hr=152"; any other text is found wherever it stands.
        c.commentIsKeyword = form.comment.endsWith(u'=');
    }
    return c;
}

bool Passes(const Criteria& c, qsizetype i)
{
    if (c.dateRefused)
        return false;
    const EntryList& log = Globals::entry;
    EntryFields fields(log[i]);

    if (c.fromDay || c.toDay) {
        const int64_t day = log.DayNumber(i, c.dateFormat);
        if ((c.fromDay && day < *c.fromDay) || (c.toDay && day > *c.toDay))
            return false;
    }

    if (c.sportRow >= 0) {
        // The cached row is the first row with the entry's letter, so a row other than 0 settles
        // it; row 0 also stands for a letter no sport has, which only the letter itself tells apart.
        const int row = log.SportRow(i);
        if (row != 0) {
            if (row != c.sportFirstRow)
                return false;
        } else {
            const QStringView typeAndSport = fields[1];
            if (typeAndSport.isEmpty() || typeAndSport.right(1).compare(c.sportLetter, Qt::CaseInsensitive) != 0)
                return false;
        }
    }

    if (!c.category.isNull()) {
        const QStringView typeAndSport = fields[1];
        if (typeAndSport.isEmpty() || typeAndSport.front().toCaseFolded() != c.category.toCaseFolded())
            return false;
    }

    if (c.distance != NumberTest::None) {
        if (c.distanceAsText) {
            if (c.distance == NumberTest::Equals && fields[2].compare(c.distanceText, Qt::CaseInsensitive) != 0)
                return false;
        } else {
            const float x = c.distanceUnit.isEmpty() ? 0.0f : LogModel::GetStdDistance(log.Miles(i), c.distanceUnit);
            if (!NumberPasses(c.distance, x, c.d1, c.d2, true))
                return false;
        }
    }

    if (c.time != NumberTest::None && !NumberPasses(c.time, log.Minutes(i), c.t1, c.t2, false))
        return false;

    if (c.pace != PaceTest::None) {
        const QStringView text = fields[4];
        const float p = c.paceIsSpeed ? NumberOf(text) : MinutesOf(text);
        if (!PacePasses(c.pace, c.paceIsSpeed, p, c.p1, c.p2))
            return false;
    }

    if (c.route != TextTest::None && !TextPasses(c.route, fields[5], c.routeText, false))
        return false;
    if (c.comment != TextTest::None && !TextPasses(c.comment, fields[6], c.commentText, c.commentIsKeyword))
        return false;
    return true;
}

void Apply(const Criteria& criteria, int mode)
{
    // Only flags that exist for entries that exist are touched.
    const bool byCriteria = mode != kAll && mode != kReverse;
    qsizetype n = qMin<qsizetype>(Globals::numEntries, Globals::selected.size());
    if (byCriteria)
        n = qMin(n, Globals::entry.size());
    if (n <= 0) {
        Globals::numSelected = 0;
        return;
    }
    // The new selection is made beside the old one and takes its place whole: a pass over the
    // criteria that runs out of memory half way leaves the selection and its count as they were.
    QList<bool> selection = Globals::selected;
    AllocationSeam::Taking(AllocationSeam::Array::SelectionFlags);
    bool* flags = selection.data();
    int count = 0;
    if (!byCriteria) {
        for (qsizetype i = 0; i < n; ++i) {
            flags[i] = mode == kAll ? true : !flags[i];
            count += flags[i] ? 1 : 0;
        }
    } else {
        EntryList::SyncSports();
        for (qsizetype i = 0; i < n; ++i) {
            const bool before = flags[i];
            bool now = false;
            if (mode == kMore)
                now = before || Passes(criteria, i);
            else if (mode == kFewer)
                now = before && Passes(criteria, i);
            else
                now = Passes(criteria, i);
            flags[i] = now;
            count += now ? 1 : 0;
        }
    }
    Globals::selected.swap(selection);
    Globals::numSelected = count;
}

void Run(const Form& form, int mode)
{
    Apply(mode == kAll || mode == kReverse ? Criteria{} : Read(form), mode);
}

} // namespace Selection
