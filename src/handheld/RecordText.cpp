// The record's text: a key, "=" and its value on each line, each line ended by a carriage return;
// written by this version, and read whatever the bytes, as any version wrote it.

#include "handheld/UploadRecord.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace {

using EntryName = UploadRecord::EntryName;
using UploadPart = UploadRecord::UploadPart;
using MergedRecord = UploadRecord::MergedRecord;

// A 64-bit hash as the record writes it: 16 hexadecimal digits.
QByteArray Hex(quint64 hash)
{
    return QByteArray::number(hash, 16).rightJustified(16, '0');
}

// The record's keys. What a saved log is known to hold comes first; what a save in progress will
// hold follows under "Pending" keys, with the log file's size and XXH3-64 hash (hexadecimal) once
// that save is in place.
const QByteArray kUpload = "Upload";
const QByteArray kEntries = "Entries";
const QByteArray kMerged = "Merged";
const QByteArray kDigest = "SHA-256";
const QByteArray kLog = "Log";
const QByteArray kPending = "Pending ";
const QByteArray kLogSize = "Log Size";
const QByteArray kLogXxh3 = "Log XXH3";
// The log file as the merge found it, when that is known to hold none of the pending entries.
const QByteArray kLogSizeBefore = "Log Size Before";
const QByteArray kLogXxh3Before = "Log XXH3 Before";
// The entries a state names, each by the XXH3 of its fields (16 hexadecimal digits), separated by
// commas; and, under the key earlier versions gave them, those named by the XXH3 of their exact text.
const QByteArray kEntryFieldsXxh3 = "Entry Fields XXH3";
const QByteArray kEntryXxh3 = "Entry XXH3";
// Entries a log may hold, looked for until a save holds them (named as a state names its entries).
const QByteArray kMaybe = "Maybe ";
// The upload that the known bytes begin was kept as "Palm Log (previous)" by this program.
const QByteArray kSetAside = "Kept As Previous";
// The file "Palm Log" was when its entries were read: its device, its number there, its size and the
// time it was last written (nanoseconds).
const QByteArray kUploadFile = "Upload File";
// Written by earlier versions, which kept one state: whether a save holding the entries succeeded,
// and else the log's size and a hash of it that this version does not make.
const QByteArray kSaved = "Saved";
const QByteArray kLogHash = "Log Hash";

bool IsHex(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// The record's lines, key by key, and whether every value read from them so far is well made.
class RecordValues
{
public:
    // False when a key comes twice: which line counts cannot be told.
    bool Read(QByteArrayView bytes)
    {
        for (QByteArrayView rest = bytes; !rest.isEmpty();) {
            const qsizetype end = rest.indexOf('\r');
            const QByteArrayView line = end < 0 ? rest : rest.first(end);
            rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
            const qsizetype equals = line.indexOf('=');
            if (equals <= 0)
                continue;
            const QByteArray key = line.first(equals).toByteArray();
            if (values.contains(key))
                return false;
            values.insert(key, line.sliced(equals + 1).toByteArray());
        }
        return true;
    }
    bool Has(const QByteArray& key) const { return values.contains(key); }
    QByteArray Value(const QByteArray& key) const { return values.value(key); }

    qint64 Number(const QByteArray& key)
    {
        bool good = false;
        const qint64 n = values.value(key).toLongLong(&good);
        ok = ok && good;
        return n;
    }
    void Names(const QByteArray& key, bool exact, UploadPart& p)
    {
        if (!values.contains(key))
            return;
        p.hashed = true;
        for (const QByteArray& hash : values.value(key).split(',')) {
            if (hash.isEmpty())
                continue;
            ok = ok && hash.size() == 16 && IsHex(hash);
            p.names.append({hash.toULongLong(nullptr, 16), exact});
        }
    }
    // A state's counts; `counted`: the record says how many entries its bytes hold (the first
    // versions did not, and the caller counts them in the upload's bytes).
    UploadPart Part(const QByteArray& prefix, bool counted)
    {
        UploadPart p;
        p.entries = counted ? Number(prefix + kEntries) : -1;
        p.bytes = Number(prefix + kMerged);
        p.digest = values.value(prefix + kDigest).toLower();
        ok = ok && values.contains(prefix + kLog) && p.bytes >= 0 && (!counted || p.entries >= 0) &&
             p.digest.size() == 64 && IsHex(p.digest);
        const QByteArray log = values.value(prefix + kLog);
        ok = ok && log.isValidUtf8();
        p.log = QString::fromUtf8(log);
        Names(prefix + kEntryFieldsXxh3, false, p);
        Names(prefix + kEntryXxh3, true, p);
        // Every entry its bytes hold is named, in order, before any other.
        ok = ok && (!p.hashed || !counted || p.names.size() >= p.entries);
        return p;
    }
    void LogState(const QByteArray& sizeKey, const QByteArray& hashKey, qint64& size, quint64& hash)
    {
        size = Number(sizeKey);
        const QByteArray text = values.value(hashKey);
        ok = ok && text.size() == 16 && IsHex(text);
        hash = text.toULongLong(nullptr, 16);
    }

    bool ok = true;

private:
    QHash<QByteArray, QByteArray> values;
};

// An earlier version's one state: known once its save succeeded, else a save that may or may not
// have reached the disk, whose log hash no later version repeats.
void ReadEarlierVersion(RecordValues& values, bool inPalmFolder, MergedRecord& record)
{
    if (!inPalmFolder)
        record.upload = values.Value(kUpload);
    const UploadPart merged = values.Part({}, !inPalmFolder);
    values.ok = values.ok && (inPalmFolder || values.Has(kUpload)) && values.Has(kLogSize) && values.Has(kLogHash);
    if (values.Value(kSaved) == "1") {
        record.known = merged;
    } else {
        record.known = UploadRecord::StateOf({}, {}, merged.log, {});
        record.pending = merged;
        record.logSize = -1;
    }
}

// The file "Palm Log" was when its entries were read, when the record names one.
void ReadUploadFile(RecordValues& values, MergedRecord& record)
{
    if (!values.Has(kUploadFile))
        return;
    const QByteArrayList parts = values.Value(kUploadFile).split(':');
    std::array<bool, 4> good{};
    if (parts.size() == 4) {
        record.uploadFile = {parts[0].toULongLong(&good[0]), parts[1].toULongLong(&good[1]),
                             parts[2].toLongLong(&good[2]), parts[3].toLongLong(&good[3])};
    }
    values.ok =
        values.ok && std::all_of(good.cbegin(), good.cend(), [](bool b) { return b; }) && record.uploadFile.Known();
}

// What a save in progress will hold, when the record names it.
void ReadPending(RecordValues& values, MergedRecord& record)
{
    if (!values.Has(kPending + kEntries))
        return;
    record.pending = values.Part(kPending, true);
    values.LogState(kLogSize, kLogXxh3, record.logSize, record.logHash);
    if (values.Has(kLogSizeBefore))
        values.LogState(kLogSizeBefore, kLogXxh3Before, record.logSizeBefore, record.logHashBefore);
    // A save in progress writes what a saved log was known to hold and more: a pending state
    // shorter than the known one contradicts it (whether it begins with the known state's bytes
    // is told once the upload is read).
    values.ok =
        values.ok && record.pending->entries >= record.known.entries && record.pending->bytes >= record.known.bytes;
}

// This version's record: the known state, what it says of the upload, and the pending state.
void ReadStates(RecordValues& values, MergedRecord& record)
{
    record.upload = values.Value(kUpload);
    record.known = values.Part({}, true);
    if (values.Has(kSetAside)) {
        const QByteArray setAside = values.Value(kSetAside);
        record.known.setAside = setAside == "1";
        values.ok = values.ok && (setAside == "1" || setAside == "0");
    }
    ReadUploadFile(values, record);
    {
        UploadPart maybe;
        values.Names(kMaybe + kEntryFieldsXxh3, false, maybe);
        values.Names(kMaybe + kEntryXxh3, true, maybe);
        record.maybe = maybe.names;
    }
    ReadPending(values, record);
}

} // namespace

