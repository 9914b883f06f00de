// Writes the seed inputs of fuzz_upload_record (see upload_record_input.h for their layout) into the
// folder named on the command line, and the inputs that once broke the record's reading into its
// fuzz-regressions folder: records as this version writes them and as earlier versions did, each
// with an upload and a "Palm Log (previous)" that fit it. The files are kept in tests/data; this
// program is run again only to change them:
//   cmake --build build-fuzz --target upload_record_seeds
//   ./build-fuzz/fuzz/upload_record_seeds tests/data/upload-record

#include "upload_record_input.h"

#include "app/MergeFile.h"
#include "handheld/HandheldFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <xxhash.h>

namespace {

using namespace UploadRecordInput;
using Part = HandheldFiles::UploadPart;
using Record = HandheldFiles::MergedRecord;

const QByteArray kKey = "/media/palm/Palm Log";
const QString kLog = QStringLiteral("/home/runner/Training.kov");
const FileId kFileRead{64769, 1234567, 0, 1700000000123456789};

const QStringList kEntries = {
    QStringLiteral("21/03/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\tWt=152 HR=141"),
    QStringLiteral("22/03/06\tIC\t24.5M\t1:15:00\t19.6\tCol de la Forclaz\tWt=151.5\t\t"),
    QStringLiteral("23/03/06\tTS\t2000m\t38:40\t1:56\tPiscine \u00e9t\u00e9\t\t"),
    QStringLiteral("24/03/06\tRR\t10K\t41:05\t6:36.5\tParkrun PB!\tHR=170\t"),
};
const QByteArray kSports = "Sports List: 2\rRunning\tRMmpm\rCycling\tCMmph\r";

QByteArray Upload(qsizetype first, qsizetype count, const char* end = "\r")
{
    QByteArray bytes;
    for (qsizetype i = first; i < first + count; ++i)
        bytes += kEntries[i].toUtf8() + end;
    return bytes;
}

QByteArray Digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray Hex(quint64 hash)
{
    return QByteArray::number(hash, 16).rightJustified(16, '0');
}

// An entry as the earlier versions named it: the XXH3 of its exact text.
QByteArray ExactName(const QString& entry)
{
    const QByteArray text = entry.toUtf8();
    return Hex(XXH3_64bits(text.constData(), size_t(text.size())));
}

// The state of the first bytes of `upload` that hold its entries, on top of `known`.
Part StateOf(const QByteArray& upload, const Part& known = HandheldFiles::StateOf({}, {}, kLog, {}))
{
    const MergeFile::ReadResult read = MergeFile::Parse(upload, true, QString());
    return HandheldFiles::StateOf(QByteArrayView(upload).first(read.entriesBytes), read.entries, kLog, known);
}

// A record of the first versions as the Palm folder held it, its lines ended by CR.
QByteArray FirstVersionsRecord(const QByteArray& merged, bool saved, const QByteArray& extraLines = {})
{
    return "Saved=" + QByteArray(saved ? "1" : "0") + "\rMerged=" + QByteArray::number(merged.size()) +
           "\rSHA-256=" + Digest(merged) + "\rLog=" + kLog.toUtf8() + "\rLog Size=48213\rLog Hash=1947320563\r" +
           extraLines;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

QByteArray Input(quint8 choices, const QByteArray& record, const QByteArray& upload, const QByteArray& previous,
                 quint8 logSize = 0, quint8 logHash = 0)
{
    return Join({choices, logSize, logHash, record, upload, previous});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const QString regressions = folder + QStringLiteral("/fuzz-regressions");
    if (!QDir().mkpath(regressions)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(regressions));
        return 1;
    }

    struct Seed
    {
        const char* name;
        QByteArray bytes;
    };
    QList<Seed> seeds;

    // This version's record: a saved log holds the first entry, the save in progress the first
    // three, its log file known before and after; the save came true.
    {
        const QByteArray upload = Upload(0, 3) + kSports;
        Record record;
        record.upload = kKey;
        record.known = StateOf(Upload(0, 1));
        record.pending = StateOf(upload, record.known);
        record.logSize = 48213;
        record.logHash = 0x9e3779b97f4a7c15;
        record.logSizeBefore = 47950;
        record.logHashBefore = 0x2545f4914f6cdd1d;
        record.uploadFile = kFileRead;
        seeds.append({"known-and-pending",
                      Input(kSameUpload | kSettleAsSaved, HandheldFiles::RecordText(record), upload, Upload(0, 1))});
        // ... the save never reached the disk: the log is as the merge found it.
        seeds.append({"pending-never-saved", Input(kSameUpload | kSettleAsNeverSaved, HandheldFiles::RecordText(record),
                                                   upload, QByteArray())});
        // ... and "Palm Log (previous)" is the very file read, holding what a saved log holds: renamed,
        // and the "Palm Log" there now is another upload.
        seeds.append({"renamed", Input(kSameUpload | kPreviousIsTheFileRead, HandheldFiles::RecordText(record),
                                       Upload(3, 1), upload)});
    }
    // A saved log holds two entries; the companion added one since, and is writing another.
    {
        Record record;
        record.upload = kKey;
        record.known = StateOf(Upload(0, 2));
        record.uploadFile = kFileRead;
        seeds.append({"known-upload-grew", Input(kSameUpload, HandheldFiles::RecordText(record),
                                                 Upload(0, 3) + "24/03/06\tRR\t10K", Upload(0, 1))});
        // ... the upload rewritten with LF line ends and its empty last fields dropped: its entries are
        // told apart by their fields.
        QByteArray rewritten;
        for (qsizetype i = 0; i < 3; ++i)
            rewritten += MergeFile::Identity(kEntries[i]).toUtf8() + '\n';
        seeds.append(
            {"known-upload-rewritten", Input(kSameUpload, HandheldFiles::RecordText(record), rewritten, QByteArray())});
    }
    // The bytes read were kept as "Palm Log (previous)" by the program itself; a new upload is there.
    {
        Record record;
        record.upload = kKey;
        record.known = StateOf(Upload(0, 2));
        record.known.setAside = true;
        record.pending = StateOf(Upload(0, 2) + kSports, record.known);
        record.logSize = 51200;
        record.logHash = 0xfeedfacecafebeef;
        seeds.append({"set-aside", Input(kSameUpload | kSettleAgainstBytes, HandheldFiles::RecordText(record),
                                         Upload(2, 2) + kSports, Upload(0, 2), 0x34, 0xef)});
    }
    // The first versions' record in the Palm folder: a saved log holds the upload's first two entries,
    // named by nothing but their bytes.
    seeds.append({"first-versions-saved",
                  Input(0, FirstVersionsRecord(Upload(0, 2), true), Upload(0, 3) + kSports, Upload(0, 2))});
    // ... a save of them that may or may not have reached the disk.
    seeds.append(
        {"first-versions-unsaved", Input(0, FirstVersionsRecord(Upload(0, 2), false), Upload(0, 2), QByteArray())});
    // ... naming each entry by the XXH3 of its exact text; the upload was rewritten with CR LF since.
    {
        QByteArrayList names;
        for (qsizetype i = 0; i < 3; ++i)
            names.append(ExactName(kEntries[i]));
        seeds.append({"first-versions-entry-names",
                      Input(0, FirstVersionsRecord(Upload(0, 3), true, "Entry XXH3=" + names.join(',') + '\r'),
                            Upload(0, 3, "\r\n"), QByteArray())});
    }
    // The previous version's record beside the preferences: one state and the upload it is about.
    seeds.append({"previous-version",
                  Input(kSameUnresolvedUpload,
                        "Upload=/home/runner/Palm/Palm Log\rEntries=2\r" + FirstVersionsRecord(Upload(0, 2), true),
                        Upload(0, 4), QByteArray())});

    for (const Seed& seed : seeds) {
        if (!Write(folder + QLatin1Char('/') + QLatin1String(seed.name), seed.bytes))
            return 1;
    }

    // The first versions' record naming one entry where the bytes it names hold three: a list of
    // the named entries was read past its end.
    {
        const QByteArray upload = Upload(0, 3);
        const QByteArray record = "Saved=1\rMerged=" + QByteArray::number(upload.size()) +
                                  "\rSHA-256=" + Digest(upload) +
                                  "\rLog=/x\rLog Size=1\rLog Hash=0\rEntry XXH3=0000000000000001\r";
        if (!Write(regressions + QStringLiteral("/first-versions-one-name-three-entries"),
                   Input(0, record, upload, QByteArray())))
            return 1;
    }
    std::printf("%lld seeds written to %s\n", qlonglong(seeds.size()), argv[1]);
    return 0;
}
