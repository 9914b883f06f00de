// The preferences file's reader and writer, without a window: the exact text written, the round
// trip, and damaged or hand-edited files, each of which ends in the defaults for what it lacks.

#include "app/PrefsFile.h"
#include "model/Globals.h"
#include "model/TextValue.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// The values right after a first start: what every test file is read over.
PrefsValues Defaults()
{
    // Globals::Reset runs first so the values copied from Globals are those of a fresh start, not
    // what an earlier test left behind. The position is set here because it is not taken from
    // Globals.
    Globals::Reset();
    PrefsValues values;
    values.position = {80, 60, 640, 480};
    values.colors = Globals::sportColor;
    values.weightKeyword = Globals::weightKeyword;
    values.fixedWeight = Globals::fixedWeight;
    values.weightUnits = Globals::weightUnits;
    values.calories = Globals::calories;
    return values;
}

// The default argument is evaluated on each call, so every parse starts from fresh defaults. The
// tests expect Parse to change only the fields the text supplies.
PrefsValues Parsed(const QString& text, PrefsValues values = Defaults())
{
    PrefsFile::Parse(text, values);
    return values;
}

QStringList LinesOf(const QByteArray& bytes)
{
    // Lines are split on CR alone. A text ending in CR leaves an empty last piece, which is
    // checked and dropped, so "a\rb\r" gives the two lines "a" and "b".
    QStringList lines = QString::fromUtf8(bytes).split(u'\r');
    EXPECT_EQ(lines.takeLast(), QString()) << "the last line ends with a CR";
    return lines;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A missing file reads as the marker "<missing>" rather than as empty bytes, so a comparison
    // with an expected empty file cannot pass by accident.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(PrefsFile, WritesTheFiftyThreeLinesInOrderWithCarriageReturns)
{
    PrefsValues values = Defaults();
    // The version is given a known value so the last expected line can be written out.
    values.osVersion = 10.5f;
    const QByteArray bytes = PrefsFile::Serialize(values);
    // Only CR ends a line, and splitting on CR would hide a stray LF, so LF is checked for
    // separately.
    EXPECT_FALSE(bytes.contains('\n'));
    const QStringList lines = LinesOf(bytes);
    ASSERT_EQ(lines.size(), 53);
    QStringList expected = {"[General]",
                            "Position=\t80\t60\t640\t480",
                            "Total/Graph Period=0",
                            "# Display Weeks=1",
                            "# Graph Periods=0",
                            "Graph Type=0",
                            "Graph Sport=0",
                            "[Colors]"};
    const char* colors[] = {"000000", "0000FF", "FF0000", "00C000", "00C0C0", "FF00FF", "404000", "808000"};
    // Seventeen colour keys, 0 to 16, are written; only the first eight carry the default colours,
    // and the rest are black.
    for (int i = 0; i <= 16; ++i)
        expected << QStringLiteral("Color #%1=&h").arg(i) + QString::fromLatin1(i < 8 ? colors[i] : "000000");
    expected << "[Calories]"
             << "Weight Keyword=Wt"
             << "Fixed Weight=-"
             << "Weight Units=lbs"
             << "Calories #0= \t3/hr"
             << "Calories #1=Running\t0.653/mi"
             << "Calories #2=Cycling\t0.28/mi"
             << "Calories #3=Swimming\t2.93/mi";
    // Calorie slots 4 to 16 are empty in the defaults, and each is written as its key, "=" and a
    // lone TAB.
    for (int i = 4; i <= 16; ++i)
        expected << QStringLiteral("Calories #%1=\t").arg(i);
    expected << "[Folders]"
             << "Default Log="
             << "Logs="
             << "Pictures="
             << "Palm="
             << "[Other]"
             << "OS Version=10.5";
    EXPECT_EQ(lines, expected);
}

// The values give every field non-default content: a negative position, two-digit graph numbers,
// non-ASCII text, folder paths that contain "=" and other key names, and a version that a float
// cannot hold exactly.
TEST(PrefsFile, EveryValueComesBackWholeAndTwoWritesAreIdentical)
{
    PrefsValues values = Defaults();
    values.position = {-20, 35, 1024, 700};
    values.totalsPeriod = 2;
    values.displayWeeks = 4;
    values.graphPeriods = 3;
    values.graphType = 12; // two digits are read whole
    values.graphSport = 14;
    for (int i = 0; i <= 16; ++i)
        values.colors[size_t(i)] = {i * 15, 255 - i, (i * 37) % 256};
    values.weightKeyword = QStringLiteral("Gewicht");
    values.fixedWeight = QStringLiteral("71.5");
    values.weightUnits = QStringLiteral("kg");
    for (int i = 0; i <= 16; ++i)
        values.calories[size_t(i)] = QStringLiteral("Sport %1 é\t%2/hr").arg(i).arg(i * 0.5);
    values.defaultLog = QStringLiteral("/home/ana/Logs=2026/Pictures=/Log.kov");
    values.logFolder = QStringLiteral("/home/ana/Läufe = 2026/");
    values.pictureFolder = QStringLiteral("/home/ana/Bilder/");
    values.palmFolder = QStringLiteral("/media/phone/Strivelog/");
    values.osVersion = 10.3f;

    const QByteArray bytes = PrefsFile::Serialize(values);
    EXPECT_EQ(Parsed(PrefsFile::Decode(bytes)), values);
    // Writing the parsed values again must give the same bytes, so the written form is a fixed
    // point of parse and write.
    EXPECT_EQ(PrefsFile::Serialize(Parsed(PrefsFile::Decode(bytes))), bytes);
    // 10.3f is not exactly 10.3 in binary, yet it is written in its shortest form, 10.3, ended by
    // CR.
    EXPECT_TRUE(bytes.contains("OS Version=10.3\r"));
}

TEST(PrefsFile, TheExampleLinesReadAsTheirValues)
{
    const PrefsValues values = Parsed(QStringLiteral("[General]\rPosition=\t10\t20\t700\t500\rGraph Type=12\r"
                                                     "Graph Sport=14\r[Colors]\rColor #6=&h404000\r"));
    EXPECT_EQ(values.position, (WindowBounds{10, 20, 700, 500}));
    EXPECT_EQ(values.graphType, 12);
    EXPECT_EQ(values.graphSport, 14);
    // The first colour line found goes to row 0, whatever number its key carries.
    EXPECT_EQ(values.colors[0], (Rgb{64, 64, 0}));
    // Row 1 keeps its default blue, since only one colour line was read.
    EXPECT_EQ(values.colors[1], (Rgb{0, 0, 255}));
}

// A damaged or hand-edited text, and what it changes from the defaults (nothing else may change).
struct BadFile
{
    const char* name;
    QString text;
    // Applied to a copy of the defaults, it makes the changes the text should cause. The test
    // compares the whole PrefsValues, so any other field that moved fails the case.
    std::function<void(PrefsValues&)> expect;
};

TEST(PrefsFile, DamagedFilesEndInTheDefaultsForWhatTheyLack)
{
    // The expectation for a text that changes nothing: the defaults stand whole.
    const auto none = [](PrefsValues&) {};
    const BadFile cases[] = {
        {"empty", QString(), none},
        {"keys without their section",
         QStringLiteral("Graph Type=3\rColor #1=&h123456\rWeight Units=kg\rPalm=/x/\rOS Version=10.4\r"), none},
        {"position not on the line after the header",
         QStringLiteral("[General]\rGraph Type=2\rPosition=\t1\t2\t700\t500\r"),
         [](PrefsValues& v) { v.graphType = 2; }},
        {"position with three values", QStringLiteral("[General]\rPosition=\t1\t2\t700\r"), none},
        {"position that is no number", QStringLiteral("[General]\rPosition=\ta\tb\tc\td\r"),
         [](PrefsValues& v) {
             // A position whose four fields are not numbers is still taken, and each field reads
             // as 0.
             v.position = {0, 0, 0, 0};
         }},
        {"key found after its section", QStringLiteral("[General]\r\r[Calories]\rGraph Type=4\r"),
         [](PrefsValues& v) { v.graphType = 4; }},
        {"text value without a CR", QStringLiteral("[Calories]\rWeight Units=kg"), none},
        {"version without a CR", QStringLiteral("[Other]\rOS Version=10.4"), none},
        {"integer at the very end is read", QStringLiteral("[General]\r\rGraph Sport=3"),
         [](PrefsValues& v) { v.graphSport = 3; }},
        {"not a number reads as 0", QStringLiteral("[General]\r\rGraph Sport=many\r"), none},
        {"negative rows",
         QStringLiteral("[General]\r\rTotal/Graph Period=-1\r# Graph Periods=-2\rGraph Type=-3\rGraph "
                        "Sport=-4\r"),
         none},
        {"huge rows",
         QStringLiteral("[General]\r\rTotal/Graph Period=3\r# Display Weeks=1e300\r# Graph Periods=4\rGraph "
                        "Type=99999999999999999999\rGraph Sport=2147483648\r"),
         none},
        {"week counts other than 1 and 4", QStringLiteral("[General]\r\r# Display Weeks=3\r"), none},
        {"a calorie slot the table does not have", QStringLiteral("[Calories]\rCalories #40=Rowing\t1/hr\r"), none},
        {"a calorie value without its TAB", QStringLiteral("[Calories]\rCalories #0=Rowing\r"), none},
        {"calorie slots 0 and 2 only",
         QStringLiteral("[Calories]\rCalories #0=Rowing\t1/hr\rCalories #2=Skating\t2/hr\r"),
         [](PrefsValues& v) {
             // Each calorie line goes to the slot its key names, and unnamed slots keep their
             // defaults; slot 1 stays the default running line here, unlike colours, which fill
             // rows in order.
             v.calories[0] = QStringLiteral("Rowing\t1/hr");
             v.calories[2] = QStringLiteral("Skating\t2/hr");
         }},
        {"slot 10 is not taken for a missing slot 1", QStringLiteral("[Calories]\rCalories #10=Rowing\t1/hr\r"),
         [](PrefsValues& v) { v.calories[10] = QStringLiteral("Rowing\t1/hr"); }},
        {"five colour lines",
         QStringLiteral("[Colors]\rColor #0=&h010203\rColor #1=&h0a0B0c\rColor #2=&hFFFFFF\r"
                        "Color #3=&h000000\rColor #4=&h100000\r"),
         [](PrefsValues& v) {
             // The rows fill in the order the lines come, and hexadecimal digits may be in either
             // case, so "&h0a0B0c" reads as {10, 11, 12}.
             v.colors[0] = {1, 2, 3};
             v.colors[1] = {10, 11, 12};
             v.colors[2] = {255, 255, 255};
             v.colors[3] = {0, 0, 0};
             v.colors[4] = {16, 0, 0};
         }},
        {"a colour that is no hexadecimal number, and one cut short",
         QStringLiteral("[Colors]\rColor #0=&hZZ0000\rColor #1=&h1234\r"), none},
        {"lines ended by LF or CRLF",
         QStringLiteral("[General]\nPosition=\t5\t6\t800\t600\r\nGraph Type=1\n[Calories]\nWeight Units=kg\n"),
         [](PrefsValues& v) {
             // LF and CRLF end lines just as CR does, and the LF after a CR does not become part
             // of the next key.
             v.position = {5, 6, 800, 600};
             v.graphType = 1;
             v.weightUnits = QStringLiteral("kg");
         }},
        {"a key's text inside another value or line",
         QStringLiteral("[Folders]\rDefault Log=/x/Logs=/y/\rLogs=/z/\rPalm= Pictures=/p/\r"),
         [](PrefsValues& v) {
             // Key text inside another line's value is not read as a key: "Logs=" stays in the
             // default log and " Pictures=/p/" stays in the Palm folder, leading space and all,
             // while the pictures folder keeps its default.
             v.defaultLog = QStringLiteral("/x/Logs=/y/");
             v.logFolder = QStringLiteral("/z/");
             v.palmFolder = QStringLiteral(" Pictures=/p/");
         }},
        {"headers and keys in another letter case",
         QStringLiteral("[GENERAL]\r\rgraph type=2\r[folders]\rLOGS=/data/logs/\r"),
         [](PrefsValues& v) {
             // Section headers and keys match regardless of letter case.
             v.graphType = 2;
             v.logFolder = QStringLiteral("/data/logs/");
         }},
    };
    // Each case starts from its own fresh defaults, so one case's changes cannot carry into the
    // next.
    for (const BadFile& c : cases) {
        PrefsValues expected = Defaults();
        c.expect(expected);
        EXPECT_EQ(Parsed(c.text), expected) << c.name;
    }
}

TEST(PrefsFile, JunkOfAnyKindIsReadWithoutHarm)
{
    // The fixed seed 9 makes the megabyte of junk the same on every run, so a failure can be
    // repeated.
    QRandomGenerator random(9);
    QByteArray junk(1 << 20, '\0');
    for (char& byte : junk)
        byte = char(random.bounded(256));
    // Headers scattered in the junk lead to values that are either read whole or not at all.
    junk.insert(1000, "[General]\r");
    junk.insert(5000, "[Colors]\rColor #0=");
    junk.insert(9000, "[Calories]\rCalories #3=");
    PrefsValues values = Defaults();
    PrefsFile::Parse(PrefsFile::Decode(junk), values);
    // Whatever the junk held, the values stay in their ranges: totals period 0 to 2, display weeks
    // 1 or 4, and calorie slot 3 keeping a TAB whether or not the junk after its key was taken.
    EXPECT_GE(values.totalsPeriod, 0);
    EXPECT_LE(values.totalsPeriod, 2);
    EXPECT_TRUE(values.displayWeeks == 1 || values.displayWeeks == 4);
    EXPECT_TRUE(values.calories[3].contains(u'\t'));
}

TEST(PrefsFile, ATenMegabyteFileIsRefusedWithAMessageAndChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsFile::kFileName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each chunk is a little over 1000 bytes, and 10240 of them make about ten megabytes. Every
    // chunk holds a valid "Graph Type=3" line, so reading any part of the file would change the
    // values.
    const QByteArray line = "[General]\rGraph Type=3\r" + QByteArray(1000, 'x');
    for (int i = 0; i < 10 * 1024; ++i)
        file.write(line);
    file.close();
    PrefsValues values = Defaults();
    QString message;
    EXPECT_EQ(PrefsFile::Read(path, values, message), PrefsFile::ReadStatus::Refused);
    EXPECT_EQ(message, QStringLiteral("\"The Strivelog™ Prefs.txt\" is too large to be a preferences file; the "
                                      "preferences were not read."));
    // The refusal leaves every value at its default, even though the file begins with a valid
    // [General] section.
    EXPECT_EQ(values, Defaults());
}

// A preferences file that is a named pipe would hold the start of the program until another
// program wrote to it: it is refused at once and the defaults stand.
TEST(PrefsFile, ANamedPipeIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsFile::kFileName);
    // The pipe has no writer, so a reader that opened it and waited would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    PrefsValues values = Defaults();
    QString message;
    EXPECT_EQ(PrefsFile::Read(path, values, message), PrefsFile::ReadStatus::Refused);
    EXPECT_TRUE(message.startsWith(QStringLiteral("\"The Strivelog™ Prefs.txt\" "))) << message.toStdString();
    EXPECT_EQ(values, Defaults());
}