QByteArray UploadRecord::RecordText(const MergedRecord& record)
{
    const auto line = [](const QByteArray& key, const QByteArray& value) { return key + '=' + value + '\r'; };
    // Names by their fields, then those of exact text; `always`: the line of names by their fields
    // even when there is none (a state that names its entries names none).
    const auto names = [&](const QByteArray& prefix, const QList<EntryName>& list, bool always) {
        QByteArrayList fields;
        QByteArrayList exact;
        for (const EntryName& name : list)
            (name.exact ? exact : fields).append(Hex(name.hash));
        QByteArray text;
        if (always || !fields.isEmpty())
            text += line(prefix + kEntryFieldsXxh3, fields.join(','));
        if (!exact.isEmpty())
            text += line(prefix + kEntryXxh3, exact.join(','));
        return text;
    };
    const auto part = [&](const QByteArray& prefix, const UploadPart& p) {
        QByteArray text = line(prefix + kEntries, QByteArray::number(p.entries)) +
                          line(prefix + kMerged, QByteArray::number(p.bytes)) + line(prefix + kDigest, p.digest) +
                          line(prefix + kLog, p.log.toUtf8());
        if (p.hashed)
            text += names(prefix, p.names, true);
        return text;
    };
    QByteArray text = line(kUpload, record.upload) + part({}, record.known);
    if (record.known.setAside)
        text += line(kSetAside, "1");
    if (record.uploadFile.Known()) {
        const FileId& f = record.uploadFile;
        text += line(kUploadFile, QByteArray::number(f.device) + ':' + QByteArray::number(f.inode) + ':' +
                                      QByteArray::number(f.size) + ':' + QByteArray::number(f.modified));
    }
    text += names(kMaybe, record.maybe, false);
    if (record.pending) {
        text += part(kPending, *record.pending) + line(kLogSize, QByteArray::number(record.logSize)) +
                line(kLogXxh3, Hex(record.logHash));
        if (record.logSizeBefore >= 0) {
            text += line(kLogSizeBefore, QByteArray::number(record.logSizeBefore)) +
                    line(kLogXxh3Before, Hex(record.logHashBefore));
        }
    }
    return text;
}

UploadRecord::ReadRecord UploadRecord::ParseRecord(QByteArrayView bytes, bool inPalmFolder)
{
    ReadRecord read;
    read.found = Found::Unreadable;
    RecordValues values;
    if (!values.Read(bytes))
        return read;
    if (values.Has(kSaved)) {
        ReadEarlierVersion(values, inPalmFolder, read.record);
    } else {
        if (inPalmFolder || !values.Has(kUpload))
            return read;
        ReadStates(values, read.record);
    }
    if (values.ok)
        read.found = Found::Record;
    return read;
}
