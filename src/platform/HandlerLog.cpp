/*
 * Keeps the spy that the header's Record reports into. Install creates a fresh spy and publishes
 * its address in Detail::installed, which every query reads. Uninstall clears that pointer before
 * freeing the spy, so a report never reaches a deleted one.
 */
#include "platform/HandlerLog.h"

#include <QHash>
#include <memory>

namespace Platform::HandlerLog {

struct Spy
{
    QStringList calls;
    QHash<QString, int> counts;
};

namespace {

// Past this many entries the call list stops growing, while the counts still rise for every call.
constexpr qsizetype kKeptCalls = 100000;

std::unique_ptr<Spy>& Owned()
{
    static std::unique_ptr<Spy> spy;
    return spy;
}

} // namespace

void Detail::Record(Spy& spy, const char* handler)
{
    const QString name = QString::fromLatin1(handler);
    if (spy.calls.size() < kKeptCalls)
        spy.calls.append(name);
    ++spy.counts[name];
}

void Install()
{
    Owned() = std::make_unique<Spy>();
    Detail::installed = Owned().get();
}

void Uninstall()
{
    Detail::installed = nullptr;
    Owned().reset();
}

bool Installed()
{
    return Detail::installed != nullptr;
}

QStringList Calls()
{
    return Detail::installed != nullptr ? Detail::installed->calls : QStringList();
}

int Count(const QString& handler)
{
    return Detail::installed != nullptr ? Detail::installed->counts.value(handler, 0) : 0;
}

void Clear()
{
    if (Detail::installed != nullptr) {
        Detail::installed->calls.clear();
        Detail::installed->counts.clear();
    }
}

} // namespace Platform::HandlerLog
