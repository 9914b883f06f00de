#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace Platform {

// The wait cursor while a long operation holds the interface (reading, merging, refilling a long
// list, a network request); the standard pointer again however the operation ends. Without a GUI
// application (tests of the core) it does nothing.
class WaitCursor
{
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            shown_ = true;
        }
    }
    ~WaitCursor()
    {
        if (shown_)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_ = false;
};

} // namespace Platform
