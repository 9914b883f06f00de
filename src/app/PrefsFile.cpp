#include "app/PrefsFile.h"

#include "app/LineEnds.h"

#include "model/TextValue.h"

#include "platform/RegularFile.h"
#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <charconv>
#include <cmath>
#include <optional>

#include <sys/stat.h>

namespace {

constexpr QChar kCR = u'\r';

// The first line at or after `from` that starts with `key`. Only a line's start counts, so a path
// that holds a key's text ("/data/Logs=2026/") is never taken for that key.
qsizetype Find(QStringView text, QStringView key, qsizetype from)
{
    if (from < 0)
        return -1;
    while (from <= text.size()) {
        const qsizetype at = text.indexOf(key, from, Qt::CaseInsensitive);
        if (at <= 0 || text[at - 1] == kCR)
            return at;
        from = at + 1;
    }
    return -1;
}

// The end of the line that holds position `at`: its CR, or the end of the text.
qsizetype LineEnd(QStringView text, qsizetype at)
{
    const qsizetype cr = text.indexOf(kCR, at);
    return cr < 0 ? text.size() : cr;
}

// A number read as the program reads numbers (the number at the text's start, 0 when there is none),
// its fraction dropped; nothing when it does not fit an integer.
std::optional<int> WholeNumber(QStringView text)
{
    const double value = Val(text);
    if (!std::isfinite(value) || value <= -2147483648.0 || value >= 2147483648.0)
        return std::nullopt;
    return static_cast<int>(value); // toward zero
}

// An integer value: from just after the key to the end of its line.
std::optional<int> IntegerAfter(QStringView text, qsizetype valueStart)
{
    return WholeNumber(text.mid(valueStart, LineEnd(text, valueStart) - valueStart));
}

// A text value: from just after the key to the next CR; nothing when no CR follows.
std::optional<QString> TextAfter(QStringView text, qsizetype valueStart)
{
    const qsizetype cr = text.indexOf(kCR, valueStart);
    if (cr < 0)
        return std::nullopt;
    return text.mid(valueStart, cr - valueStart).toString();
}

// The value of the first `key` at or after `from`, read by `read`; nothing when the key is missing.
template <class Reader> auto ValueOf(QStringView text, QStringView key, qsizetype from, Reader read)
{
    const qsizetype at = Find(text, key, from);
    return at < 0 ? decltype(read(text, 0)){} : read(text, at + key.size());
}

void ReadInteger(QStringView text, QStringView key, qsizetype from, int& target, int lowest, int highest)
{
    const std::optional<int> value = ValueOf(text, key, from, IntegerAfter);
    if (value && *value >= lowest && *value <= highest)
        target = *value;
}

void ReadText(QStringView text, QStringView key, qsizetype from, QString& target)
{
    if (std::optional<QString> value = ValueOf(text, key, from, TextAfter))
        target = std::move(*value);
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Two hexadecimal digits at `at`; nothing when they are not both there.
std::optional<int> HexPair(QStringView text, qsizetype at)
{
    if (at < 0 || at + 2 > text.size())
        return std::nullopt;
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return high * 16 + low;
}

void ReadGeneral(QStringView text, PrefsValues& values)
{
    const QStringView header = u"[General]";
    const qsizetype at = Find(text, header, 0);
    if (at < 0)
        return;
    // The window's bounds are on the line right after the header, and only there.
    const qsizetype headerEnd = text.indexOf(kCR, at);
    const qsizetype from = headerEnd < 0 ? at + header.size() : headerEnd + 1;
    if (headerEnd >= 0) {
        const QStringView line = text.mid(from, LineEnd(text, from) - from);
        if (line.contains(u"Position=", Qt::CaseInsensitive)) {
            const QList<QStringView> pieces = line.split(u'\t');
            if (pieces.size() >= 5) {
                const std::optional<int> left = WholeNumber(pieces[1]);
                const std::optional<int> top = WholeNumber(pieces[2]);
                const std::optional<int> width = WholeNumber(pieces[3]);
                const std::optional<int> height = WholeNumber(pieces[4]);
                if (left && top && width && height)
                    values.position = {*left, *top, *width, *height};
            }
        }
    }
    ReadInteger(text, u"Total/Graph Period=", from, values.totalsPeriod, 0, 2);
    int weeks = values.displayWeeks;
    ReadInteger(text, u"# Display Weeks=", from, weeks, 1, 4);
    if (weeks == 1 || weeks == 4)
        values.displayWeeks = weeks;
    ReadInteger(text, u"# Graph Periods=", from, values.graphPeriods, 0, 3);
    ReadInteger(text, u"Graph Type=", from, values.graphType, 0, PrefsFile::kMaxGraphTypeRow);
    ReadInteger(text, u"Graph Sport=", from, values.graphSport, 0, PrefsFile::kMaxGraphSportRow);
}

void ReadColors(QStringView text, PrefsValues& values)
{
    qsizetype from = Find(text, u"[Colors]", 0);
    if (from < 0)
        return;
    // The i-th colour line found goes to row i, whatever number its key carries.
    for (Rgb& color : values.colors) {
        const qsizetype key = Find(text, u"Color #", from);
        if (key < 0)
            return;
        const qsizetype equals = text.indexOf(u'=', key);
        if (equals < 0)
            return;
        // "&h" follows the "=", then red, green and blue as two hexadecimal digits each.
        const std::optional<int> red = HexPair(text, equals + 3);
        const std::optional<int> green = HexPair(text, equals + 5);
        const std::optional<int> blue = HexPair(text, equals + 7);
        if (red && green && blue)
            color = {*red, *green, *blue};
        from = equals + 1;
    }
}

void ReadCalories(QStringView text, PrefsValues& values)
{
    qsizetype from = Find(text, u"[Calories]", 0);
    if (from < 0)
        return;
    const qsizetype afterHeader = from + QStringView(u"[Calories]").size();
    ReadText(text, u"Weight Keyword=", afterHeader, values.weightKeyword);
    ReadText(text, u"Fixed Weight=", afterHeader, values.fixedWeight);
    ReadText(text, u"Weight Units=", afterHeader, values.weightUnits);
    for (int slot = 0; slot < Globals::kCalorieSlots; ++slot) {
        // The whole key, "=" included, so that slot 1 never takes the line of slot 10.
        const QString key = QStringLiteral("Calories #%1=").arg(slot);
        const qsizetype at = Find(text, key, from);
        if (at < 0)
            continue;
        // A calorie slot is a sport name, a TAB and a coefficient; anything else is no slot.
        const std::optional<QString> value = TextAfter(text, at + key.size());
        if (value && value->contains(u'\t'))
            values.calories[slot] = *value;
        from = at + key.size();
    }
}

void ReadFolders(QStringView text, PrefsValues& values)
{
    const qsizetype at = Find(text, u"[Folders]", 0);
    if (at < 0)
        return;
    const qsizetype from = at + QStringView(u"[Folders]").size();
    ReadText(text, u"Pictures=", from, values.pictureFolder);
    ReadText(text, u"Logs=", from, values.logFolder);
    ReadText(text, u"Palm=", from, values.palmFolder);
    ReadText(text, u"Default Log=", from, values.defaultLog);
}

void ReadOther(QStringView text, PrefsValues& values)
{
    const qsizetype at = Find(text, u"[Other]", 0);
    if (at < 0)
        return;
    const std::optional<QString> value = ValueOf(text, u"OS Version=", at + QStringView(u"[Other]").size(), TextAfter);
    if (!value)
        return;
    const double version = Val(*value);
    values.osVersion = std::isfinite(version) && std::fabs(version) < 1e30 ? static_cast<float>(version) : 0.0f;
}

// A text value as written: a CR inside it would end its line early and be read as the next key.
QString OneLine(const QString& text)
{
    QString line = text;
    line.replace(kCR, u' ');
    return line;
}

QString TwoHex(int value)
{
    return QStringLiteral("%1").arg(qBound(0, value, 255), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void PrefsFile::Parse(QStringView text, PrefsValues& values)
{
    // Every search below is for a CR-ended line; a file edited elsewhere may end its lines otherwise.
    QString normalised;
    if (text.contains(u'\n')) {
        normalised = LineEnds::ToCr(text);
        text = normalised;
    }
    ReadGeneral(text, values);
    ReadColors(text, values);
    ReadCalories(text, values);
    ReadFolders(text, values);
    ReadOther(text, values);
}

QByteArray PrefsFile::Serialize(const PrefsValues& values)
{
    QString text;
    text.reserve(2048);
    const auto line = [&text](const QString& content) {
        text += content;
        text += kCR;
    };
    const WindowBounds& p = values.position;
    line(QStringLiteral("[General]"));
    line(QStringLiteral("Position=\t%1\t%2\t%3\t%4").arg(p.left).arg(p.top).arg(p.width).arg(p.height));
    line(QStringLiteral("Total/Graph Period=%1").arg(values.totalsPeriod));
    line(QStringLiteral("# Display Weeks=%1").arg(values.displayWeeks));
    line(QStringLiteral("# Graph Periods=%1").arg(values.graphPeriods));
    line(QStringLiteral("Graph Type=%1").arg(values.graphType));
    line(QStringLiteral("Graph Sport=%1").arg(values.graphSport));
    line(QStringLiteral("[Colors]"));
    for (int i = 0; i < int(values.colors.size()); ++i) {
        const Rgb& c = values.colors[size_t(i)];
        line(QStringLiteral("Color #%1=&h").arg(i) + TwoHex(c.red) + TwoHex(c.green) + TwoHex(c.blue));
    }
    line(QStringLiteral("[Calories]"));
    line(QStringLiteral("Weight Keyword=") + OneLine(values.weightKeyword));
    line(QStringLiteral("Fixed Weight=") + OneLine(values.fixedWeight));
    line(QStringLiteral("Weight Units=") + OneLine(values.weightUnits));
    for (int i = 0; i < int(values.calories.size()); ++i)
        line(QStringLiteral("Calories #%1=").arg(i) + OneLine(values.calories[size_t(i)]));
    line(QStringLiteral("[Folders]"));
    line(QStringLiteral("Default Log=") + OneLine(values.defaultLog));
    line(QStringLiteral("Logs=") + OneLine(values.logFolder));
    line(QStringLiteral("Pictures=") + OneLine(values.pictureFolder));
    line(QStringLiteral("Palm=") + OneLine(values.palmFolder));
    line(QStringLiteral("[Other]"));
    line(QStringLiteral("OS Version=") + NumberText(values.osVersion));
    return text.toUtf8();
}

QString PrefsFile::Decode(const QByteArray& bytes)
{
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = whole.decode(bytes);
    if (!whole.hasError())
        return text;
    text.clear();
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray line = bytes.mid(start, end - start);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(line);
        text += utf8.hasError() ? QString::fromLatin1(line) : decoded;
        if (end < bytes.size())
            text += QChar(bytes[end]);
        start = end + 1;
    }
    return text;
}

PrefsFile::ReadStatus PrefsFile::Read(const QString& path, PrefsValues& values, QString& message)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ReadStatus::Missing;
    const QString name = info.fileName();
    if (!info.isFile()) {
        message = QStringLiteral("\"%1\" is not a file; the preferences were not read.").arg(name);
        return ReadStatus::Refused;
    }
    if (info.size() > kMaxFileBytes) {
        message =
            QStringLiteral("\"%1\" is too large to be a preferences file; the preferences were not read.").arg(name);
        return ReadStatus::Refused;
    }
    // Opened only as a plain file: a name that became a pipe since it was looked at must not hold
    // the start of the program.
    Platform::RegularFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("\"%1\" could not be read (%2); the preferences were not read.")
                      .arg(name, file.errorString());
        return ReadStatus::Refused;
    }
    // Read no more than the limit even if the file grew since it was measured.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        message =
            QStringLiteral("\"%1\" is too large to be a preferences file; the preferences were not read.").arg(name);
        return ReadStatus::Refused;
    }
    Parse(Decode(bytes), values);
    return ReadStatus::Read;
}

