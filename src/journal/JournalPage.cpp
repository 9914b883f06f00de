/*
 * Turns a log entry's stored fields into the texts the Journal page shows, finds reference runs in
 * route and comment text, and decides where such a reference may lead. It also works out where a
 * picture is placed, which selected entry comes next, and which entry to show after a deletion. No
 * function keeps state between calls; the sport texts read Globals' sport table. Runs from
 * ReferenceRuns are sorted by IsPictureRun or IsPageRun, then resolved through ReferenceFolder and
 * PathInside, or through WebAddress.
 */
#include "journal/JournalPage.h"

#include "model/Globals.h"
#include "model/LogModel.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace Journal {

namespace {

// The bound is inclusive, so row 0 and row kMaxSports are both accepted.
bool ValidSportRow(int row)
{
    return row >= 0 && row <= Globals::kMaxSports;
}

} // namespace

QString AbbreviatedDate(const Date& date)
{
    // Expects DayOfWeek() from 1 for Sunday to 7 and Month() from 1 to 12; DayOfWeek() 3 gives
    // kDays[2], "Tue".
    static const char* const kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1, %2 %3, %4")
        .arg(QLatin1String(kDays[date.DayOfWeek() - 1]), QLatin1String(kMonths[date.Month() - 1]))
        .arg(date.Day())
        .arg(date.Year());
}

QString DateText(const QString& dateField)
{
    if (dateField.isEmpty())
        return {};
    Date date;
    // The stored short form is expanded to a full date string before it is parsed into date.
    LogModel::CustomParseDate(LogModel::ExpandDateString(dateField), date);
    return AbbreviatedDate(date);
}

QString CategoryText(const QString& typeAndSport)
{
    // Only the first character decides the category; the sport letters after it are ignored here.
    return LogModel::GetCategory(typeAndSport.left(1));
}

QString SportText(int sportRow)
{
    return ValidSportRow(sportRow) ? Globals::sport[sportRow][Globals::kSportName] : QString();
}

QString DistanceText(const QString& distanceField, int sportRow)
{
    if (distanceField.isEmpty())
        return {};
    const QString last = distanceField.right(1);
    // A trailing non-digit is taken as the unit code: "5M" for row 1 becomes "5 " plus the
    // expanded "M". Row 0 keeps the field as stored.
    if (!LogModel::IsNumber(last) && sportRow > 0)
        return distanceField.chopped(1) + u' ' + LogModel::ExpandDistanceUnits(last);
    return distanceField;
}

QString PaceText(const QString& paceField, int sportRow)
{
    // Row 0 and any row outside the table return the pace unchanged, with no unit.
    if (sportRow <= 0 || !ValidSportRow(sportRow))
        return paceField;
    QString code = Globals::sport[sportRow][Globals::kSportPaceUnits];
    // The per-100 codes are matched in any letter case; other codes are appended as the table
    // holds them, so "1:45" with "phy" gives "1:45 /100y".
    if (code.compare(QLatin1String("phy"), Qt::CaseInsensitive) == 0)
        code = QStringLiteral("/100y");
    else if (code.compare(QLatin1String("phm"), Qt::CaseInsensitive) == 0)
        code = QStringLiteral("/100m");
    return paceField + u' ' + code;
}

QString PositionText(int index, int numEntries)
{
    // index counts from 0 and is shown from 1: index 11 of 240 gives "12/240".
    return QStringLiteral("%1/%2").arg(index + 1).arg(numEntries);
}

QString PrintedPositionText(int index, int numEntries)
{
    return QStringLiteral("#%1 of %2").arg(index + 1).arg(numEntries);
}

QList<Run> ReferenceRuns(const QString& text)
{
    static const QLatin1String kExtensions[] = {QLatin1String(".htm"), QLatin1String(".jpg"), QLatin1String(".gif")};
    constexpr qsizetype kKinds = qsizetype(std::size(kExtensions));
    const auto opensRun = [](QChar c) { return c == u' ' || c == u'('; };
    const auto closesRun = [](QChar c) { return c == u' ' || c == u')'; };

    // One pass over the text, however many runs it holds: each extension's next place is looked up
    // again only once the search has passed it, and the start of a run is the character after the
    // last blank or "(" met on the way, not found by walking back.
    QList<Run> runs;
    const qsizetype length = text.size();
    // next[k] is extension k's latest known place, or -1 once no more remain.
    qsizetype next[kKinds];
    for (qsizetype k = 0; k < kKinds; ++k)
        next[k] = text.indexOf(kExtensions[k], 0, Qt::CaseInsensitive);
    qsizetype scanned = 0;  // characters before this one have been looked at for an opener
    qsizetype runStart = 0; // just after the last opener before `scanned`
    qsizetype from = 0;
    while (from < length - 1) {
        qsizetype found = -1;
        for (qsizetype k = 0; k < kKinds; ++k) {
            // A place is searched again only when the scan has passed it, so each extension's
            // search moves forward through the text.
            if (next[k] >= 0 && next[k] < from)
                next[k] = text.indexOf(kExtensions[k], from, Qt::CaseInsensitive);
            if (next[k] >= 0 && (found < 0 || next[k] < found))
                found = next[k];
        }
        if (found < 0)
            break;
        // scanned only moves forward, so each character is checked for an opener once over the
        // whole pass.
        for (; scanned < found; ++scanned) {
            if (opensRun(text[scanned]))
                runStart = scanned + 1;
        }
        const qsizetype start = runStart;
        qsizetype end = found;
        // The run grows until the next character is a blank, ")" or the text's end. In "see
        // (a.jpg)." the run starts after "(" at 5 and stops before ")" at 9, giving {5, 5}.
        while (end < length - 1 && !closesRun(text[end + 1]))
            ++end;
        // The next search begins after the run, full stop included.
        from = end + 1;
        // One period closing the run is the sentence's full stop.
        if (text[end] == u'.')
            --end;
        runs.append({int(start), int(end - start + 1)});
    }
    return runs;
}

