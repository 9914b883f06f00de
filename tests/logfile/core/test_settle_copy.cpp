// A copy of the handheld's upload settled against its log: the verdict of its note for every way the
// log can stand on disk, and the note's text, read back as written whatever its path holds and
// refused in every damaged form.

#include "handheld/SettleCopy.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Verdict = SettleCopy::Verdict;
using LogBytes = SettleCopy::LogBytes;
using Note = SettleCopy::Note;

const QString kLog = QStringLiteral("/home/runner/Training.kov");

// The log file as the program finds it on disk.
LogDiskState OnDisk(qint64 size, quint64 hash)
{
    LogDiskState state;
    state.path = kLog;
    state.exists = true;
    state.size = size;
    state.hash = hash;
    return state;
}

LogDiskState Gone()
{
    LogDiskState state;
    state.path = kLog;
    return state;
}

const char* Name(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Saved:
        return "Saved";
    case Verdict::NotSaved:
        return "NotSaved";
    case Verdict::Unsure:
        return "Unsure";
    }
    return "?";
}

TEST(SettleCopy, TheNoteAndTheLogOnDiskDecideWhatBecomesOfTheCopy)
{
    const LogBytes a{true, 48213, 0x9e3779b97f4a7c15};
    const LogBytes b{true, 48300, 0x2545f4914f6cdd1d};
    const LogBytes none{}; // no log file there when the note was written
    const struct
    {
        const char* name;
        std::optional<Note> note;
        bool damaged;
        LogDiskState now;
        Verdict verdict;
    } cases[] = {
        // Never merged: nothing says a log holds it.
        {"no note", std::nullopt, false, OnDisk(a.size, a.hash), Verdict::NotSaved},
        {"no note, no log", std::nullopt, false, Gone(), Verdict::NotSaved},
        // A note is there but says nothing: each entry is looked for.
        {"a damaged note", std::nullopt, true, OnDisk(a.size, a.hash), Verdict::Unsure},
        {"a damaged note beside one read", Note{{}, kLog, a, b}, true, OnDisk(b.size, b.hash), Verdict::Unsure},
        // Merged, and no save since.
        {"the log as before, no save", Note{{}, kLog, a, std::nullopt}, false, OnDisk(a.size, a.hash),
         Verdict::NotSaved},
        {"another log, no save", Note{{}, kLog, a, std::nullopt}, false, OnDisk(b.size, b.hash), Verdict::Unsure},
        // A save was under way: the log on disk tells whether it got there.
        {"the log as before the save", Note{{}, kLog, a, b}, false, OnDisk(a.size, a.hash), Verdict::NotSaved},
        {"the log as after the save", Note{{}, kLog, a, b}, false, OnDisk(b.size, b.hash), Verdict::Saved},
        {"the log as neither", Note{{}, kLog, a, b}, false, OnDisk(50000, 7), Verdict::Unsure},
        // A log is told by its bytes, never by its size or its hash alone.
        {"the size after the save, another hash", Note{{}, kLog, a, b}, false, OnDisk(b.size, b.hash + 1),
         Verdict::Unsure},
        {"the hash after the save, another size", Note{{}, kLog, a, b}, false, OnDisk(b.size + 1, b.hash),
         Verdict::Unsure},
        {"the size before, another hash", Note{{}, kLog, a, b}, false, OnDisk(a.size, a.hash ^ 1), Verdict::Unsure},
        // The log went away since.
        {"a log that is gone", Note{{}, kLog, a, b}, false, Gone(), Verdict::Unsure},
        // Merged into a default log that was not there yet, which only a save makes.
        {"no log before, none now", Note{{}, kLog, none, std::nullopt}, false, Gone(), Verdict::NotSaved},
        {"no log before, the save got there", Note{{}, kLog, none, b}, false, OnDisk(b.size, b.hash), Verdict::Saved},
        {"no log before, the save did not get there", Note{{}, kLog, none, b}, false, Gone(), Verdict::NotSaved},
        {"no log before, an empty one now", Note{{}, kLog, none, b}, false, OnDisk(0, 0), Verdict::Unsure},
        // A save that wrote the very bytes that were there: the saved log holds the copy.
        {"before == after", Note{{}, kLog, a, a}, false, OnDisk(a.size, a.hash), Verdict::Saved},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(Name(SettleCopy::Judge(c.note, c.damaged, c.now)), Name(c.verdict)) << c.name;
    }
}

