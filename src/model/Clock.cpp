/*
 * Returns the time fixed by SetNow when one is set, otherwise the system clock.
 */
#include "model/Clock.h"

namespace {
std::optional<QDateTime> g_fixed;
}

QDateTime Clock::Now()
{
    return g_fixed ? *g_fixed : QDateTime::currentDateTime();
}

void Clock::SetNow(std::optional<QDateTime> fixed)
{
    g_fixed = std::move(fixed);
}
