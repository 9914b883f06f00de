/*
 * Keeps the installed views, falling back to one that does nothing.
 */
#include "model/LogViews.h"

namespace {
LogViews g_none;
LogViews* g_installed = nullptr;
} // namespace

LogViews& LogViews::Installed()
{
    return g_installed != nullptr ? *g_installed : g_none;
}

void LogViews::Install(LogViews* views)
{
    g_installed = views;
}
