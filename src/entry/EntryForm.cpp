#include "entry/EntryForm.h"

#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/TextValue.h"

#include <cmath>

namespace EntryForm {

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool SameText(const QString& a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool PerUnit(const QString& paceCode)
{
    return SameText(paceCode, QLatin1String("mpm")) || SameText(paceCode, QLatin1String("mpk"));
}

// The minutes of a time text; 0 for a text the time reader cannot read.
double Minutes(const QString& timeText)
{
    float minutes = 0;
    LogModel::ReformatTime(timeText, minutes);
    return minutes;
}

// The number at the start of a distance or speed text, a leading "~" dropped.
double Number(const QString& text)
{
    QStringView view(text);
    if (view.startsWith(u'~'))
        view = view.mid(1);
    return Val(view);
}

// The minutes of a pace text, a leading "~" dropped.
double PaceMinutes(const QString& paceText)
{
    return Minutes(paceText.startsWith(u'~') ? paceText.mid(1) : paceText);
}

QString SportColumn(int row, int column)
{
    return row >= 0 && row <= Globals::kMaxSports ? Globals::sport[row][column] : QString();
}

bool Finite(double value)
{
    return std::isfinite(static_cast<float>(value));
}

} // namespace

OneLine KeepOnOneLine(const QString& text, int caret)
{
    OneLine result{text, qBound(0, caret, int(text.size())), false};
    while (!result.text.isEmpty() && IsLineBreak(result.text.back())) {
        if (result.caret == result.text.size())
            --result.caret;
        result.text.chop(1);
        result.changed = true;
    }
    for (QChar& c : result.text) {
        if (c == u'\t' || IsLineBreak(c)) {
            c = u' ';
            result.changed = true;
        }
    }
    result.caret = qMin(result.caret, int(result.text.size()));
    return result;
}

QString EntryDateText(const Date& now, int daysBack)
{
    Date day = now;
    day.SetTotalSeconds(now.TotalSeconds() - int64_t(daysBack) * 86400);
    return LogModel::ShortDate(day, true);
}

QStringList DateChoiceRows(const Date& now)
{
    QStringList rows;
    Date day = now;
    for (int k = 0; k < 8; ++k) {
        day.SetTotalSeconds(now.TotalSeconds() - int64_t(k) * 86400);
        const QString shortDate = LogModel::ShortDate(day, false);
        if (k == 0) {
            rows << QStringLiteral("Today (") + shortDate + u')';
        } else if (k == 1) {
            rows << QStringLiteral("Yesterday (") + shortDate + u')';
        } else {
            // The weekday is the long date up to its first comma; without a comma the whole long
            // date stands in its place.
            const QString longDate = day.LongDate();
            const qsizetype comma = longDate.indexOf(u',');
            rows << (comma >= 0 ? longDate.left(comma) : longDate) + QStringLiteral(" (") + shortDate + u')';
        }
    }
    return rows;
}

void RebuildCalorieCoefficients()
{
    const int last = qBound(0, Globals::numSports, Globals::kMaxSports);
    for (int i = 1; i <= last; ++i) {
        QString& coefficient = Globals::sport[i][Globals::kSportCalorieCoefficient];
        coefficient = QStringLiteral("3/hr");
        for (int j = 1; j < Globals::kCalorieSlots; ++j) {
            const QString& slot = Globals::calories[j];
            if (slot.size() <= 1)
                continue;
            const QStringList parts = slot.split(u'\t');
            // A slot without a TAB can only come from a hand-edited preferences file; it names no
            // coefficient and is passed over.
            if (parts.size() < 2)
                continue;
            if (parts[0].compare(Globals::sport[i][Globals::kSportName], Qt::CaseInsensitive) == 0) {
                coefficient = parts[1];
                break;
            }
        }
    }
}

std::optional<QString> CompletedPace(const QString& timeText, const QString& distanceText, const QString& unitsWord,
                                     const QString& paceCode)
{
    const double minutes = Minutes(timeText);
    const double distance = Number(distanceText);
    const float miles = LogModel::GetMiles(static_cast<float>(distance), LogModel::DistanceUnits(unitsWord));
    // No distance (or one in no known unit) has no pace, and no time has no speed.
    if (miles == 0 || (LogModel::IsSpeedPace(paceCode) && minutes == 0))
        return std::nullopt;
    const float pace = LogModel::GetPace(static_cast<float>(minutes), static_cast<float>(distance),
                                         LogModel::DistanceUnits(unitsWord), paceCode);
    return LogModel::IsTimePace(paceCode) ? LogModel::MakeTimeString(pace) : LogModel::RealNumberString(pace, 1);
}

std::optional<QString> CompletedTime(const QString& distanceText, const QString& unitsWord, const QString& sportUnit,
                                     const QString& paceText, const QString& paceCode)
{
    const float miles =
        LogModel::GetMiles(static_cast<float>(Number(distanceText)), LogModel::DistanceUnits(unitsWord));
    const double distance = LogModel::GetStdDistance(miles, sportUnit);
    double minutes = 0;
    if (LogModel::IsSpeedPace(paceCode)) {
        const double speed = Number(paceText);
        if (speed == 0)
            return std::nullopt;
        minutes = distance * 60 / speed;
    } else if (PerUnit(paceCode)) {
        minutes = PaceMinutes(paceText) * distance;
    } else {
        minutes = PaceMinutes(paceText) * distance / 100;
    }
    if (!Finite(minutes))
        return std::nullopt;
    return QStringLiteral("~") + LogModel::MakeTimeString(static_cast<float>(minutes));
}

std::optional<QString> CompletedDistance(const QString& timeText, const QString& paceText, const QString& paceCode)
{
    const double minutes = Minutes(timeText);
    double distance = 0;
    int decimals = 1;
    if (LogModel::IsSpeedPace(paceCode)) {
        distance = Number(paceText) * minutes / 60;
    } else {
        const double pace = PaceMinutes(paceText);
        if (pace == 0)
            return std::nullopt;
        if (PerUnit(paceCode)) {
            distance = minutes / pace;
        } else {
            distance = minutes / pace * 100;
            decimals = 0;
        }
    }
    if (!Finite(distance))
        return std::nullopt;
    return QStringLiteral("~") + LogModel::RealNumberString(static_cast<float>(distance), decimals);
}

std::optional<QString> DistanceInSportUnit(const QString& distance, int sportRow)
{
    const QString sportUnit = SportColumn(sportRow, Globals::kSportDistanceUnits);
    QString converted = distance.startsWith(u'~') ? distance.mid(1) : distance;
    const bool hasUnit = !converted.isEmpty() && !LogModel::IsNumber(converted.right(1));
    // A sport without a distance unit has nothing to convert into.
    if (hasUnit && LogModel::GetStdDistance(1, sportUnit) == 0)
        return std::nullopt;
    LogModel::ConvertToStdDistance(converted, sportRow, false);
    return converted;
}

QString PackDistance(const QString& distanceText, const QString& unitsWord, int sportRow, int distConvert)
{
    if (distanceText.isEmpty())
        return {};
    const QString withUnit = distanceText + LogModel::DistanceUnits(unitsWord);
    if (distConvert != 2)
        return withUnit;
    // A distance given with a unit that the sport cannot take is kept as typed rather than
    // turned into 0.
    const std::optional<QString> converted = DistanceInSportUnit(withUnit, sportRow);
    return converted ? *converted + SportColumn(sportRow, Globals::kSportDistanceUnits) : withUnit;
}

namespace {

// A field's text with every TAB and line break made a blank: whatever reached a field, it cannot
// split the record or start a new line of the log.
QString Field(QString text)
{
    for (QChar& c : text) {
        if (c == u'\t' || IsLineBreak(c))
            c = u' ';
    }
    return text;
}

} // namespace

QString PackEntry(const FormValues& form, int distConvert)
{
    QString abbreviation = SportColumn(form.sportRow, Globals::kSportAbbreviation);
    if (form.sportRow <= 0 || abbreviation.isEmpty())
        abbreviation = QStringLiteral(" ");
    const QChar tab(u'\t');
    return Field(form.date) + tab + form.category + abbreviation + tab +
           Field(PackDistance(form.distance, form.unitsWord, form.sportRow, distConvert)) + tab + Field(form.time) +
           tab + Field(form.pace) + tab + Field(form.route) + tab + Field(form.comment);
}

} // namespace EntryForm