bool PrefsFile::Write(const QString& path, const PrefsValues& values, QString& message)
{
    const QByteArray bytes = Serialize(values);
    // Written where a link in its place leads, beside that file, and renamed over it once whole;
    // what a program that ends half way leaves is removed at the next start (RemoveLeftovers).
    Platform::StagedFile file(path, Platform::StagedFile::Links::Follow);
    // A file kept from being written is not replaced either (renaming over it needs no right to it).
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable()) {
        message = QStringLiteral("The preferences could not be saved in \"%1\": Existing file %2 is not writable")
                      .arg(QDir::toNativeSeparators(path), path);
        return false;
    }
    // A file that is there keeps its permissions; a new one gets the usual ones.
    struct stat old
    {
    };
    const bool keep = ::stat(QFile::encodeName(file.FinalPath()).constData(), &old) == 0;
    bool written = file.Open(keep ? 0600 : 0666);
    if (written && keep)
        (void)::fchmod(file.Handle(), old.st_mode & 0777);
    // Commit flushes before it renames: a write the disk cut short never takes the old file's place.
    written = written && file.Device().write(bytes) == bytes.size();
    const QString writeError = written ? QString() : file.Device().errorString();
    if (!written || !file.Commit()) {
        message =
            QStringLiteral("The preferences could not be saved in \"%1\": %2")
                .arg(QDir::toNativeSeparators(path), file.ErrorString().isEmpty() ? writeError : file.ErrorString());
        return false;
    }
    return true;
}

QString PrefsFile::NumberText(float number)
{
    if (!std::isfinite(number))
        return QStringLiteral("0");
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString PrefsFile::UsableFolder(const QString& path)
{
    if (path.isEmpty() || path.contains(kCR) || !QDir::isAbsolutePath(path))
        return {};
    const QFileInfo info(path);
    if (!info.isDir())
        return {};
    return path.endsWith(u'/') ? path : path + u'/';
}

QString PrefsFile::UsableLogFile(const QString& path)
{
    if (path.isEmpty() || path.contains(kCR) || !QDir::isAbsolutePath(path))
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {};
    return path;
}
