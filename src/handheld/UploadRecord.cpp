// The record of which entries of the handheld's upload a saved log holds: its states, and what it
// says of the upload as read now (RecordText.cpp reads and writes its text). Nothing here touches a
// file: the record's bytes, the upload's and what "Palm Log (previous)" holds come from the caller,
// so that any bytes at all can be given to it (the record in the Palm folder is another program's).

#include "handheld/UploadRecord.h"
#include "app/MergeFile.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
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

// The names of a state taken one entry at a time: by its fields first, then as an earlier version
// named it.
class NameBag
{
public:
    explicit NameBag(const QList<UploadRecord::EntryName>& names)
    {
        for (const UploadRecord::EntryName& name : names)
            ++(name.exact ? exact : fields)[name.hash];
    }
    // Takes one name of `entry`; false when none is left.
    std::optional<UploadRecord::EntryName> Take(const QString& entry)
    {
        const UploadRecord::EntryName byFields = UploadRecord::NameOf(entry);
        if (TakeFrom(fields, byFields.hash))
            return byFields;
        const UploadRecord::EntryName asText{Xxh3(entry), true};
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
    void DropExactLeft(QList<UploadRecord::EntryName>& names, qsizetype keep) const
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
void ForgetLogStates(UploadRecord::MergedRecord& record)
{
    record.logSize = -1;
    record.logHash = 0;
    record.logSizeBefore = -1;
    record.logHashBefore = 0;
}

using Entry = UploadRecord::Entry;
using Unsure = UploadRecord::Unsure;
using Held = UploadRecord::Held;
using MergedRecord = UploadRecord::MergedRecord;
using UploadPart = UploadRecord::UploadPart;

// What a record's known and pending states say of the upload as read now (Judge, before the entries
// it names as maybe in a log).
class StatesJudge
{
public:
    StatesJudge(const UploadRecord::UploadNow& uploadNow, const UploadRecord::Previous& previousNow)
        : now(uploadNow), previous(previousNow), upload(now.bytes),
          entriesBytes(upload.first(std::clamp<qsizetype>(now.entriesBytes, 0, upload.size()))), entries(now.entries),
          count(entries.size())
    {
        held.record.upload = now.key;
        held.record.uploadFile = now.file;
        held.record.known = UploadRecord::StateOf({}, {}, now.log, {});
    }
    Held Of(const UploadRecord::ReadRecord& read, bool inPalmFolder);
    // Set by Of: the record says nothing of this upload.
    bool otherUpload = false;

private:
    Held OfStates(MergedRecord& record);
    void FirstEntries(qsizetype heldFirst, qsizetype maybeFirst);
    Held LookFor(Unsure why, qsizetype known);
    Held NothingHeld();
    bool Begins(const UploadPart& part) const;
    bool Agrees(UploadPart& part) const;
    Held ByEntry(const MergedRecord& r, bool knownBegun);
    static bool CountsEntries(const MergedRecord& r) { return r.known.hashed && (!r.pending || r.pending->hashed); }
    // A state that names some of the upload's first bytes, which "Palm Log" begins with ...
    bool Begun(const UploadPart& part) const { return part.bytes > 0 && Begins(part); }
    // ... or an upload that was settled: kept as "Palm Log (previous)" by this program, or found
    // there now (renamed by this program or another copy of it, once a saved log held it): the very
    // file that was read, where the record knows which that was. A copy the companion keeps under
    // that name says nothing of what a log holds.
    bool Settled(const UploadPart& part) const
    {
        return part.bytes > 0 && (part.setAside || (previous.begins && previous.begins(part) &&
                                                    (!fileRead.Known() || previous.id == fileRead)));
    }

    const UploadRecord::UploadNow& now;
    const UploadRecord::Previous& previous;
    UploadRecord::FileId fileRead; // the file "Palm Log" was when the record's entries were read
    const QByteArrayView upload;
    const QByteArrayView entriesBytes;
    const QList<QString>& entries;
    const qsizetype count;
    Held held;
};

Held StatesJudge::Of(const UploadRecord::ReadRecord& read, bool inPalmFolder)
{
    if (read.found == UploadRecord::Found::Unreadable)
        return LookFor(Unsure::Unreadable, 0);
    if (read.found == UploadRecord::Found::Nothing ||
        (!inPalmFolder && read.record.upload != now.key && read.record.upload != now.unresolvedKey))
        return NothingHeld();
    MergedRecord record = read.record;
    fileRead = read.record.uploadFile;
    record.upload = now.key;
    record.uploadFile = now.file;
    // The upload the record is about was given the merged one's name: whatever "Palm Log" is now, it
    // is another upload.
    if (UploadRecord::Renamed(read.record, previous))
        return NothingHeld();
    return OfStates(record);
}

// A record about this upload, by how far "Palm Log" still begins with the bytes its states name.
Held StatesJudge::OfStates(MergedRecord& record)
{
    const bool pendingBegun = record.pending && Begun(*record.pending);
    // A save in progress writes the entries a saved log was known to hold and more after them.
    if (pendingBegun && !Begins(record.known))
        return LookFor(Unsure::Unreadable, 0);
    if (!Begun(record.known) && !pendingBegun &&
        (Settled(record.known) || (record.pending && Settled(*record.pending)))) {
        // The "Palm Log" here begins with neither state's bytes, and the upload they name was settled:
        // this is another upload, of which no log holds anything.
        return NothingHeld();
    }
    if (!Begins(record.known))
        return CountsEntries(record) ? ByEntry(record, false) : LookFor(Unsure::Changed, 0);
    if (!Agrees(record.known))
        return LookFor(Unsure::Unreadable, 0);
    if (record.pending && Begins(*record.pending) && !Agrees(*record.pending))
        return LookFor(Unsure::Unreadable, 0);
    // Entries of an earlier upload of which this one is a rewrite, known by their fields.
    if (CountsEntries(record) && record.known.names.size() > record.known.entries)
        return ByEntry(record, true);
    held.record = record;
    const qsizetype known = std::min(qsizetype(record.known.entries), count);
    if (!record.pending) {
        FirstEntries(known, known);
        return held;
    }
    if (!Begins(*record.pending))
        return CountsEntries(record) ? ByEntry(record, true) : LookFor(Unsure::Changed, known);
    const qsizetype maybe = std::max(known, std::min(qsizetype(record.pending->entries), count));
    FirstEntries(known, maybe);
    if (maybe > known)
        held.why = Unsure::Unsettled;
    return held;
}

// The first `heldFirst` entries held, those after them up to `maybeFirst` looked for.
void StatesJudge::FirstEntries(qsizetype heldFirst, qsizetype maybeFirst)
{
    heldFirst = std::clamp<qsizetype>(heldFirst, 0, count);
    maybeFirst = std::clamp<qsizetype>(maybeFirst, heldFirst, count);
    held.byEntry.clear();
    for (qsizetype i = 0; i < count; ++i)
        held.byEntry.append(i < heldFirst ? Entry::Held : i < maybeFirst ? Entry::Maybe : Entry::Fresh);
    held.entries = heldFirst;
}

// From here on, every entry that a log may hold is looked for in the log; the record written
// before the merge says as much, so that a program that ends before its save looks again.
Held StatesJudge::LookFor(Unsure why, qsizetype known)
{
    held.why = why;
    FirstEntries(known, count);
    // Nothing of a record that cannot be read is kept.
    if (why == Unsure::Unreadable)
        held.record.known = UploadRecord::StateOf({}, {}, now.log, {});
    held.record.pending = UploadRecord::StateOf(entriesBytes, entries, now.log, held.record.known);
    ForgetLogStates(held.record);
    return held;
}

// No record, or one about no upload of this one's: nothing is held.
Held StatesJudge::NothingHeld()
{
    FirstEntries(0, 0);
    otherUpload = true;
    return held;
}

bool StatesJudge::Begins(const UploadPart& part) const
{
    return part.bytes <= upload.size() && Digest(upload.first(qsizetype(part.bytes))) == part.digest;
}

// The entries the bytes a part names hold must be as many as it says, and be the ones it names
// first, or the record contradicts itself and nothing it says can be believed. The first
// versions named the bytes read, sports and all, without a count: the count is taken from them.
bool StatesJudge::Agrees(UploadPart& part) const
{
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
        if (!UploadRecord::Names(part.names[i], named[i]))
            return false;
    }
    return true;
}

// The upload's entries told apart by their fields, against the entries the record names: one that
// a saved log holds is held there as the user left it (deleted or corrected in the log, it is not
// brought back), one that a save not seen to finish may hold is looked for in the log, and any
// other is merged. For an upload whose bytes no longer begin as the record says (the companion
// rewrote it with other line ends, cut it short, changed an entry), or a record that knows
// entries of an earlier upload of which this one is a rewrite.
Held StatesJudge::ByEntry(const MergedRecord& r, bool knownBegun)
{
    NameBag known(r.known.names);
    NameBag pending(r.pending ? r.pending->names : QList<UploadRecord::EntryName>{});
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
        UploadPart knownNow = UploadRecord::StateOf({}, {}, now.log, {});
        knownNow.names = r.known.names;
        held.record.known = knownNow;
    }
    // Once every entry is held, found or merged, the names no entry matched have said all they
    // can: from here on the record names the upload's entries by their fields alone.
    if (rewritten)
        known.DropExactLeft(held.record.known.names, knownBegun ? held.record.known.entries : 0);
    held.record.pending.reset();
    if (maybe)
        held.record.pending = UploadRecord::StateOf(entriesBytes, entries, now.log, held.record.known);
    ForgetLogStates(held.record);
    return held;
}

} // namespace

