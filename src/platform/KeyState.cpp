#include "platform/KeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace Platform {

namespace {

bool IsDeleteKey(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

class KeyWatch : public QObject
{
public:
    using QObject::QObject;
    QSet<int> held;
    QList<QPointer<QWidget>> deleteKeyOwners;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            held.insert(static_cast<QKeyEvent*>(event)->key());
            return HeldForPopup(watched, event);
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                held.remove(key->key());
            return HeldForPopup(watched, event);
        }
        case QEvent::ShortcutOverride:
            // Taken as a plain key, so that no shortcut takes it before its press is held.
            if (HeldForPopup(watched, event)) {
                event->accept();
                return true;
            }
            return false;
        case QEvent::ApplicationDeactivate:
            held.clear();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A Delete key bound for a control of a window in which a popup that owns the Delete keys is
    // shown. This filter was installed first, so it runs after every other application filter:
    // the key is counted as held whatever those do, and stopped here before any control sees it.
    bool HeldForPopup(QObject* watched, QEvent* event) const
    {
        if (!IsDeleteKey(static_cast<QKeyEvent*>(event)->key()))
            return false;
        const auto* target = qobject_cast<const QWidget*>(watched);
        if (target == nullptr)
            return false;
        for (const QPointer<QWidget>& popup : deleteKeyOwners) {
            if (popup != nullptr && popup->isVisible() && popup->window() == target->window())
                return true;
        }
        return false;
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

void HoldDeleteKeysFor(QWidget* popup)
{
    InstallKeyWatch();
    if (g_watch == nullptr || popup == nullptr)
        return;
    g_watch->deleteKeyOwners.removeAll(QPointer<QWidget>());
    if (!g_watch->deleteKeyOwners.contains(popup))
        g_watch->deleteKeyOwners.append(popup);
}

} // namespace Platform