// A note as the program writes it, each line a key and a value; the path as the hexadecimal of its
// bytes.
TEST(SettleCopy, TheNoteIsWrittenLineByLine)
{
    EXPECT_EQ(SettleCopy::Text({{}, QStringLiteral("/a.kov"), {true, 10, 255}, LogBytes{true, 12, 4096}}),
              QByteArray("log=2f612e6b6f76\rbefore=1 10 255\rafter=1 12 4096\r"));
    EXPECT_EQ(SettleCopy::Text({{}, QStringLiteral("/a.kov"), {}, std::nullopt}),
              QByteArray("log=2f612e6b6f76\rbefore=0 0 0\r"));
    // Taken from a Palm folder, and never merged: it names only the folder.
    EXPECT_EQ(SettleCopy::Text({QStringLiteral("/p/"), {}, {}, std::nullopt}), QByteArray("from=2f702f\r"));
    const Note taken{QStringLiteral("/p/"), {}, {}, std::nullopt};
    EXPECT_EQ(SettleCopy::Parse(SettleCopy::Text(taken)), taken);
    EXPECT_FALSE(SettleCopy::Merged(taken));
    EXPECT_EQ(SettleCopy::Judge(taken, false, OnDisk(10, 255)), Verdict::NotSaved);
    // The take's files by device and inode, and, once the taken file is put away, that it is: the
    // largest numbers a system gives read back whole.
    const Note known{QStringLiteral("/p/"), {}, {}, std::nullopt, SettleCopy::Origin{2049, 18446744073709551615u, 7},
                     true};
    EXPECT_EQ(SettleCopy::Text(known), QByteArray("from=2f702f\rorigin=2049 18446744073709551615 7\rfinished=1\r"));
    EXPECT_EQ(SettleCopy::Parse(SettleCopy::Text(known)), known);
    EXPECT_FALSE(SettleCopy::Merged(known));
}

TEST(SettleCopy, ANoteReadsBackAsWrittenWhateverItsPathHolds)
{
    const LogBytes before{true, 48213, 0xffffffffffffffff};
    const LogBytes after{true, 0, 0};
    const QString paths[] = {
        kLog,
        QStringLiteral("/home/l\u00e4ufer/Trainings \u00fcbersicht \u65e5\u8a18 \U0001F3C3.kov"),
        QStringLiteral("/home/runner/two\rlines\n.kov"),
        QStringLiteral("/home/runner/log=before=1 2 3\r.kov"),
        // A name of bytes that are no UTF-8, as the file system gave it to the program.
        QFile::decodeName(QByteArray("/home/runner/\xe9t\xe9.kov")),
    };
    for (const QString& path : paths) {
        for (const std::optional<LogBytes>& saved : {std::optional<LogBytes>(), std::optional<LogBytes>(after)}) {
            const Note note{{}, path, before, saved};
            const QByteArray text = SettleCopy::Text(note);
            EXPECT_EQ(text.count('\r'), saved ? 3 : 2) << path.toStdString();
            EXPECT_EQ(SettleCopy::Parse(text), note) << path.toStdString();
        }
    }
    // A path of Latin-1 bytes reads as the file system's name for it, as the program knows the log.
    const std::optional<Note> latin1 =
        SettleCopy::Parse("log=" + QByteArray("/x/\xe9.kov").toHex() + "\rbefore=1 1 1\r");
    ASSERT_TRUE(latin1.has_value());
    EXPECT_EQ(latin1->log, QFile::decodeName(QByteArray("/x/\xe9.kov")));
}

