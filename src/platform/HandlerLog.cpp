#include "platform/HandlerLog.h"

#include <QHash>

namespace Platform::HandlerLog {

namespace {

constexpr qsizetype kKeptCalls = 100000;

struct Log
{
    QStringList calls;
    QHash<QString, int> counts;
};

Log& TheLog()
{
    static Log log;
    return log;
}

} // namespace

void Record(const char* handler)
{
    Log& log = TheLog();
    const QString name = QString::fromLatin1(handler);
    if (log.calls.size() < kKeptCalls)
        log.calls.append(name);
    ++log.counts[name];
}

QStringList Calls()
{
    return TheLog().calls;
}

int Count(const QString& handler)
{
    return TheLog().counts.value(handler, 0);
}

void Clear()
{
    TheLog().calls.clear();
    TheLog().counts.clear();
}

} // namespace Platform::HandlerLog