TEST(PrefsFile, AFileThatIsNotUtf8IsReadLineByLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsFile::kFileName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The keyword line holds a byte that is not valid UTF-8, and the calorie line holds valid
    // UTF-8. The expected values show each line decoded on its own.
    file.write("[Calories]\rWeight Keyword=Gew\xe4\x63ht\rWeight Units=kg\rCalories #1=V\xc3\xa9lo\t0.3/mi\r");
    file.close();
    PrefsValues values = Defaults();
    QString message;
    EXPECT_EQ(PrefsFile::Read(path, values, message), PrefsFile::ReadStatus::Read);
    EXPECT_EQ(values.weightKeyword, QStringLiteral("Gewächt"));
    EXPECT_EQ(values.weightUnits, QStringLiteral("kg"));
    EXPECT_EQ(values.calories[1], QStringLiteral("Vélo\t0.3/mi"));

    // A file that does not exist is reported as Missing, a status distinct from Refused.
    EXPECT_EQ(PrefsFile::Read(dir.filePath(QStringLiteral("none.txt")), values, message),
              PrefsFile::ReadStatus::Missing);
}

TEST(PrefsFile, AWriteThatFailsLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(PrefsFile::kFileName);
    QString message;
    ASSERT_TRUE(PrefsFile::Write(path, Defaults(), message));
    const QByteArray before = ReadAll(path);

    // The disk takes no more than 100 bytes per file: the new file cannot be completed.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file-size limit raises SIGXFSZ, which ends the process by default; ignoring
    // it makes the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 100 bytes is far short of the fifty-three-line file, so the new text cannot be written
    // whole.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    PrefsValues changed = Defaults();
    changed.weightUnits = QStringLiteral("kg");
    const bool written = PrefsFile::Write(path, changed, message);
    // The limit and the signal handler are restored straight after the write, before any check, so
    // later output and later tests are not held to 100 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The preferences could not be saved in \"")))
        << message.toStdString();
    // The old file keeps its exact bytes.
    EXPECT_EQ(ReadAll(path), before);
    // The folder holds only the preferences file, hidden entries included, so no partial new file
    // was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{PrefsFile::kFileName});
}