TEST(SettleCopy, ADamagedNoteIsNoNote)
{
    const Note note{{}, kLog, {true, 48213, 0x9e3779b97f4a7c15}, LogBytes{true, 48300, 0x2545f4914f6cdd1d}};
    const QByteArray text = SettleCopy::Text(note);
    const QByteArray log = "log=" + kLog.toUtf8().toHex() + "\r";
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"no final carriage return", text.chopped(1)},
        {"line feeds for line ends", QByteArray(text).replace('\r', '\n')},
        {"no log", "before=1 2 3\r"},
        {"no state before", log},
        {"an empty line", log + "\rbefore=1 2 3\r"},
        {"a line without a key", log + "before=1 2 3\r=1 2 3\r"},
        {"a line without =", log + "before=1 2 3\rafter\r"},
        {"an unknown key", log + "before=1 2 3\rsaved=1\r"},
        {"a key in other letters", log + "Before=1 2 3\r"},
        {"log twice", log + log + "before=1 2 3\r"},
        {"before twice", log + "before=1 2 3\rbefore=1 2 3\r"},
        {"after twice", log + "before=1 2 3\rafter=1 2 3\rafter=1 2 3\r"},
        {"an empty path", "log=\rbefore=1 2 3\r"},
        {"an odd count of hexadecimal digits", "log=2f6\rbefore=1 2 3\r"},
        {"a letter that is no hexadecimal digit", "log=2g\rbefore=1 2 3\r"},
        {"a blank in the hexadecimal", "log=2f 61\rbefore=1 2 3\r"},
        {"existence neither 0 nor 1", log + "before=2 2 3\r"},
        {"two numbers", log + "before=1 2\r"},
        {"four numbers", log + "before=1 2 3 4\r"},
        {"two blanks between numbers", log + "before=1  2 3\r"},
        {"a size that is no number", log + "before=1 x 3\r"},
        {"a size below -1", log + "before=1 -2 3\r"},
        {"a size past 64 bits", log + "before=1 9223372036854775808 3\r"},
        {"a negative hash", log + "before=1 2 -3\r"},
        {"a hash past 64 bits", log + "before=1 2 18446744073709551616\r"},
        {"a damaged state after", log + "before=1 2 3\rafter=1 2\r"},
        {"where it came from twice", "from=2f\rfrom=2f\r"},
        {"where it came from and a state after, no log", "from=2f\rafter=1 2 3\r"},
        {"where it came from and a state before, no log", "from=2f\rbefore=1 2 3\r"},
        {"the take's files without where it came from", "origin=1 2 3\r"},
        {"the take finished without where it came from", "finished=1\r"},
        {"the take's files beside a log", log + "before=1 2 3\rorigin=1 2 3\r"},
        {"the take's files twice", "from=2f\rorigin=1 2 3\rorigin=1 2 3\r"},
        {"two numbers for the take's files", "from=2f\rorigin=1 2\r"},
        {"a negative inode", "from=2f\rorigin=1 -2 3\r"},
        {"an inode past 64 bits", "from=2f\rorigin=1 18446744073709551616 3\r"},
        {"finished neither 1 nor absent", "from=2f\rfinished=0\r"},
        {"finished twice", "from=2f\rfinished=1\rfinished=1\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettleCopy::Parse(c.bytes), std::nullopt) << c.name;

    // Cut short anywhere, it is refused, but for a cut right after a whole line: a note that says no
    // more than its first lines (a note is only ever written whole, see MergedCopies::WriteNote).
    const qsizetype firstLines = text.indexOf("after=");
    for (qsizetype size = 0; size < text.size(); ++size) {
        const std::optional<Note> cut = SettleCopy::Parse(QByteArrayView(text).first(size));
        if (size == firstLines)
            EXPECT_EQ(cut, (Note{note.from, note.log, note.before, std::nullopt}));
        else
            EXPECT_EQ(cut, std::nullopt) << size;
    }
}

// A note is a few hundred bytes: anything past 64 KiB in its place is not read as one, however well
// it is made.
TEST(SettleCopy, ANoteFarTooLargeIsNoNote)
{
    const auto noteOfSize = [](qsizetype size) {
        const QByteArray tail = "\rbefore=1 2 3\r";
        const qsizetype digits = size - 4 - tail.size();
        return "log=" + QByteArray("2f") + QByteArray(digits - 2, 'a') + tail;
    };
    const QByteArray largest = noteOfSize(64 * 1024);
    ASSERT_EQ(largest.size(), 64 * 1024);
    EXPECT_TRUE(SettleCopy::Parse(largest).has_value());
    const QByteArray larger = noteOfSize(64 * 1024 + 2);
    ASSERT_EQ(larger.size(), 64 * 1024 + 2);
    EXPECT_EQ(SettleCopy::Parse(larger), std::nullopt);
}

} // namespace
