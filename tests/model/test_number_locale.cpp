// Numbers in the log and in typed fields use "." as the decimal point in every locale. This
// executable runs under de_DE.UTF-8 (see tests/support/TestMainCore.cpp), where the C library's
// decimal point is ",".

#include "model/Globals.h"
#include "model/LogModel.h"
#include "model/TextValue.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

TEST(NumberLocale, CommaDecimalLocaleIsActive)
{
    // Otherwise every other test here would prove nothing about locales.
    const char* name = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "de_DE.UTF-8");
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(std::strtod("6.2", nullptr), 6.0) << "the C library reads numbers by the locale here";
}

TEST(NumberLocale, NumbersReadWithADecimalPoint)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"6.2", 6.2},        {"10.5", 10.5},  {" -3.25", -3.25}, {"+7.5x", 7.5},   {".5", 0.5},
        {"5.", 5.0},         {"6,2", 6.0},    {"1.5e3", 1500.0}, {"2E-2", 0.02},   {"abc", 0.0},
        {"1e999", HUGE_VAL}, {"1e-999", 0.0}, {"", 0.0},         {"007.25", 7.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(NumberLocale, SinglePrecisionValuesStayDefinedForHugeNumbers)
{
    // A value written as 1e300 in a hand-edited log is beyond single precision: it reads as endless
    // with its sign, never through an undefined conversion.
    EXPECT_FLOAT_EQ(FloatVal(u"6.2"), 6.2F);
    EXPECT_EQ(FloatVal(u"1e300"), HUGE_VALF);
    EXPECT_EQ(FloatVal(u"-1e300"), -HUGE_VALF);
    EXPECT_EQ(FloatVal(u"x"), 0.0F);
}

TEST(NumberLocale, DistancesTimesAndPacesKeepTheirDecimals)
{
    Globals::Reset();
    Globals::sport[1] = {QStringLiteral("Running"), QStringLiteral("R"), QStringLiteral("M"), QStringLiteral("mpm"),
                         QStringLiteral("0")};
    Globals::numSports = 1;
    QString distance = QStringLiteral("10.5K");
    LogModel::ConvertToStdDistance(distance, 1, false);
    EXPECT_EQ(distance, QStringLiteral("6.52"));

    float minutes = 0;
    EXPECT_EQ(LogModel::ReformatTime(QStringLiteral("5:12.5"), minutes), QStringLiteral("5:12.5"));
    EXPECT_NEAR(minutes, 5.2083, 1e-3);
    EXPECT_EQ(LogModel::RealNumberString(6.25f, 2), QStringLiteral("6.25"));
    EXPECT_EQ(LogModel::RealNumberString(12.5f, 1), QStringLiteral("12.5"));
    Globals::Reset();
}

} // namespace