bool IsPictureRun(const QString& runText)
{
    // Only the last four characters are compared, so ".jpeg" is not a picture run.
    const QString extension = runText.right(4);
    return extension.compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String(".gif"), Qt::CaseInsensitive) == 0;
}

bool IsPageRun(const QString& runText)
{
    return runText.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           runText.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

QString ReferenceFolder(const QString& pictureFolder, const QString& logFilePath)
{
    if (!pictureFolder.isEmpty())
        return pictureFolder.endsWith(u'/') ? pictureFolder : pictureFolder + u'/';
    QString folder = logFilePath;
    // Keeps the log path up to its last '/', so "/logs/run.log" gives "/logs/"; a path with no '/'
    // gives "".
    while (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

bool HasScheme(const QString& runText)
{
    // The syntax is a letter, then letters, digits, '+', '.' or '-', then a colon, so a drive
    // letter such as "C:" also counts as a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(runText).hasMatch();
}

std::optional<QString> PathInside(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || name.isEmpty() || HasScheme(name) || QDir::isAbsolutePath(name))
        return std::nullopt;
    // cleanPath resolves ".." before the prefix test: folder "/pics" with name "../x.jpg" gives
    // "/x.jpg", which lies outside "/pics/", so nothing is returned.
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(base + u'/' + name);
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    if (!path.startsWith(prefix) || path.size() == prefix.size())
        return std::nullopt;
    return path;
}

std::optional<QUrl> WebAddress(const QString& runText)
{
    const QUrl url(runText, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QRect FittedPicture(int width, int height, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0)
        return {};
    // The picture must be strictly smaller both ways: 200x100 on 400x300 is placed at (100, 100)
    // at its own size.
    if (pictureWidth < width && pictureHeight < height)
        return {(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
    // The smaller ratio wins: 800x400 on 400x300 gives a scale of 0.5, so 400x200 drawn at x 0,
    // flush right and at the top.
    const float scale = std::min(static_cast<float>(width) / static_cast<float>(pictureWidth),
                                 static_cast<float>(height) / static_cast<float>(pictureHeight));
    const float scaledWidth = static_cast<float>(pictureWidth) * scale;
    const float scaledHeight = static_cast<float>(pictureHeight) * scale;
    // Whole pixels by rounding, so that a scale just under an exact fraction still fills the width.
    return {int(std::lround(static_cast<float>(width) - scaledWidth)), 0, int(std::lround(scaledWidth)),
            int(std::lround(scaledHeight))};
}

QSize FilledPicture(int boxWidth, int boxHeight, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return {};
    // For a 400x300 box and an 800x400 picture, the ratios are 2 and about 1.33, so the height
    // becomes floor(300*1.33/2) = 200, giving 400x200.
    const float widthRatio = static_cast<float>(pictureWidth) / static_cast<float>(boxWidth);
    const float heightRatio = static_cast<float>(pictureHeight) / static_cast<float>(boxHeight);
    // Whole units, the fraction dropped; equal ratios fill the height.
    if (heightRatio < widthRatio)
        boxHeight = int(std::floor(double(boxHeight) * double(heightRatio) / double(widthRatio)));
    else
        boxWidth = int(std::floor(double(boxWidth) * double(widthRatio) / double(heightRatio)));
    return {boxWidth, boxHeight};
}

std::optional<int> StepSelection(const QList<bool>& selected, int numEntries, int from, int direction)
{
    // Entries past either numEntries or the list's size are never returned.
    const int last = std::min<int>(numEntries, int(selected.size())) - 1;
    int i = from;
    if (direction > 0) {
        while (i < last) {
            ++i;
            if (i >= 0 && selected[i])
                return i;
        }
    } else {
        while (i > 0) {
            --i;
            // The guard skips indexes above last, which occur when from starts beyond the list.
            if (i <= last && selected[i])
                return i;
        }
    }
    return std::nullopt;
}

int EntryAfterDelete(int deleted, int numEntries)
{
    // Deleting entry 5 shows 4; deleting entry 0 shows the new first entry, or -1 when none
    // remain.
    if (deleted > 0)
        return deleted - 1;
    return numEntries > 0 ? 0 : -1;
}

} // namespace Journal
