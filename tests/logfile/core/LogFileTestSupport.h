/*
 * Helpers for the log file tests: they build log bytes line by line, read and write files, parse
 * with a check that the parse worked, write a log back to bytes, and check that a log's counts
 * agree with its tables. LogFileFixture resets the program's globals and the reader's Latin-1 line
 * record around each case. It also gives each case a temporary folder, in which Path names files.
 */
#pragma once

#include "app/LogFile.h"
#include "model/Globals.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>

namespace LogFileTest {

inline QString DataPath(const QString& name)
{
    // LOGFILE_TEST_DATA has to be a string literal, since it is joined with "/" at compile time
    // inside QStringLiteral.
    return QStringLiteral(LOGFILE_TEST_DATA "/") + name;
}

// Lines joined with the given line end after every line.
inline QByteArray Lines(std::initializer_list<const char*> lines, const char* end = "\r")
{
    QByteArray out;
    for (const char* l : lines) {
        out += l;
        out += end;
    }
    return out;
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as the text "<missing>", so a comparison against expected
    // bytes fails with a readable value.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT in a void helper returns from the helper only; the calling case goes on
    // unless it checks for a fatal failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline LogContents ParseOk(const QByteArray& bytes)
{
    LogFile::ReadResult r = LogFile::Parse(bytes, QStringLiteral("test.kov"));
    // EXPECT, not ASSERT: a failed parse is reported, but its log is still returned and the case
    // goes on.
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return std::move(r.log);
}

// Counts always equal the rows held, and every count fits its table.
inline void ExpectConsistent(const LogContents& log)
{
    EXPECT_GE(log.numSports, 0);
    EXPECT_LE(log.numSports, Globals::kMaxSports);
    EXPECT_GE(log.numRoutes, 0);
    EXPECT_LE(log.numRoutes, int(log.route.size()));
    EXPECT_GE(log.numKeywords, 0);
    EXPECT_LE(log.numKeywords, int(log.keyword.size()));
    // Routes and keywords need only fit their tables, while the entry count must match the rows
    // held exactly.
    EXPECT_EQ(log.numEntries, log.entry.size());
}

inline QByteArray Write(const LogContents& log, bool selectedOnly = false)
{
    return LogFile::Serialize(LogView::Of(log), selectedOnly);
}

// A fresh application state with a temporary folder for files.
class LogFileFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Reset runs before and after each case, so globals left by one case, even one that failed
        // midway, reach no other.
        Globals::Reset();
        LogFile::latin1Lines.clear();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        Globals::Reset();
        LogFile::latin1Lines.clear();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace LogFileTest
