#pragma once

// The copies of the handheld's uploads that this program holds: each open, locked, for as long as the
// program runs or until a saved log holds its entries, so that a second copy of the program leaves it
// alone. The system lets go of the locks when the program ends, however it ends. Only the window's
// thread touches them.

#include <QString>
#include <QStringList>

struct HeldCopies
{
    // Whether this program holds the copy `id`.
    static bool Holds(const QString& id);
    // The copy's descriptor, open and locked; -1 when it is not held.
    static int Handle(const QString& id);
    // Holds the copy `id` open at `fd` (locked), in place of any descriptor held for it before.
    static void Hold(const QString& id, int fd);
    // Lets go of the copy.
    static void LetGo(const QString& id);
    // Lets go of every copy held, as a program that ends does.
    static void LetGoAll();

    // Every copy held, in the order this program came to hold them.
    static QStringList All();
    // The copies held whose entries are in the log in memory.
    static QStringList InLog();
    static void SetInLog(const QString& id, bool inLog);
};
