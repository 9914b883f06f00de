/*
 * Converts a copy's note to its line text and back, and weighs a note against the log on disk.
 * Text writes the keys in a fixed order, with each path as the hex of its encoded bytes. Parse
 * accepts each key at most once, in any order, and rejects the whole note on any unknown, repeated
 * or malformed line before checking which keys must go together. Judge takes a note that Parse
 * accepted, or none at all.
 */
#include "handheld/SettleCopy.h"

#include <QFile>
#include <QList>

namespace {

QByteArray BytesText(const SettleCopy::LogBytes& bytes)
{
    // Three decimal fields: a 120-byte file gives "1 120 " followed by its hash, and a missing one
    // gives "0 0 0".
    return QByteArray::number(bytes.exists ? 1 : 0) + ' ' + QByteArray::number(bytes.size) + ' ' +
           QByteArray::number(bytes.hash);
}

std::optional<SettleCopy::LogBytes> ParseBytes(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 3 || (parts[0] != "0" && parts[0] != "1"))
        return std::nullopt;
    bool sizeOk = false;
    bool hashOk = false;
    SettleCopy::LogBytes bytes{parts[0] == "1", parts[1].toLongLong(&sizeOk), parts[2].toULongLong(&hashOk)};
    // Any size below -1 is refused, while -1 itself passes.
    if (!sizeOk || !hashOk || bytes.size < -1)
        return std::nullopt;
    return bytes;
}

std::optional<SettleCopy::Origin> ParseOrigin(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok[3] = {false, false, false};
    const SettleCopy::Origin origin{parts[0].toULongLong(&ok[0]), parts[1].toULongLong(&ok[1]),
                                    parts[2].toULongLong(&ok[2])};
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return origin;
}

// A note is a few hundred bytes; anything far larger in its place is no note.
constexpr qsizetype kMostNoteBytes = 64 * 1024;

} // namespace

SettleCopy::LogBytes SettleCopy::LogBytes::Of(const LogDiskState& state)
{
    // A missing log always yields all-default bytes, so two missing logs compare equal whatever
    // size or hash the state held.
    if (!state.exists)
        return {};
    return {true, state.size, state.hash};
}

QByteArray SettleCopy::Text(const Note& note)
{
    QByteArray text;
    if (!note.from.isEmpty())
        text += "from=" + QFile::encodeName(note.from).toHex() + '\r';
    // origin and finished are written only alongside from, matching the pairing that Parse
    // enforces.
    if (!note.from.isEmpty() && note.origin)
        text += "origin=" + QByteArray::number(note.origin->folderDevice) + ' ' +
                QByteArray::number(note.origin->folderInode) + ' ' + QByteArray::number(note.origin->fileInode) + '\r';
    if (!note.from.isEmpty() && note.finished)
        text += "finished=1\r";
    // A note that was never merged ends here, with no before or after.
    if (note.log.isEmpty())
        return text;
    text += "log=" + QFile::encodeName(note.log).toHex() + '\r';
    text += "before=" + BytesText(note.before) + '\r';
    if (note.after)
        text += "after=" + BytesText(*note.after) + '\r';
    return text;
}

std::optional<SettleCopy::Note> SettleCopy::Parse(QByteArrayView bytes)
{
    // The text must end with '\r'. A lone "\r" chops to one empty line, which has no '=' and is
    // refused below.
    if (bytes.size() > kMostNoteBytes || !bytes.endsWith('\r'))
        return std::nullopt;
    Note note;
    bool from = false;
    bool log = false;
    bool before = false;
    const QList<QByteArray> lines = bytes.chopped(1).toByteArray().split('\r');
    for (const QByteArray& line : lines) {
        // eq is -1 when there is no '=', and every branch needs eq > 0, so such a line, or one
        // that starts with '=', is refused.
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        if (eq > 0 && (key == "log" || key == "from") && !(key == "log" ? log : from)) {
            const QByteArray path = QByteArray::fromHex(value);
            // fromHex skips characters that are not hex digits, so re-encoding and comparing
            // catches them. Uppercase hex is still accepted.
            if (path.isEmpty() || path.toHex() != value.toLower())
                return std::nullopt;
            (key == "log" ? note.log : note.from) = QFile::decodeName(path);
            (key == "log" ? log : from) = true;
        } else if (eq > 0 && key == "before" && !before) {
            const std::optional<LogBytes> parsed = ParseBytes(value);
            if (!parsed)
                return std::nullopt;
            note.before = *parsed;
            before = true;
        } else if (eq > 0 && key == "origin" && !note.origin) {
            note.origin = ParseOrigin(value);
            if (!note.origin)
                return std::nullopt;
        } else if (eq > 0 && key == "finished" && !note.finished && value == "1") {
            note.finished = true;
        } else if (eq > 0 && key == "after" && !note.after) {
            note.after = ParseBytes(value);
            if (!note.after)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // A copy taken and never merged names only where it came from; a merged one names its log.
    if (log != before || (!log && (!from || note.after)) || (!from && (note.origin || note.finished)))
        return std::nullopt;
    return note;
}

SettleCopy::Verdict SettleCopy::Judge(const std::optional<Note>& note, bool damaged, const LogDiskState& now)
{
    if (damaged)
        return Verdict::Unsure;
    // No note, or a note with an empty log, means nothing was merged.
    if (!Merged(note))
        return Verdict::NotSaved;
    const LogBytes bytes = LogBytes::Of(now);
    // after is checked first. With before {1,100,h1} and after {1,160,h2}, a log now at 160 bytes
    // with h2 is Saved, and one at 100 bytes with h1 is NotSaved. Anything else is Unsure.
    if (note->after && bytes == *note->after)
        return Verdict::Saved;
    if (bytes == note->before)
        return Verdict::NotSaved;
    return Verdict::Unsure;
}
