#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/TextValue.h"

#include <QStringView>
#include <cmath>

// Distance units, paces and the sport and category lookups. Every unknown code, word, letter or
// row gives a neutral answer (0 miles, a pace of 0, row 0, an empty text) instead of failing.

namespace {

bool SameText(QStringView a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// Units per mile of a distance unit code, 0 for a code that is no unit. "M", "m" and "f" count only
// in that case; "K" and "Y" in either.
double LogModel::UnitsPerMile(QStringView unitCode)
{
    if (unitCode.size() != 1)
        return 0;
    switch (unitCode.front().unicode()) {
    case u'M':
        return 1;
    case u'K':
    case u'k':
        return 1.609344;
    case u'Y':
    case u'y':
        return 1760;
    case u'm':
        return 1609.344;
    case u'f':
        return 5280;
    default:
        return 0;
    }
}

QString LogModel::ExpandDistanceUnits(const QString& unitCode)
{
    if (unitCode.size() == 1) {
        switch (unitCode.front().unicode()) {
        case u'M':
            return QStringLiteral("miles");
        case u'K':
        case u'k':
            return QStringLiteral("km");
        case u'Y':
        case u'y':
            return QStringLiteral("yards");
        case u'm':
            return QStringLiteral("meters");
        case u'f':
            return QStringLiteral("feet");
        case u' ':
            return QStringLiteral("units/none");
        default:
            break;
        }
    }
    return unitCode;
}

QString LogModel::DistanceUnits(const QString& unitWord)
{
    if (SameText(unitWord, QLatin1String("miles")))
        return QStringLiteral("M");
    if (SameText(unitWord, QLatin1String("km")))
        return QStringLiteral("K");
    if (SameText(unitWord, QLatin1String("meters")))
        return QStringLiteral("m");
    if (SameText(unitWord, QLatin1String("yards")))
        return QStringLiteral("Y");
    if (SameText(unitWord, QLatin1String("feet")))
        return QStringLiteral("f");
    return {};
}

float LogModel::GetMiles(float amount, const QString& unitCode)
{
    const double perMile = UnitsPerMile(unitCode);
    return perMile == 0 ? 0.0f : static_cast<float>(amount / perMile);
}

float LogModel::GetStdDistance(float inMiles, const QString& unitCode)
{
    // A unit the log does not know (the blank of a sport without distance) has no distance at all:
    // multiplying by nothing would give -0 for a negative distance and NaN for an endless one.
    const double perMile = UnitsPerMile(unitCode);
    return perMile == 0 ? 0.0f : static_cast<float>(inMiles * perMile);
}

float LogModel::GetPace(float minutes, float amount, const QString& unitCode, const QString& paceCode)
{
    // No distance, no time or a distance in no known unit has no pace and no speed; dividing
    // anyway would put an infinite speed into the lists and totals.
    if (amount == 0 || minutes == 0)
        return 0;
    const float miles = GetMiles(amount, unitCode);
    if (miles == 0)
        return 0;
    const auto perMile = static_cast<float>(double(minutes) / miles);
    if (perMile == 0 || !std::isfinite(perMile))
        return 0;

    double pace = 0;
    if (SameText(paceCode, QLatin1String("mpm")))
        pace = perMile;
    else if (SameText(paceCode, QLatin1String("mpk")))
        pace = perMile / 1.609344;
    else if (SameText(paceCode, QLatin1String("mph")))
        pace = 60 / double(perMile);
    else if (SameText(paceCode, QLatin1String("kph")))
        pace = 96.56064 / perMile;
    else if (SameText(paceCode, QLatin1String("phy")))
        pace = perMile / 17.6;
    else if (SameText(paceCode, QLatin1String("phm")))
        pace = perMile / 16.09344;
    const auto result = static_cast<float>(pace);
    return std::isfinite(result) ? result : 0.0f;
}

void LogModel::ConvertToStdDistance(QString& distanceText, int sportRow, bool milesForM)
{
    if (distanceText.isEmpty())
        return;
    if (distanceText.front() == u'~')
        distanceText.remove(0, 1);
    if (distanceText.isEmpty() || IsNumber(distanceText.right(1)))
        return;

    QChar letter = distanceText.back();
    if (milesForM) {
        // In the selection form "m" means miles, as a runner types it.
        if (letter == u'm' || letter == u'M')
            letter = u'M';
        else if (letter == u'k' || letter == u'K')
            letter = u'K';
    }
    const double value = Val(QStringView(distanceText).chopped(1));
    const QString sportUnit = sportRow >= 0 && sportRow <= Globals::kMaxSports
                                  ? Globals::sport[sportRow][Globals::kSportDistanceUnits]
                                  : QString();
    const float miles = GetMiles(static_cast<float>(value), QString(letter));
    distanceText = RealNumberString(GetStdDistance(miles, sportUnit), 2);
}

int LogModel::GetSportIndex(const QString& typeAndSport)
{
    const QStringView letter = typeAndSport.size() >= 2 ? QStringView(typeAndSport).right(1) : QStringView(u" ");
    const int last = Globals::LastSportRow();
    for (int row = 0; row <= last; ++row) {
        if (letter.compare(Globals::sport[row][Globals::kSportAbbreviation], Qt::CaseInsensitive) == 0)
            return row;
    }
    return 0;
}

QString LogModel::GetSportLetter(const QString& typeAndSport)
{
    return typeAndSport.size() >= 2 ? typeAndSport.right(1) : QStringLiteral(" ");
}

QString LogModel::GetCategory(const QString& letter)
{
    if (SameText(letter, QLatin1String("T")))
        return QStringLiteral("Training");
    if (SameText(letter, QLatin1String("I")))
        return QStringLiteral("Intervals");
    if (SameText(letter, QLatin1String("R")))
        return QStringLiteral("Race");
    return {};
}

int LogModel::GetSportIndexFromName(const QString& sportName)
{
    const int last = Globals::LastSportRow();
    for (int row = 0; row <= last; ++row) {
        if (sportName.compare(Globals::sport[row][Globals::kSportName], Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

bool LogModel::Multisport(int sportRow)
{
    if (sportRow < 0 || sportRow > Globals::kMaxSports)
        return false;
    const QString& name = Globals::sport[sportRow][Globals::kSportName];
    return (name.size() >= 7 && name.endsWith(QLatin1String("athlon"), Qt::CaseInsensitive)) ||
           (name.size() >= 6 && name.endsWith(QLatin1String("atlon"), Qt::CaseInsensitive));
}

bool LogModel::IsSpeedPace(QStringView paceCode)
{
    return paceCode.compare(QLatin1String("mph"), Qt::CaseInsensitive) == 0 ||
           paceCode.compare(QLatin1String("kph"), Qt::CaseInsensitive) == 0;
}

bool LogModel::IsTimePace(QStringView paceCode)
{
    for (const char* code : {"mpm", "mpk", "phy", "phm"}) {
        if (paceCode.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
