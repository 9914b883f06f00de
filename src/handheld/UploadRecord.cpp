// The record of which entries of the handheld's upload a saved log holds: its text, the states it
// keeps, and what it says of the upload as read now. Nothing here touches a file: the record's
// bytes, the upload's and what "Palm Log (previous)" holds come from the caller, so that any bytes at
// all can be given to it (the record in the Palm folder is another program's file).

#include "app/MergeFile.h"
#include "handheld/HandheldFiles.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <array>
#include <utility>
#include <xxhash.h>

namespace {

QByteArray Digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

quint64 Xxh3(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return XXH3_64bits(bytes.constData(), size_t(bytes.size()));
}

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

// The names of a state taken one entry at a time: by its fields first, then as an earlier version
// named it.
class NameBag
{
public:
    explicit NameBag(const QList<HandheldFiles::EntryName>& names)
    {
        for (const HandheldFiles::EntryName& name : names)
            ++(name.exact ? exact : fields)[name.hash];
    }
    // Takes one name of `entry`; false when none is left.
    std::optional<HandheldFiles::EntryName> Take(const QString& entry)
    {
        const HandheldFiles::EntryName byFields = HandheldFiles::NameOf(entry);
        if (TakeFrom(fields, byFields.hash))
            return byFields;
        const HandheldFiles::EntryName asText{Xxh3(entry), true};
        if (TakeFrom(exact, asText.hash))
            return asText;
        return std::nullopt;
    }
    // Names left that an earlier version made of an entry's exact text.
    bool ExactLeft() const
    {
        return std::any_of(exact.cbegin(), exact.cend(), [](qsizetype n) { return n > 0; });
    }
    // Removes from `names` the names of exact text left here, from its end, never one of its first
    // `keep`.
    void DropExactLeft(QList<HandheldFiles::EntryName>& names, qsizetype keep) const
    {
        QHash<quint64, qsizetype> left = exact;
        for (qsizetype i = names.size() - 1; i >= keep; --i) {
            if (names[i].exact && left.value(names[i].hash) > 0) {
                --left[names[i].hash];
                names.removeAt(i);
            }
        }
    }

private:
    static bool TakeFrom(QHash<quint64, qsizetype>& bag, quint64 hash)
    {
        const auto it = bag.find(hash);
        if (it == bag.end() || *it == 0)
            return false;
        --*it;
        return true;
    }
    QHash<quint64, qsizetype> fields;
    QHash<quint64, qsizetype> exact;
};

// A record whose pending state no log file can make known or drop (there is none, or its entries
// are looked for in the log until a save says what it holds).
void ForgetLogStates(HandheldFiles::MergedRecord& record)
{
    record.logSize = -1;
    record.logHash = 0;
    record.logSizeBefore = -1;
    record.logHashBefore = 0;
}

bool IsHex(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

} // namespace

HandheldFiles::EntryName HandheldFiles::NameOf(const QString& entry)
{
    return {Xxh3(MergeFile::Identity(entry)), false};
}

bool HandheldFiles::Names(const EntryName& name, const QString& entry)
{
    return name.exact ? name.hash == Xxh3(entry) : name == NameOf(entry);
}

QList<HandheldFiles::EntryName> HandheldFiles::NamesBeyond(const QList<EntryName>& mine, const QList<EntryName>& theirs)
{
    QHash<std::pair<quint64, bool>, qsizetype> left;
    for (const EntryName& name : mine)
        ++left[{name.hash, name.exact}];
    QList<EntryName> beyond;
    for (const EntryName& name : theirs) {
        const auto it = left.find({name.hash, name.exact});
        if (it != left.end() && *it > 0)
            --*it;
        else
            beyond.append(name);
    }
    return beyond;
}

HandheldFiles::UploadPart HandheldFiles::StateOf(QByteArrayView bytes, const QList<QString>& entries,
                                                 const QString& log, const UploadPart& known)
{
    UploadPart part{entries.size(), bytes.size(), Digest(bytes), log};
    part.hashed = true;
    part.names.reserve(entries.size() + known.names.size());
    for (const QString& entry : entries)
        part.names.append(NameOf(entry));
    if (!known.hashed)
        return part;
    // The known entries these account for, taken one by one; every other stays named, in its order.
    NameBag bag(known.names);
    QList<EntryName> accounted;
    for (const QString& entry : entries) {
        if (const std::optional<EntryName> name = bag.Take(entry))
            accounted.append(*name);
    }
    part.names += NamesBeyond(accounted, known.names);
    return part;
}

bool HandheldFiles::Settle(MergedRecord& record, qint64 logSize, quint64 logHash)
{
    if (!record.pending)
        return false;
    const bool saved = record.logSize >= 0 && logSize == record.logSize && logHash == record.logHash;
    // The log holds exactly what it held when the entries were merged: none of them reached it.
    const bool neverSaved =
        !saved && record.logSizeBefore >= 0 && logSize == record.logSizeBefore && logHash == record.logHashBefore;
    if (!saved && !neverSaved)
        return false;
    if (saved) {
        record.known = *record.pending;
        // What the save holds of the entries that were only maybe in a log is known now.
        record.maybe = NamesBeyond(record.known.names, record.maybe);
    }
    record.pending.reset();
    ForgetLogStates(record);
    return true;
}

bool HandheldFiles::Renamed(const MergedRecord& record, const Previous& previous)
{
    return record.uploadFile.Known() && previous.id == record.uploadFile && previous.begins &&
           previous.begins(record.known);
}

HandheldFiles::MergedRecord HandheldFiles::RecordOf(const MergedUpload& upload)
{
    MergedRecord record;
    record.upload = upload.place.key;
    record.known = upload.known;
    const QByteArrayView entriesBytes = QByteArrayView(upload.bytes).first(upload.entriesBytes);
    record.pending = StateOf(entriesBytes, MergeFile::UploadEntries(entriesBytes), upload.log, upload.known);
    record.logSizeBefore = upload.logSizeBefore;
    record.logHashBefore = upload.logHashBefore;
    record.uploadFile = upload.file;
    return record;
}

QByteArray HandheldFiles::RecordText(const MergedRecord& record)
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

HandheldFiles::ReadRecord HandheldFiles::ParseRecord(QByteArrayView bytes, bool inPalmFolder)
{
    ReadRecord read;
    read.found = Found::Unreadable;
    MergedRecord& record = read.record;
    QHash<QByteArray, QByteArray> values;
    for (QByteArrayView rest = bytes; !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\r');
        const QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.first(equals).toByteArray();
        // A key twice: which line counts cannot be told.
        if (values.contains(key))
            return read;
        values.insert(key, line.sliced(equals + 1).toByteArray());
    }
    bool ok = true;
    const auto number = [&](const QByteArray& key) -> qint64 {
        bool good = false;
        const qint64 n = values.value(key).toLongLong(&good);
        ok = ok && good;
        return n;
    };
    const auto names = [&](const QByteArray& key, bool exact, UploadPart& p) {
        if (!values.contains(key))
            return;
        p.hashed = true;
        for (const QByteArray& hash : values.value(key).split(',')) {
            if (hash.isEmpty())
                continue;
            ok = ok && hash.size() == 16 && IsHex(hash);
            p.names.append({hash.toULongLong(nullptr, 16), exact});
        }
    };
    // A state's counts; `counted`: the record says how many entries its bytes hold (the first
    // versions did not, and the caller counts them in the upload's bytes).
    const auto part = [&](const QByteArray& prefix, bool counted) {
        UploadPart p;
        p.entries = counted ? number(prefix + kEntries) : -1;
        p.bytes = number(prefix + kMerged);
        p.digest = values.value(prefix + kDigest).toLower();
        ok = ok && values.contains(prefix + kLog) && p.bytes >= 0 && (!counted || p.entries >= 0) &&
             p.digest.size() == 64 && IsHex(p.digest);
        const QByteArray log = values.value(prefix + kLog);
        ok = ok && log.isValidUtf8();
        p.log = QString::fromUtf8(log);
        names(prefix + kEntryFieldsXxh3, false, p);
        names(prefix + kEntryXxh3, true, p);
        // Every entry its bytes hold is named, in order, before any other.
        ok = ok && (!p.hashed || !counted || p.names.size() >= p.entries);
        return p;
    };
    const auto logState = [&](const QByteArray& sizeKey, const QByteArray& hashKey, qint64& size, quint64& hash) {
        size = number(sizeKey);
        const QByteArray text = values.value(hashKey);
        ok = ok && text.size() == 16 && IsHex(text);
        hash = text.toULongLong(nullptr, 16);
    };
    if (values.contains(kSaved)) {
        // An earlier version's one state: known once its save succeeded, else a save that may or may
        // not have reached the disk, whose log hash no later version repeats.
        if (!inPalmFolder)
            record.upload = values.value(kUpload);
        const UploadPart merged = part({}, !inPalmFolder);
        ok = ok && (inPalmFolder || values.contains(kUpload)) && values.contains(kLogSize) && values.contains(kLogHash);
        if (values.value(kSaved) == "1") {
            record.known = merged;
        } else {
            record.known = StateOf({}, {}, merged.log, {});
            record.pending = merged;
            record.logSize = -1;
        }
        if (ok)
            read.found = Found::Record;
        return read;
    }
    if (inPalmFolder || !values.contains(kUpload))
        return read;
    record.upload = values.value(kUpload);
    record.known = part({}, true);
    if (values.contains(kSetAside)) {
        const QByteArray setAside = values.value(kSetAside);
        record.known.setAside = setAside == "1";
        ok = ok && (setAside == "1" || setAside == "0");
    }
    if (values.contains(kUploadFile)) {
        const QByteArrayList parts = values.value(kUploadFile).split(':');
        std::array<bool, 4> good{};
        if (parts.size() == 4) {
            record.uploadFile = {parts[0].toULongLong(&good[0]), parts[1].toULongLong(&good[1]),
                                 parts[2].toLongLong(&good[2]), parts[3].toLongLong(&good[3])};
        }
        ok = ok && std::all_of(good.cbegin(), good.cend(), [](bool b) { return b; }) && record.uploadFile.Known();
    }
    {
        UploadPart maybe;
        names(kMaybe + kEntryFieldsXxh3, false, maybe);
        names(kMaybe + kEntryXxh3, true, maybe);
        record.maybe = maybe.names;
    }
    if (values.contains(kPending + kEntries)) {
        record.pending = part(kPending, true);
        logState(kLogSize, kLogXxh3, record.logSize, record.logHash);
        if (values.contains(kLogSizeBefore))
            logState(kLogSizeBefore, kLogXxh3Before, record.logSizeBefore, record.logHashBefore);
        // A save in progress writes what a saved log was known to hold and more: a pending state
        // shorter than the known one contradicts it (whether it begins with the known state's bytes
        // is told once the upload is read).
        ok = ok && record.pending->entries >= record.known.entries && record.pending->bytes >= record.known.bytes;
    }
    if (ok)
        read.found = Found::Record;
    return read;
}

HandheldFiles::Held HandheldFiles::Judge(const ReadRecord& read, bool inPalmFolder, const UploadNow& now,
                                         const Previous& previous)
{
    bool otherUpload = false;
    Held held = JudgeStates(read, inPalmFolder, now, previous, otherUpload);
    if (otherUpload || read.found != Found::Record || read.record.maybe.isEmpty() || held.why == Unsure::Unreadable)
        return held;
    // Entries another copy's save not seen to finish may have put in a log: looked for there, until a
    // save holds them.
    NameBag maybe(read.record.maybe);
    for (qsizetype i = 0; i < held.byEntry.size() && i < now.entries.size(); ++i) {
        if (held.byEntry[i] == Entry::Fresh && maybe.Take(now.entries[i])) {
            held.byEntry[i] = Entry::Maybe;
            held.why = Unsure::Unsettled;
        }
    }
    held.record.maybe = read.record.maybe;
    return held;
}

HandheldFiles::Held HandheldFiles::JudgeStates(const ReadRecord& read, bool inPalmFolder, const UploadNow& now,
                                               const Previous& previous, bool& otherUpload)
{
    const QByteArrayView upload = now.bytes;
    const QByteArrayView entriesBytes = upload.first(std::clamp<qsizetype>(now.entriesBytes, 0, upload.size()));
    const QList<QString>& entries = now.entries;
    const qsizetype count = entries.size();
    Held held;
    held.record.upload = now.key;
    held.record.uploadFile = now.file;
    held.record.known = StateOf({}, {}, now.log, {});
    // The first `heldFirst` entries held, those after them up to `maybeFirst` looked for.
    const auto firstEntries = [&](qsizetype heldFirst, qsizetype maybeFirst) {
        heldFirst = std::clamp<qsizetype>(heldFirst, 0, count);
        maybeFirst = std::clamp<qsizetype>(maybeFirst, heldFirst, count);
        held.byEntry.clear();
        for (qsizetype i = 0; i < count; ++i)
            held.byEntry.append(i < heldFirst ? Entry::Held : i < maybeFirst ? Entry::Maybe : Entry::Fresh);
        held.entries = heldFirst;
    };
    // From here on, every entry that a log may hold is looked for in the log; the record written
    // before the merge says as much, so that a program that ends before its save looks again.
    const auto lookFor = [&](Unsure why, qsizetype known) {
        held.why = why;
        firstEntries(known, count);
        // Nothing of a record that cannot be read is kept.
        if (why == Unsure::Unreadable)
            held.record.known = StateOf({}, {}, now.log, {});
        held.record.pending = StateOf(entriesBytes, entries, now.log, held.record.known);
        ForgetLogStates(held.record);
        return held;
    };
    // No record, or one about no upload of this one's: nothing is held.
    const auto nothingHeld = [&] {
        firstEntries(0, 0);
        otherUpload = true;
        return held;
    };
    if (read.found == Found::Unreadable)
        return lookFor(Unsure::Unreadable, 0);
    if (read.found == Found::Nothing ||
        (!inPalmFolder && read.record.upload != now.key && read.record.upload != now.unresolvedKey))
        return nothingHeld();
    MergedRecord record = read.record;
    record.upload = now.key;
    record.uploadFile = now.file;
    // The upload the record is about was given the merged one's name: whatever "Palm Log" is now, it
    // is another upload.
    if (Renamed(read.record, previous))
        return nothingHeld();

    const auto begins = [&](const UploadPart& part) {
        return part.bytes <= upload.size() && Digest(upload.first(qsizetype(part.bytes))) == part.digest;
    };
    // The entries the bytes a part names hold must be as many as it says, and be the ones it names
    // first, or the record contradicts itself and nothing it says can be believed. The first
    // versions named the bytes read, sports and all, without a count: the count is taken from them.
    const auto agrees = [&](UploadPart& part) {
        const QList<QString> named = MergeFile::UploadEntries(upload.first(qsizetype(part.bytes)));
        const qint64 counted = named.size();
        if (part.entries < 0)
            part.entries = counted;
        if (part.entries != counted)
            return false;
        if (!part.hashed)
            return true;
        if (part.names.size() < counted)
            return false;
        for (qsizetype i = 0; i < counted; ++i) {
            if (!Names(part.names[i], named[i]))
                return false;
        }
        return true;
    };
    // The upload's entries told apart by their fields, against the entries the record names: one that
    // a saved log holds is held there as the user left it (deleted or corrected in the log, it is not
    // brought back), one that a save not seen to finish may hold is looked for in the log, and any
    // other is merged. For an upload whose bytes no longer begin as the record says (the companion
    // rewrote it with other line ends, cut it short, changed an entry), or a record that knows
    // entries of an earlier upload of which this one is a rewrite.
    const auto byEntry = [&](const MergedRecord& r, bool knownBegun) {
        NameBag known(r.known.names);
        NameBag pending(r.pending ? r.pending->names : QList<EntryName>{});
        held.byEntry.clear();
        held.entries = 0;
        bool maybe = false;
        for (const QString& entry : entries) {
            Entry kind = Entry::Fresh;
            if (known.Take(entry)) {
                // A pending state carries the known one's entries: this entry is among its own too.
                pending.Take(entry);
                kind = Entry::Held;
                ++held.entries;
            } else if (pending.Take(entry)) {
                kind = Entry::Maybe;
                maybe = true;
            }
            held.byEntry.append(kind);
        }
        // An earlier version named entries by their exact text, and some of those names match no
        // entry now: the companion may have rewritten them (without their empty last fields, say),
        // which such a name cannot tell. Every entry not held may be one of them, and is looked for.
        bool rewritten = false;
        if (known.ExactLeft()) {
            for (Entry& kind : held.byEntry) {
                if (kind == Entry::Fresh) {
                    kind = Entry::Maybe;
                    rewritten = true;
                }
            }
        }
        // Held beyond the first entries the known bytes hold: told by the entries' fields.
        const qsizetype first = knownBegun ? std::min(qsizetype(r.known.entries), held.entries) : 0;
        held.why = maybe                  ? Unsure::Unsettled
                   : rewritten            ? Unsure::Changed
                   : held.entries > first ? Unsure::Changed
                                          : Unsure::No;
        maybe = maybe || rewritten;
        // What a saved log holds is kept, by the entries' fields where the upload's bytes no longer
        // begin with the known state's; the entries a save may hold are looked for again until a
        // save says what it holds.
        held.record = r;
        if (!knownBegun) {
            UploadPart known = StateOf({}, {}, now.log, {});
            known.names = r.known.names;
            held.record.known = known;
        }
        // Once every entry is held, found or merged, the names no entry matched have said all they
        // can: from here on the record names the upload's entries by their fields alone.
        if (rewritten)
            known.DropExactLeft(held.record.known.names, knownBegun ? held.record.known.entries : 0);
        held.record.pending.reset();
        if (maybe)
            held.record.pending = StateOf(entriesBytes, entries, now.log, held.record.known);
        ForgetLogStates(held.record);
        return held;
    };
    const auto countsEntries = [](const MergedRecord& r) {
        return r.known.hashed && (!r.pending || r.pending->hashed);
    };
    // A state that names some of the upload's first bytes, which "Palm Log" begins with ...
    const auto begun = [&](const UploadPart& part) { return part.bytes > 0 && begins(part); };
    // ... or an upload that was settled: kept as "Palm Log (previous)" by this program, or found
    // there now (renamed by this program or another copy of it, once a saved log held it).
    const auto settled = [&](const UploadPart& part) {
        return part.bytes > 0 && (part.setAside || (previous.begins && previous.begins(part)));
    };
    const bool pendingBegun = record.pending && begun(*record.pending);
    // A save in progress writes the entries a saved log was known to hold and more after them.
    if (pendingBegun && !begins(record.known))
        return lookFor(Unsure::Unreadable, 0);
    if (!begun(record.known) && !pendingBegun &&
        (settled(record.known) || (record.pending && settled(*record.pending)))) {
        // The "Palm Log" here begins with neither state's bytes, and the upload they name was settled:
        // this is another upload, of which no log holds anything.
        return nothingHeld();
    }
    if (!begins(record.known))
        return countsEntries(record) ? byEntry(record, false) : lookFor(Unsure::Changed, 0);
    if (!agrees(record.known))
        return lookFor(Unsure::Unreadable, 0);
    if (record.pending && begins(*record.pending) && !agrees(*record.pending))
        return lookFor(Unsure::Unreadable, 0);
    // Entries of an earlier upload of which this one is a rewrite, known by their fields.
    if (countsEntries(record) && record.known.names.size() > record.known.entries)
        return byEntry(record, true);
    held.record = record;
    const qsizetype known = std::min(qsizetype(record.known.entries), count);
    if (!record.pending) {
        firstEntries(known, known);
        return held;
    }
    if (!begins(*record.pending))
        return countsEntries(record) ? byEntry(record, true) : lookFor(Unsure::Changed, known);
    const qsizetype maybe = std::max(known, std::min(qsizetype(record.pending->entries), count));
    firstEntries(known, maybe);
    if (maybe > known)
        held.why = Unsure::Unsettled;
    return held;
}
