// Writes the seed inputs of fuzz_upload_copy (see upload_copy_input.h for their layout) into the
// folder named on the command line, and the inputs that once broke the reading of an upload into its
// fuzz-regressions folder: each way the Palm folder and the program's folder stand at a start (an
// upload waiting, a take a kill left unfinished, copies noted before a save and by one, something else
// in a file's place), with notes and uploads as the program and the handheld write them. The files
// are kept in tests/data; this program is run again only to change them:
//   cmake --build build-fuzz --target upload_copy_seeds
//   ./build-fuzz/fuzz/upload_copy_seeds tests/data/upload-copy

#include "upload_copy_input.h"

#include "handheld/SettleCopy.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <cstdio>

namespace {

using namespace UploadCopyInput;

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

// A note as the program writes it: merged into the log as it was (`before`), and saved as `after`.
QByteArray Note(const QString& log, bool saved)
{
    SettleCopy::Note note{{}, log, {true, 48213, 0x9e3779b97f4a7c15}, std::nullopt};
    if (saved)
        note.after = SettleCopy::LogBytes{true, 48390, 0x2545f4914f6cdd1d};
    return SettleCopy::Text(note);
}

// A take's note as the program writes it before "Palm Log" is renamed: the Palm folder by its path,
// and that folder and the taken file by device and inode; `finished` once the taken file is put away.
QByteArray TakeNote(bool finished)
{
    return SettleCopy::Text({QStringLiteral("/home/runner/Palm/"), {}, {}, std::nullopt,
                             SettleCopy::Origin{2049, 1310722, 1311003}, finished});
}

// A literal's bytes, NUL bytes included.
template <qsizetype N> QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

struct Seed
{
    const char* name;
    QByteArray bytes;
};

QByteArray Input(quint8 choices, quint8 kinds, const QByteArray& note, const QByteArray& upload,
                 const QByteArray& previous, const QByteArray& taken, const QByteArray& copy)
{
    return Join({choices, kinds, note, upload, previous, taken, copy});
}

quint8 Kinds(Kind upload, Kind copy = Kind::Plain)
{
    return quint8(quint8(upload) | (quint8(copy) << 2));
}

QList<Seed> Seeds()
{
    const QString log = QStringLiteral("/home/runner/Training.kov");
    const QByteArray older = Upload(0, 1) + kSports;
    const QByteArray upload = Upload(1, 3) + kSports;
    const Kind plain = Kind::Plain;
    return {
        {"upload-waiting", Input(kUpload | kPrevious, 0, {}, upload, older, {}, {})},
        {"upload-last-line-without-its-end", Input(kUpload, 0, {}, Upload(1, 2) + kEntries[3].toUtf8(), {}, {}, {})},
        {"upload-crlf-and-latin1",
         Input(kUpload, 0, {}, Upload(0, 2, "\r\n") + "23/03/06\tTS\t2000m\t38:40\t1:56\tPiscine \xe9t\xe9\r\n", {}, {},
               {})},
        {"take-unfinished", Input(kTaken | kPrevious, 0, {}, {}, older, upload, {})},
        {"take-unfinished-copy-written",
         Input(kTaken | kCopy | kCopyOfTheTake | kUpload, 0, {}, Upload(3, 1), older, upload, upload)},
        {"take-noted-copy-written",
         Input(kTaken | kCopy | kNote | kCopyOfTheTake, 0, TakeNote(false), {}, older, upload, upload)},
        {"take-noted-finished", Input(kCopy | kNote | kCopyOfTheTake, 0, TakeNote(true), {}, upload, {}, upload)},
        {"copy-noted-before-a-save", Input(kCopy | kNote, 0, Note(log, false), {}, upload, {}, upload)},
        {"copy-noted-by-a-save", Input(kCopy | kNote | kUpload, 0, Note(log, true), Upload(3, 1), older, {}, upload)},
        {"copy-noted-log-path-not-ascii",
         Input(kCopy | kNote, 0, Note(QStringLiteral("/home/l\u00e4ufer/Log\r\u65e5\u8a18.kov"), true), {}, {}, {},
               upload)},
        {"note-without-its-copy", Input(kNote | kPrevious, 0, Note(log, true), {}, upload, {}, {})},
        {"note-cut-short", Input(kCopy | kNote, 0, Note(log, true).chopped(7), {}, {}, {}, upload)},
        {"previous-a-folder", Input(kUpload | kTaken | kPreviousFolder, 0, {}, upload, {}, older, {})},
        {"upload-a-link", Input(kUpload | kPrevious, Kinds(Kind::Link), {}, upload, older, {}, {})},
        {"upload-a-folder", Input(kUpload, Kinds(Kind::Folder), {}, {}, older, {}, {})},
        {"upload-a-pipe", Input(kUpload | kTaken, Kinds(Kind::Pipe), {}, {}, {}, upload, {})},
        {"copy-a-link", Input(kCopy | kNote, Kinds(plain, Kind::Link), Note(log, false), {}, {}, {}, upload)},
        {"copy-a-pipe", Input(kCopy | kNote | kUpload, Kinds(plain, Kind::Pipe), Note(log, true), upload, {}, {}, {})},
        {"copy-a-folder-where-a-take-writes",
         Input(kTaken | kCopy | kCopyOfTheTake, Kinds(plain, Kind::Folder), {}, {}, older, upload, {})},
        {"taken-file-of-nobody", Input(kTaken | kTakenBadName | kUpload, 0, {}, upload, {}, older, {})},
    };
}

// Uploads that once broke the reading of an upload's entries, each as "Palm Log", as a taken file and
// as a copy: a NUL byte or control bytes in an entry line before the sports, and binary data that
// refuses the whole upload.
QList<Seed> Regressions()
{
    const QByteArray nul =
        Bytes("21/03/06\tTR\t6.2M\t52:10\t8:25\tRiver\x00loop\t\r\nSports List: 1\r\nRunning\tRMmpm\r\n");
    const QByteArray control =
        Bytes("23/03/06\tTS\t2000m\t38:40\t1:56\tPiscine \xc3\xa9t\xc3\xa9\t\t\r24/0\tR6/3R0\x00\x00\x00"
              "\x00\x00\x00\x00\x05"
              "05\t6:36.5\tParkrun PB!\tHR=169\t\rSports List: 2\rRunning\tRMmpm\r"
              "Cycling\tCMmph\r");
    const QByteArray refused =
        Bytes("21/03/06\tTR\t6.2M\t52:10\t8:25\tRiver loop\tWt=152 HR=141\r22/03/\x01\x00\x00\x00"
              "06\tIC\t24.5M\t1:"
              "15:00\t19.6\tCo, de la Forclaz\tWt=151.5\t\t\r23/03/06\tTS\t2000m\t38:40\t1:56\tPiscine \xc3\xa9t\xc3") +
        QByteArray(37, '\0') + Bytes("\xa9\t\t\rSports List: 2\rRunning\tRMmpm\rCYcling\tCMmph\r");
    const quint8 all = kUpload | kTaken | kCopy;
    return {
        {"one-entry-with-a-nul-before-its-sports", Input(all, 0, {}, nul, {}, nul, nul)},
        {"two-entries-one-with-control-bytes-before-its-sports", Input(all, 0, {}, control, {}, control, control)},
        {"upload-refused-for-binary-data-after-an-entry", Input(all, 0, {}, refused, {}, refused, refused)},
    };
}

bool Write(const QString& folder, const QList<Seed>& seeds)
{
    for (const Seed& seed : seeds) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(seed.name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(seed.bytes) != seed.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return false;
        }
    }
    return true;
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
    const QList<Seed> seeds = Seeds();
    if (!Write(folder, seeds) || !Write(regressions, Regressions()))
        return 1;
    std::printf("%lld seeds written to %s\n", qlonglong(seeds.size()), argv[1]);
    return 0;
}
