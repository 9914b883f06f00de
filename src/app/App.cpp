#include "app/App.h"

#include "handheld/MergedCopies.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace {
App* g_app = nullptr;
}

App* App::Instance()
{
    return g_app;
}

App::App() : replaced(g_app)
{
    g_app = this;
    SetMenuBarTarget(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (g_app != this)
                return;
            if (state == Qt::ApplicationActive)
                Activate();
            else
                Deactivate();
        });
        gui->installEventFilter(this);
    }
}

App::~App()
{
    if (g_app == this) {
        g_app = replaced;
        SetMenuBarTarget(replaced);
    }
    // The program ends: the copies of uploads it held are left for the next start, as any end leaves
    // them.
    MergedCopies::LetGoAll();
}

QMenuBar* App::MenuBar() const
{
    return menuBar;
}

void App::SetMenuBar(QMenuBar* bar)
{
    menuBar = bar;
}

void App::_AddMenuHandler(const QString& itemName, MenuHandler handler)
{
    bindings.insert(itemName, Binding{handler, nullptr});
}

void App::_AddMenuHandler(const QString& itemName, IndexedMenuHandler handler)
{
    bindings.insert(itemName, Binding{nullptr, handler});
}

bool App::HasMenuHandler(const QString& itemName) const
{
    return bindings.contains(itemName);
}

bool App::MenuItemChosen(QAction* item)
{
    if (item == nullptr)
        return false;
    const auto found = bindings.constFind(item->objectName());
    if (found == bindings.constEnd())
        return false;
    if (found->indexed != nullptr)
        return (this->*(found->indexed))(MenuItemIndex(item));
    return (this->*(found->plain))();
}

void App::Quit(int exitStatus)
{
    quitting = true;
    KOVX::appQuitting = true;
    QApplication::closeAllWindows();
    // A window that refused to close keeps the application running, as it does for the user.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool refused = std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
    });
    if (refused) {
        quitting = false;
        KOVX::appQuitting = false;
        return;
    }
    // The log in memory goes unsaved, if it was not saved: the copies of uploads in it wait for the
    // next start.
    MergedCopies::LeftTheLog();
    QCoreApplication::exit(exitStatus);
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    // A menu's shortcut is matched only after the focused widget had its chance to claim the key, and
    // only against enabled items: the menu-enabling event runs first, as it does before a menu opens.
    if (event->type() == QEvent::ShortcutOverride && g_app == this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers().testFlag(Qt::ControlModifier))
            EnableMenuItems();
    }
    return QObject::eventFilter(watched, event);
}

namespace {
QAction* ApplicationItem(const QString& name)
{
    App* app = App::Instance();
    return MenuItemNamed(app != nullptr && app->MenuBar() != nullptr ? app->MenuBar() : MenuBar1(), name);
}
} // namespace

QAction* FileSave()
{
    return ApplicationItem(QStringLiteral("FileSave"));
}

QAction* RevertMenu()
{
    return ApplicationItem(QStringLiteral("RevertMenu"));
}

QAction* PrintMenu()
{
    return ApplicationItem(QStringLiteral("PrintMenu"));
}

QAction* ShowSelectedMenu()
{
    return ApplicationItem(QStringLiteral("ShowSelectedMenu"));
}

QAction* HighlightSelectedMenu()
{
    return ApplicationItem(QStringLiteral("HighlightSelectedMenu"));
}