UploadRecord::EntryName UploadRecord::NameOf(const QString& entry)
{
    return {Xxh3(MergeFile::Identity(entry)), false};
}

bool UploadRecord::Names(const EntryName& name, const QString& entry)
{
    return name.exact ? name.hash == Xxh3(entry) : name == NameOf(entry);
}

QList<UploadRecord::EntryName> UploadRecord::NamesBeyond(const QList<EntryName>& mine, const QList<EntryName>& theirs)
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

UploadRecord::UploadPart UploadRecord::StateOf(QByteArrayView bytes, const QList<QString>& entries, const QString& log,
                                               const UploadPart& known)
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

bool UploadRecord::Settle(MergedRecord& record, qint64 logSize, quint64 logHash)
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

bool UploadRecord::Renamed(const MergedRecord& record, const Previous& previous)
{
    return record.uploadFile.Known() && previous.id == record.uploadFile && previous.begins &&
           previous.begins(record.known);
}

UploadRecord::MergedRecord UploadRecord::RecordOf(const MergedUpload& upload)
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

UploadRecord::Held UploadRecord::Judge(const ReadRecord& read, bool inPalmFolder, const UploadNow& now,
                                       const Previous& previous)
{
    StatesJudge judge(now, previous);
    Held held = judge.Of(read, inPalmFolder);
    if (judge.otherUpload || read.found != Found::Record || read.record.maybe.isEmpty() ||
        held.why == Unsure::Unreadable)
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
