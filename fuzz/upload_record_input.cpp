// The checks of one input of fuzz_upload_record (see upload_record_input.h), shared with the core
// tests that replay its seeds and regressions.

#include "upload_record_input.h"

#include "app/MergeFile.h"
#include "handheld/HandheldFiles.h"

#include <QCryptographicHash>
#include <algorithm>

namespace UploadRecordInput {

namespace {

using Entry = HandheldFiles::Entry;
using Found = HandheldFiles::Found;

// The upload read now: its log, the keys of its own place and the file it is.
const QString kLog = QStringLiteral("/home/runner/Training.kov");
const QByteArray kOwnKey = "/media/palm/Palm Log";
const QByteArray kOwnUnresolvedKey = "/home/runner/Palm/Palm Log";

QByteArray Digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

Parts Split(QByteArrayView input)
{
    Parts parts;
    const auto byte = [&](qsizetype i) { return i < input.size() ? quint8(input[i]) : quint8(0); };
    parts.choices = byte(0);
    parts.logSize = byte(1);
    parts.logHash = byte(2);
    QByteArrayView rest = input.sliced(std::min<qsizetype>(3, input.size()));
    QByteArrayView* const fields[] = {&parts.record, &parts.upload, &parts.previous};
    for (int i = 0; i < 3; ++i) {
        const qsizetype at = i < 2 ? rest.indexOf(kSeparator) : -1;
        if (at < 0) {
            *fields[i] = rest;
            break;
        }
        *fields[i] = rest.first(at);
        rest = rest.sliced(at + kSeparator.size());
    }
    return parts;
}

QByteArray Join(const Parts& parts)
{
    QByteArray bytes;
    bytes += char(parts.choices);
    bytes += char(parts.logSize);
    bytes += char(parts.logHash);
    bytes += parts.record.toByteArray() + kSeparator.toByteArray() + parts.upload.toByteArray() +
             kSeparator.toByteArray() + parts.previous.toByteArray();
    return bytes;
}

void Run(QByteArrayView input, const Failed& failed)
{
#define Check(condition) ((condition) ? void() : failed(__LINE__, #condition))
    const Parts parts = Split(input);

    // The upload as the program reads it before a merge.
    const MergeFile::ReadResult parsed = MergeFile::Parse(parts.upload, true, QString());
    HandheldFiles::UploadNow now;
    now.bytes = parts.upload;
    now.entriesBytes = parsed.entriesBytes;
    now.entries = parsed.entries;
    now.log = kLog;
    now.file = {64769, 1234567, parts.upload.size(), 1700000000123456789};
    Check(parsed.entriesBytes >= 0 && parsed.entriesBytes <= parts.upload.size());
    const QByteArrayView entriesBytes =
        parts.upload.first(std::clamp<qsizetype>(parsed.entriesBytes, 0, parts.upload.size()));
    // The record names the entries its bytes hold, read again from those bytes alone: the same
    // entries as the whole upload's, also where those bytes alone would be refused as binary while
    // the whole upload is read (its sports lines outweigh a damaged entry line; the fuzz-regressions
    // one-entry-with-a-nul-before-its-sports and two-entries-one-with-control-bytes-before-its-sports).
    Check(MergeFile::UploadEntries(entriesBytes) == parsed.entries);

    const HandheldFiles::ReadRecord asOwn = HandheldFiles::ParseRecord(parts.record, false);
    now.key = parts.choices & kSameUpload ? asOwn.record.upload : kOwnKey;
    now.unresolvedKey = parts.choices & kSameUnresolvedUpload ? asOwn.record.upload : kOwnUnresolvedKey;

    // A record written and read again is found, and written the same way again.
    const auto roundTrip = [&](const HandheldFiles::MergedRecord& record) {
        const QByteArray text = HandheldFiles::RecordText(record);
        const HandheldFiles::ReadRecord again = HandheldFiles::ParseRecord(text, false);
        Check(again.found == Found::Record);
        if (again.found == Found::Record)
            Check(HandheldFiles::RecordText(again.record) == text);
    };

    for (const bool inPalmFolder : {false, true}) {
        const HandheldFiles::ReadRecord read = inPalmFolder ? HandheldFiles::ParseRecord(parts.record, true) : asOwn;
        Check(read.found == Found::Record || read.found == Found::Unreadable);

        HandheldFiles::ReadRecord settled = read;
        if (read.found == Found::Record) {
            // A record of the first versions counts no entries (they are counted in the upload's
            // bytes when it is judged): it is only ever written as the judge leaves it, below.
            if (!inPalmFolder)
                roundTrip(read.record);

            // The state of the upload read now, merged on top of what the record knows: the upload's
            // entries first, in order, and every entry known before that these do not account for.
            const HandheldFiles::UploadPart& known = read.record.known;
            const HandheldFiles::UploadPart state = HandheldFiles::StateOf(entriesBytes, now.entries, now.log, known);
            Check(state.hashed && state.entries == now.entries.size() && state.bytes == entriesBytes.size());
            Check(state.digest == Digest(entriesBytes));
            Check(state.names.size() >= now.entries.size());
            bool inOrder = state.names.size() >= now.entries.size();
            for (qsizetype i = 0; inOrder && i < now.entries.size(); ++i)
                inOrder = state.names[i] == HandheldFiles::NameOf(now.entries[i]);
            Check(inOrder);
            Check(state.names.size() >= known.names.size());
            // The same upload merged again forgets nothing and adds nothing.
            Check(HandheldFiles::StateOf(entriesBytes, now.entries, now.log, state).names == state.names);

            qint64 logSize = -1;
            quint64 logHash = 0;
            bool settle = true;
            switch (parts.choices & kSettleMask) {
            case kSettleAsSaved:
                logSize = read.record.logSize;
                logHash = read.record.logHash;
                break;
            case kSettleAsNeverSaved:
                logSize = read.record.logSizeBefore;
                logHash = read.record.logHashBefore;
                break;
            case kSettleAgainstBytes:
                logSize = parts.logSize;
                logHash = parts.logHash;
                break;
            default:
                settle = false;
            }
            if (settle) {
                const QByteArray before = HandheldFiles::RecordText(settled.record);
                const bool changed = HandheldFiles::Settle(settled.record, logSize, logHash);
                Check(!settled.record.pending || !changed);
                Check(changed || HandheldFiles::RecordText(settled.record) == before);
                if (!inPalmFolder)
                    roundTrip(settled.record);
            }
        }

        // An upload that cannot be read (binary data, a size no log has) is left as it is: nothing
        // of it is judged or merged.
        if (!parsed.ok)
            continue;

        HandheldFiles::Previous previous;
        previous.id = parts.choices & kPreviousIsTheFileRead
                          ? read.record.uploadFile
                          : FileId{64769, 7654321, parts.previous.size(), 1700000000987654321};
        previous.begins = [bytes = parts.previous](const HandheldFiles::UploadPart& part) {
            return part.bytes >= 0 && part.bytes <= bytes.size() &&
                   Digest(bytes.first(qsizetype(part.bytes))) == part.digest;
        };

        const HandheldFiles::Held held = HandheldFiles::Judge(settled, inPalmFolder, now, previous);
        Check(held.byEntry.size() == now.entries.size());
        Check(held.entries == std::count(held.byEntry.cbegin(), held.byEntry.cend(), Entry::Held));
        if (read.found == Found::Unreadable) {
            Check(held.why == HandheldFiles::Unsure::Unreadable);
            Check(std::all_of(held.byEntry.cbegin(), held.byEntry.cend(), [](Entry e) { return e == Entry::Maybe; }));
        }
        // What the judge leaves is the record written before the merge: about the upload read now.
        Check(held.record.upload == now.key);
        Check(held.record.uploadFile == now.file);
        roundTrip(held.record);
    }
#undef Check
}

} // namespace UploadRecordInput
