#pragma once

// A spy on the program's handlers: the name of each handler that ran ("SaveButton_Action"), in
// order. The window's wiring reports every call here, and tests install the spy to see what
// building a window or a click ran. Without a spy installed (the program) a report is one test of a
// pointer and builds nothing.

#include <QString>
#include <QStringList>

namespace Platform::HandlerLog {

struct Spy;

namespace Detail {
inline Spy* installed = nullptr;
void Record(Spy& spy, const char* handler);
} // namespace Detail

inline void Record(const char* handler)
{
    if (Detail::installed != nullptr)
        Detail::Record(*Detail::installed, handler);
}

// Installs the spy (empty) or takes it away again; tests do this, the program never does.
void Install();
void Uninstall();
bool Installed();

// The handlers that ran since the spy was installed or last cleared, oldest first; the list keeps
// the first 100,000 calls, the counts keep counting. Empty without a spy.
QStringList Calls();
int Count(const QString& handler);
void Clear();

} // namespace Platform::HandlerLog
