#include "mainwindow/MenuBar1.h"

#include "platform/EditField.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <vector>

namespace {

constexpr const char* kIndexProperty = "menuItemIndex";

struct ItemDesign
{
    const char* name;
    const char* text; // "-" makes a separator
    const char* shortcut = "";
    int index = -1;
};

struct MenuDesign
{
    const char* name;
    const char* text;
    std::vector<ItemDesign> items;
};

// The bar as it is built, menu by menu and item by item, with Linux's Ctrl shortcuts. Every menu
// opens with Alt and its underlined letter, as the desktop's menus do; the '&' marks that letter
// and is not shown.
const std::vector<MenuDesign>& Design()
{
    static const std::vector<MenuDesign> design = {
        {"FileMenu",
         "&File",
         {
             {"NewMenu", "New"},
             {"FileOpen", "Open", "Ctrl+O"},
             {"MergeMenu", "Merge"},
             {"UntitledSeparator1", "-"},
             {"FileSave", "Save", "Ctrl+S"},
             {"SaveAsMenu", "Save Selected As..."},
             {"RevertMenu", "Revert to Saved"},
             {"UntitledSeparator2", "-"},
             {"PageSetupMenu", "Page Setup"},
             {"PrintMenu", "Print Log", "Ctrl+P"},
             {"UntitledSeparator0", "-"},
             {"FileQuit", "&Quit", "Ctrl+Q"},
             {"QuitNoSaveMenu", "Quit without Saving"},
         }},
        {"EditMenu",
         "&Edit",
         {
             {"EditUndo", "&Undo", "Ctrl+Z"},
             {"UntitledMenu1", "-"},
             {"EditCut", "Cu&t", "Ctrl+X"},
             {"EditCopy", "&Copy", "Ctrl+C"},
             {"EditPaste", "&Paste", "Ctrl+V"},
             {"EditClear", "&Delete"},
             {"UntitledMenu0", "-"},
             {"EditSelectAll", "Select &All", "Ctrl+A"},
         }},
        {"SelectMenu",
         "&Select",
         {
             {"SelectAll", "All"},
             {"SelectRaces", "Races Only"},
             {"CriteriaMenu", "By Criteria"},
             {"UntitledSeparator", "-"},
             {"ShowSelectedMenu", "Show Selected Only"},
             {"HighlightSelectedMenu", "Show All, Highlight Selected"},
         }},
        {"ConfigureMenu",
         "&Configure",
         {
             {"SportsMenu", "Sports"},
             {"PrefsMenu", "User Preferences"},
             {"CaloriesMenu", "Calorie Calculations"},
             {"UntitledSeparator3", "-"},
             {"DefaultLogMenu", "Make Default Log"},
             {"LogFolderMenu", "Select Log Folder"},
             {"PictFolderMenu", "Select Picture Folder"},
             {"PalmFolderMenu", "Select Palm/iPhone Folder"},
         }},
        {"HelpMenu",
         "&Help",
         {
             {"VersionMenu", "Check latest version #"},
             {"UpdateMenu", "Download updates", "", 1001},
             {"FeedbackMenu", "Send Feedback"},
             {"AboutMenu", "About..."},
         }},
    };
    return design;
}

// "Delete" removes the selection only, never the character after the caret.
void DeleteSelection(QLineEdit* line)
{
    if (line->hasSelectedText())
        line->del();
}

template <typename TextField> void DeleteSelection(TextField* text)
{
    text->textCursor().removeSelectedText();
}

// The standard editing commands act on the text field that has the keyboard focus; the program adds
// nothing to them.
void EditCommand(const QString& command)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo != nullptr && combo->lineEdit() != nullptr)
        focus = combo->lineEdit();

    auto apply = [&command](auto* field) {
        const bool editable = !field->isReadOnly();
        if (command == QLatin1String("EditUndo") && editable)
            field->undo();
        else if (command == QLatin1String("EditCut") && editable)
            field->cut();
        else if (command == QLatin1String("EditCopy"))
            field->copy();
        else if (command == QLatin1String("EditPaste") && editable && Platform::ClipboardHoldsText())
            field->paste();
        else if (command == QLatin1String("EditClear") && editable)
            DeleteSelection(field);
        else if (command == QLatin1String("EditSelectAll"))
            field->selectAll();
    };
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        apply(line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        apply(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        apply(plain);
}

QMenuBar* Build()
{
    auto* bar = new QMenuBar;
    bar->setObjectName(QStringLiteral("MenuBar1"));
    for (const MenuDesign& menuDesign : Design()) {
        auto* menu = new QMenu(QString::fromUtf8(menuDesign.text), bar);
        const QString menuName = QString::fromUtf8(menuDesign.name);
        menu->setObjectName(menuName);
        menu->menuAction()->setObjectName(menuName);
        bar->addMenu(menu);
        const bool edit = menuName == QLatin1String("EditMenu");
        // The menu-enabling event runs before a menu opens.
        QObject::connect(menu, &QMenu::aboutToShow, [] {
            if (MenuBarTarget* target = CurrentMenuBarTarget())
                target->EnableMenuItems();
        });
        for (const ItemDesign& itemDesign : menuDesign.items) {
            const QString name = QString::fromUtf8(itemDesign.name);
            QAction* item = nullptr;
            if (QLatin1String(itemDesign.text) == QLatin1String("-")) {
                item = menu->addSeparator();
            } else {
                item = menu->addAction(QString::fromUtf8(itemDesign.text));
                item->setShortcut(QKeySequence(QString::fromUtf8(itemDesign.shortcut)));
            }
            item->setObjectName(name);
            item->setProperty(kIndexProperty, itemDesign.index);
            item->setMenuRole(name == QLatin1String("FileQuit") ? QAction::QuitRole : QAction::NoRole);
            // The two views of the selection share one check mark; its place is set by the program.
            if (name == QLatin1String("ShowSelectedMenu") || name == QLatin1String("HighlightSelectedMenu"))
                item->setCheckable(true);
            if (item->isSeparator())
                continue;
            if (edit) {
                QObject::connect(item, &QAction::triggered, [name] { EditCommand(name); });
            } else {
                // Handlers are found by the item's name when the item is chosen (the target's
                // MenuItemChosen).
                QObject::connect(item, &QAction::triggered, [item](bool checked) {
                    // Qt flips a checkable item's mark when it is chosen; here only the program moves it.
                    if (item->isCheckable())
                        item->setChecked(!checked);
                    if (MenuBarTarget* target = CurrentMenuBarTarget())
                        target->MenuItemChosen(item);
                });
            }
        }
    }
    return bar;
}

QPointer<QMenuBar> g_bar;
MenuBarTarget* g_target = nullptr;

} // namespace

MenuBarTarget* CurrentMenuBarTarget()
{
    return g_target;
}

void SetMenuBarTarget(MenuBarTarget* target)
{
    g_target = target;
}

QMenuBar* MenuBar1()
{
    // The main window takes the bar over when it installs it, and would delete it with itself; a bar
    // lost that way is built anew on the next request.
    if (g_bar.isNull())
        g_bar = Build();
    return g_bar;
}

QAction* MenuBar1Item(const QString& name)
{
    return MenuItemNamed(MenuBar1(), name);
}

QAction* MenuItemNamed(const QMenuBar* bar, const QString& name)
{
    if (bar == nullptr)
        return nullptr;
    for (QAction* menuAction : bar->actions()) {
        if (menuAction->objectName() == name)
            return menuAction;
        if (QMenu* menu = menuAction->menu()) {
            for (QAction* item : menu->actions()) {
                if (item->objectName() == name)
                    return item;
            }
        }
    }
    return nullptr;
}

int MenuItemIndex(const QAction* item)
{
    if (item == nullptr)
        return -1;
    bool ok = false;
    const int index = item->property(kIndexProperty).toInt(&ok);
    return ok ? index : -1;
}
