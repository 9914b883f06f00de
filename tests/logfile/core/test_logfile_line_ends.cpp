// Line ends as other programs write them: CR (this program's own), LF, CR LF, LF CR, and all of them
// mixed in one file. Every reader (the log, read whole or in chunks that end anywhere; a merged log;
// the handheld's upload; the preferences file) reads the lines as written, with no empty line between
// two of them.

#include "LogFileTestSupport.h"
#include "app/MergeFile.h"
#include "app/PrefsFile.h"

#include <QBuffer>
#include <cstring>
#include <vector>

using namespace LogFileTest;

namespace {

// The lines joined with the given line ends, taken in turn, one after every line.
QByteArray Joined(const QList<QByteArray>& lines, const std::vector<const char*>& ends)
{
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i)
        out += lines[i] + ends[size_t(i) % ends.size()];
    return out;
}

struct Ends
{
    const char* what;
    std::vector<const char*> ends;
};

const Ends kEnds[] = {
    {"CR", {"\r"}},
    {"LF", {"\n"}},
    {"CR LF", {"\r\n"}},
    {"LF CR", {"\n\r"}},
    {"all four in turn", {"\r", "\n", "\r\n", "\n\r"}},
    {"all four in another turn", {"\n\r", "\r\n", "\n", "\r", "\n\r", "\n\r"}},
};

TEST(LineEnds, EveryReaderReadsTheLinesAsWrittenWhateverEndsThem)
{
    const QList<QByteArray> log = {"Sports List: 2",
                                   "Running\tRMmpm",
                                   "Cycling\tCMmph",
                                   "Preferences: 1  2  1  1  1  0  0",
                                   "Routes: 1",
                                   "Hill repeats\tTR\t3M\t\t\t\t",
                                   "Keywords: 1",
                                   "1\tWt\tWeight",
                                   "03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\t",
                                   "03/22/06\tTC\t20M\t1:00:00\t20.0\tCommute\t",
                                   "03/23/06\tTR\t3M\t25:00\t8:20\tTrack\t"};
    const QStringList entries = {QStringLiteral("03/21/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\t"),
                                 QStringLiteral("03/22/06\tTC\t20M\t1:00:00\t20.0\tCommute\t"),
                                 QStringLiteral("03/23/06\tTR\t3M\t25:00\t8:20\tTrack\t")};
    const QList<QByteArray> upload(log.end() - 3, log.end());
    const QList<QByteArray> prefs = {"[General]",       "Position=\t5\t6\t800\t600", "Graph Type=1",
                                     "[Calories]",      "Weight Units=kg",           "[Folders]",
                                     "Logs=/data/logs/"};
    const QByteArray asWritten = Joined(log, {"\r"});
    PrefsValues prefsAsWritten;
    PrefsFile::Parse(QString::fromUtf8(Joined(prefs, {"\r"})), prefsAsWritten);

    for (const Ends& e : kEnds) {
        SCOPED_TRACE(e.what);
        for (const bool lastEnded : {true, false}) {
            SCOPED_TRACE(lastEnded ? "the last line ended" : "the last line without its end");
            QByteArray bytes = Joined(log, e.ends);
            if (!lastEnded)
                bytes.chop(qsizetype(std::strlen(e.ends[size_t(log.size() - 1) % e.ends.size()])));

            // The log, whole and in chunks of every small size, so that a chunk ends between the two
            // characters of each line end.
            std::vector<LogFile::ReadResult> reads;
            reads.push_back(LogFile::Parse(bytes, QStringLiteral("log.txt")));
            for (const qsizetype chunk : {1, 2, 3, 5, 7, 64}) {
                QBuffer device;
                device.setData(bytes);
                ASSERT_TRUE(device.open(QIODevice::ReadOnly));
                reads.push_back(LogFile::ReadDevice(device, QStringLiteral("log.txt"), chunk));
            }
            for (const LogFile::ReadResult& r : reads) {
                ASSERT_TRUE(r.ok) << r.message.toStdString();
                EXPECT_EQ(r.log.warnings, QStringList());
                EXPECT_FALSE(r.log.lostOnRead);
                EXPECT_EQ(r.log.numSports, 2);
                EXPECT_EQ(r.log.sport[2][Globals::kSportPaceUnits], QStringLiteral("mph"));
                EXPECT_EQ(r.log.prefs[1], 2);
                EXPECT_EQ(r.log.route[0], QStringLiteral("Hill repeats\tTR\t3M\t\t\t\t"));
                EXPECT_EQ(r.log.keyword[0], QStringLiteral("1\tWt\tWeight"));
                EXPECT_EQ(r.log.entry.texts(), entries);
                EXPECT_EQ(Write(r.log), asWritten);
            }

            // A merged log and the handheld's upload give their entries, and nothing else.
            const MergeFile::ReadResult merged = MergeFile::Parse(bytes, false, QStringLiteral("other.kov"));
            ASSERT_TRUE(merged.ok);
            EXPECT_EQ(merged.entries, entries);
            EXPECT_EQ(merged.warnings, QStringList());
            const MergeFile::ReadResult uploaded =
                MergeFile::Parse(Joined(upload, e.ends), true, QStringLiteral("Palm Log"));
            ASSERT_TRUE(uploaded.ok);
            EXPECT_EQ(uploaded.entries, entries);

            // The preferences file.
            PrefsValues values;
            PrefsFile::Parse(QString::fromUtf8(Joined(prefs, e.ends)), values);
            EXPECT_EQ(values, prefsAsWritten);
            EXPECT_EQ(values.weightUnits, QStringLiteral("kg"));
            EXPECT_EQ(values.logFolder, QStringLiteral("/data/logs/"));
        }
    }
}

TEST(LineEnds, LineEndsSideBySideArePairedFromTheLeft)
{
    // Two ends of the same kind are two lines; a CR and an LF side by side, in either order, are one.
    // An empty line inside a section is one of its rows, so the count of rows tells the lines apart.
    struct Case
    {
        const char* what;
        QByteArray between; // what stands between the keywords' header and the line after it
        QString firstKeyword;
    };
    const Case cases[] = {
        {"CR CR", "\r\r", QString()},
        {"LF LF", "\n\n", QString()},
        {"CR LF CR", "\r\n\r", QString()},
        {"LF CR LF", "\n\r\n", QString()},
        {"CR LF LF CR", "\r\n\n\r", QString()},
        {"LF CR CR LF", "\n\r\r\n", QString()},
        {"CR LF", "\r\n", QStringLiteral("1\tWt\tWeight")},
        {"LF CR", "\n\r", QStringLiteral("1\tWt\tWeight")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = "Keywords: 2" + c.between + "1\tWt\tWeight\r1\tHR\tHeart rate\r";
        for (const qsizetype chunk : {1, 2, 3, 1 << 20}) {
            QBuffer device;
            device.setData(bytes);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            const LogFile::ReadResult r = LogFile::ReadDevice(device, QStringLiteral("log.txt"), chunk);
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.log.numKeywords, 2);
            EXPECT_EQ(r.log.keyword[0], c.firstKeyword) << "chunk " << chunk;
        }
    }
}

} // namespace
