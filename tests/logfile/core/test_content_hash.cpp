// The hash of a log file's contents: what the next save compares to notice another program's
// change, and what the note beside a copy of the handheld's upload keeps for a later start, in another process.

#include "LogFileTestSupport.h"
#include "app/ContentHash.h"

#include <QByteArray>
#include <initializer_list>

namespace {

using namespace LogFileTest;

quint64 HashInPieces(const QByteArray& bytes, std::initializer_list<qsizetype> pieces)
{
    ContentHash hash;
    qsizetype at = 0;
    for (const qsizetype n : pieces) {
        hash.Add(bytes.constData() + at, n);
        at += n;
    }
    hash.Add(bytes.constData() + at, bytes.size() - at);
    EXPECT_EQ(hash.Total(), bytes.size());
    return hash.Result();
}

quint64 HashOf(const QByteArray& bytes)
{
    return HashInPieces(bytes, {});
}

// Bytes of every value, long enough to pass through the hash's buffer several times.
QByteArray Mixed(qsizetype n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = char(quint32(i) * 131u >> 3);
    return bytes;
}

const QByteArray kLine = "03/23/06\tTR\t6.2M\t52:10\t8:25\tmine\t\r";

TEST(ContentHash, TheSameBytesHashAlikeHoweverTheyArrive)
{
    const QByteArray big = Mixed(qsizetype(1) << 20);
    const quint64 whole = HashOf(big);
    EXPECT_EQ(HashInPieces(big, {1, 2, 3}), whole);
    EXPECT_EQ(HashInPieces(big, {255, 1, 4096, 0, 100000}), whole);
    EXPECT_EQ(HashInPieces(big, {qsizetype(1) << 19}), whole);
    EXPECT_EQ(HashOf(QByteArray(big)), whole);

    // A result taken midway leaves the rest to be added.
    ContentHash hash;
    hash.Add(kLine.constData(), 10);
    EXPECT_EQ(hash.Result(), HashOf(kLine.left(10)));
    hash.Add(kLine.constData() + 10, kLine.size() - 10);
    EXPECT_EQ(hash.Result(), HashOf(kLine));
}

TEST(ContentHash, DifferentBytesHashDifferently)
{
    const QByteArray big = Mixed(300000);
    QByteArray oneByte = big;
    oneByte[150000] = char(oneByte[150000] ^ 1);
    QByteArray swapped = kLine;
    std::swap(swapped[0], swapped[1]);
    const QList<QByteArray> texts = {
        QByteArray(), QByteArray(1, '\0'), QByteArray(2, '\0'),
        kLine,        kLine + kLine,       kLine.chopped(1),
        swapped,      kLine + '\n',        big,
        oneByte,      big + 'x',
    };
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            EXPECT_NE(HashOf(texts[i]), HashOf(texts[j])) << "texts " << i << " and " << j;
}

// The values are fixed, so that a record written by one run or machine is read by another; a
// different algorithm shows here before it makes every record and every open log look changed.
TEST(ContentHash, KnownBytesGiveKnownValues)
{
    EXPECT_EQ(HashOf(QByteArray()), 0x2D06800538D394C2ULL);
    EXPECT_EQ(HashOf(kLine), 0xD2100545D0912498ULL);
    EXPECT_EQ(HashOf(Mixed(qsizetype(1) << 20)), 0x37B404F4CE596E1AULL);
}

class ContentHashOnDisk : public LogFileFixture
{
};

// The log's state on disk carries this hash of the file's bytes, as read and as a save wrote them.
TEST_F(ContentHashOnDisk, TheLogsStateCarriesTheHashOfTheFilesBytes)
{
    const QString log = Path(QStringLiteral("Hashed.kov"));
    const QByteArray bytes = Mixed(3 * LogFile::kReadChunkBytes + 17);
    WriteBytes(log, bytes);
    const LogDiskState state = LogFile::DiskStateOf(log);
    EXPECT_EQ(state.size, bytes.size());
    EXPECT_EQ(state.hash, HashOf(bytes));

    LogFile::ReadResult read = LogFile::Read(DataPath(QStringLiteral("small.kov")));
    ASSERT_TRUE(read.ok) << read.message.toStdString();
    LogFile::Install(std::move(read.log));
    LogFile::SaveRequest request;
    request.path = log;
    request.expected = state;
    const LogFile::SaveResult r = LogFile::Save(request);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.written.hash, HashOf(ReadBytes(log)));
    EXPECT_EQ(r.written.size, ReadBytes(log).size());
}

} // namespace
