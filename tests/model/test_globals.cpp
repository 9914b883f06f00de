#include "model/Globals.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool NearNow(const Date& date)
{
    return std::llabs(date.TotalSeconds() - Date().TotalSeconds()) < 3600;
}

// The values the variables hold when the program starts are the ones Reset gives: the graph's two
// dates are the current date and time. The check runs in a fresh process, before anything reset them.
TEST(GlobalsDeathTest, GraphDatesStartAsNow)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(NearNow(Globals::graphDate) && NearNow(Globals::maximumGraphDate) ? 0 : 1),
                testing::ExitedWithCode(0), "");
    Globals::Reset();
    EXPECT_TRUE(NearNow(Globals::graphDate));
    EXPECT_TRUE(NearNow(Globals::maximumGraphDate));
}

} // namespace