TEST(PrefsFile, VersionIsWrittenInItsShortestFormThatReadsBack)
{
    const struct
    {
        float number;
        const char* text;
    } cases[] = {{0.0f, "0"}, {10.5f, "10.5"}, {10.3f, "10.3"}, {10.25f, "10.25"}, {-1.0f, "-1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PrefsFile::NumberText(c.number), QString::fromLatin1(c.text));
        // The float cast means the shortest text only has to read back as the same float, not as
        // the same double.
        EXPECT_EQ(static_cast<float>(Val(PrefsFile::NumberText(c.number))), c.number) << c.text;
    }
}

TEST(PrefsFile, OnlyExistingAbsoluteFoldersAndReadableFilesAreTaken)
{
    QTemporaryDir dir;
    const QString folder = dir.path(); // no trailing "/"
    const QString log = dir.filePath(QStringLiteral("Run.kov"));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct
    {
        QString path;
        QString asFolder;
        QString asLog;
    } cases[] = {
        {QString(), QString(), QString()},
        {folder, folder + u'/', QString()},
        {folder + u'/', folder + u'/', QString()},
        {log, QString(), log},
        {dir.filePath(QStringLiteral("missing/")), QString(), QString()},
        {dir.filePath(QStringLiteral("Missing.kov")), QString(), QString()},
        {QStringLiteral("relative/"), QString(), QString()},
        {QStringLiteral("Run.kov"), QString(), QString()},
        {QStringLiteral("-"), QString(), QString()},
    };
    // UsableFolder adds a "/" to an existing absolute folder given without one and returns empty
    // for a file, a missing path, a relative path or "-". UsableLogFile takes only an existing
    // absolute file and returns it as given.
    for (const auto& c : cases) {
        EXPECT_EQ(PrefsFile::UsableFolder(c.path), c.asFolder) << c.path.toStdString();
        EXPECT_EQ(PrefsFile::UsableLogFile(c.path), c.asLog) << c.path.toStdString();
    }
}

} // namespace
