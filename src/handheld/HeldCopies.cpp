/*
 * Keeps one process-wide list of held copies, each an id with its open descriptor and whether its
 * entries are in the log in memory; every function finds an entry by a linear search on its id,
 * and a descriptor is closed when its entry is replaced or let go.
 */
#include "handheld/HeldCopies.h"

#include <QList>

#include <unistd.h>

namespace {

struct Held
{
    QString id;
    int fd = -1;
    bool inLog = false;
};

QList<Held>& Copies()
{
    // Built on first use, so it does not depend on the order in which statics are initialized.
    static QList<Held> held;
    return held;
}

Held* Find(const QString& id)
{
    for (Held& held : Copies()) {
        if (held.id == id)
            return &held;
    }
    return nullptr;
}

} // namespace

bool HeldCopies::Holds(const QString& id)
{
    return Find(id) != nullptr;
}

int HeldCopies::Handle(const QString& id)
{
    const Held* held = Find(id);
    return held == nullptr ? -1 : held->fd;
}

void HeldCopies::Hold(const QString& id, int fd)
{
    // Holding an id again closes the old descriptor and clears its in-log mark, so each id stays
    // in the list once.
    if (Held* old = Find(id)) {
        ::close(old->fd);
        old->fd = fd;
        old->inLog = false;
        return;
    }
    Copies().append({id, fd, false});
}

void HeldCopies::LetGo(const QString& id)
{
    if (const Held* held = Find(id))
        ::close(held->fd);
    Copies().removeIf([&id](const Held& h) { return h.id == id; });
}

void HeldCopies::LetGoAll()
{
    for (const Held& held : Copies())
        ::close(held.fd);
    Copies().clear();
}

QStringList HeldCopies::All()
{
    QStringList ids;
    for (const Held& held : Copies())
        ids.append(held.id);
    return ids;
}

QStringList HeldCopies::InLog()
{
    QStringList ids;
    for (const Held& held : Copies()) {
        if (held.inLog)
            ids.append(held.id);
    }
    return ids;
}

void HeldCopies::SetInLog(const QString& id, bool inLog)
{
    if (Held* held = Find(id))
        held->inLog = inLog;
}
