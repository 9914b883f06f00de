#pragma once

// A record of the program's handlers that ran, by name ("SaveButton_Action"), in order. The
// window's wiring records every call, so tests can see what building a window or a click ran.

#include <QString>
#include <QStringList>

namespace Platform::HandlerLog {

void Record(const char* handler);
// The handlers that ran since the start or the last Clear, oldest first; the list keeps the
// first 100,000 calls, the counts keep counting.
QStringList Calls();
int Count(const QString& handler);
void Clear();

} // namespace Platform::HandlerLog
