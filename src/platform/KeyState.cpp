#include "platform/KeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>

namespace Platform {

namespace {

class KeyWatch : public QObject
{
public:
    using QObject::QObject;
    QSet<int> held;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            held.insert(static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                held.remove(key->key());
            break;
        }
        case QEvent::ApplicationDeactivate:
            held.clear();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

KeyWatch* g_watch = nullptr;

void InstallKeyWatch()
{
    if (g_watch != nullptr || QCoreApplication::instance() == nullptr)
        return;
    g_watch = new KeyWatch(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_watch);
    QObject::connect(g_watch, &QObject::destroyed, [] { g_watch = nullptr; });
}

} // namespace

// The watch starts with the application, so a key held before the first question is known.
Q_COREAPP_STARTUP_FUNCTION(InstallKeyWatch)

bool KeyIsDown(int qtKey)
{
    InstallKeyWatch();
    return g_watch != nullptr && g_watch->held.contains(qtKey);
}

bool DeleteKeyIsDown()
{
    return KeyIsDown(Qt::Key_Backspace) || KeyIsDown(Qt::Key_Delete);
}

} // namespace Platform
