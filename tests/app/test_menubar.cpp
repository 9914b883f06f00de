/*
 * Checks the menu bar that MenuBar1 builds: every menu and item with its caption, shortcut and
 * separators in order, that the bar is built only once, lookup of items by object name, and the
 * menu index each item carries. EditMenuTest installs the program's menu handlers, hands a focused
 * QMainWindow with a single-line and a multi-line field to a MenuBarLoan, and waits for that
 * window to become active. Each Edit test then triggers items by name and checks the field's text.
 * A SpyApp checks that no call reaches the program itself.
 */
#include "MenuBarLoan.h"
#include "SpyApp.h"
#include "app/Startup.h"
#include "mainwindow/MenuBar1.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bar, one line per menu and per entry: name, caption, shortcut; "-" for a separator.
std::vector<std::string> Describe(QMenuBar* bar)
{
    std::vector<std::string> rows;
    // Every top-level action must carry a menu, since its submenu is read without a null check.
    for (QAction* menuAction : bar->actions()) {
        rows.push_back((menuAction->objectName() + QStringLiteral(" | ") + menuAction->text()).toStdString());
        for (QAction* item : menuAction->menu()->actions()) {
            QString row = QStringLiteral("  ") + item->objectName() + QStringLiteral(" | ");
            // A separator row has only the name and "-", with no caption or shortcut column.
            if (item->isSeparator())
                row += QStringLiteral("-");
            else
                row += item->text() + QStringLiteral(" | ") + item->shortcut().toString(QKeySequence::PortableText);
            rows.push_back(row.toStdString());
        }
    }
    return rows;
}

TEST(MenuBar1, FiveMenusWithEveryItemCaptionShortcutAndSeparatorInOrder)
{
    const std::vector<std::string> expected = {
        "FileMenu | &File",
        "  NewMenu | New | ",
        "  FileOpen | Open | Ctrl+O",
        "  MergeMenu | Merge | ",
        "  UntitledSeparator1 | -",
        "  FileSave | Save | Ctrl+S",
        "  SaveAsMenu | Save Selected As... | ",
        "  RevertMenu | Revert to Saved | ",
        "  UntitledSeparator2 | -",
        "  PageSetupMenu | Page Setup | ",
        "  PrintMenu | Print Log | Ctrl+P",
        "  UntitledSeparator0 | -",
        "  FileQuit | &Quit | Ctrl+Q",
        "  QuitNoSaveMenu | Quit without Saving | ",
        "EditMenu | &Edit",
        "  EditUndo | &Undo | Ctrl+Z",
        "  UntitledMenu1 | -",
        "  EditCut | Cu&t | Ctrl+X",
        "  EditCopy | &Copy | Ctrl+C",
        "  EditPaste | &Paste | Ctrl+V",
        "  EditClear | &Delete | ",
        "  UntitledMenu0 | -",
        "  EditSelectAll | Select &All | Ctrl+A",
        "SelectMenu | &Select",
        "  SelectAll | All | ",
        "  SelectRaces | Races Only | ",
        "  CriteriaMenu | By Criteria | ",
        "  UntitledSeparator | -",
        "  ShowSelectedMenu | Show Selected Only | ",
        "  HighlightSelectedMenu | Show All, Highlight Selected | ",
        "ConfigureMenu | &Configure",
        "  SportsMenu | Sports | ",
        "  PrefsMenu | User Preferences | ",
        "  CaloriesMenu | Calorie Calculations | ",
        "  UntitledSeparator3 | -",
        "  DefaultLogMenu | Make Default Log | ",
        "  LogFolderMenu | Select Log Folder | ",
        "  PictFolderMenu | Select Picture Folder | ",
        "  PalmFolderMenu | Select Palm/iPhone Folder | ",
        "HelpMenu | &Help",
        "  VersionMenu | Check latest version # | ",
        "  UpdateMenu | Download updates | ",
        "  FeedbackMenu | Send Feedback | ",
        "  AboutMenu | About... | ",
    };
    // Comparing whole vectors makes a missing, extra or reordered row fail the test.
    EXPECT_EQ(Describe(MenuBar1()), expected);
}

TEST(MenuBar1, BuiltOnceAndFoundByName)
{
    QMenuBar* bar = MenuBar1();
    // The action count is taken before the second MenuBar1 call, so an unchanged count shows the
    // call returned the bar without adding items.
    const auto itemsBefore = bar->findChildren<QAction*>().size();
    EXPECT_EQ(MenuBar1(), bar);
    EXPECT_EQ(bar->findChildren<QAction*>().size(), itemsBefore);

    QAction* save = MenuBar1Item(QStringLiteral("FileSave"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
    // The lookup by name also finds top-level menu actions; HelpMenu is the bar's last action.
    EXPECT_EQ(MenuBar1Item(QStringLiteral("HelpMenu")), bar->actions().last());
    EXPECT_EQ(MenuBar1Item(QStringLiteral("NoSuchItem")), nullptr);
    // Nothing is checked or disabled when the bar is built.
    for (QAction* item : bar->findChildren<QAction*>()) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
        EXPECT_FALSE(item->isChecked()) << item->objectName().toStdString();
    }
}

TEST(MenuBar1, OnlyDownloadUpdatesCarriesAnIndex)
{
    for (QAction* item : MenuBar1()->findChildren<QAction*>()) {
        // Only UpdateMenu is expected to carry 1001; every other action, separators included, must
        // give -1.
        const int expected = item->objectName() == QLatin1String("UpdateMenu") ? 1001 : -1;
        EXPECT_EQ(MenuItemIndex(item), expected) << item->objectName().toStdString();
    }
}

// The Edit menu's commands act on the focused text field with no handler of the program.
class EditMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The handlers are installed before the bar is lent, so triggered items reach their
        // commands.
        Startup::_ApplicationAddMenuHandlers();
        loan = std::make_unique<MenuBarLoan>(window);
        auto* central = new QWidget;
        line = new QLineEdit(central);
        text = new QPlainTextEdit(central);
        text->move(0, 40);
        window.setCentralWidget(central);
        window.show();
        window.activateWindow();
        // Focus only reaches a field in the active window, so the tests could act on nothing
        // without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static void Choose(const char* name)
    {
        QAction* item = MenuBar1Item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }

    // The spy records calls that reach the program; each test expects none, showing the commands
    // went to the widget alone.
    SpyApp spy;
    ScriptedPrompts prompts;
    QMainWindow window;
    std::unique_ptr<MenuBarLoan> loan;
    QLineEdit* line = nullptr;
    QPlainTextEdit* text = nullptr;
};

TEST_F(EditMenuTest, CommandsActOnTheFocusedLineField)
{
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("Marathon"));
    Choose("EditSelectAll");
    EXPECT_EQ(line->selectedText(), QStringLiteral("Marathon"));
    Choose("EditCut");
    EXPECT_EQ(line->text(), QString());
    Choose("EditPaste");
    EXPECT_EQ(line->text(), QStringLiteral("Marathon"));
    // Undo reverts only the last paste, which leaves the field empty again.
    Choose("EditUndo");
    EXPECT_EQ(line->text(), QString());
    Choose("EditPaste");
    // The second paste restores "Marathon" with the cursor at the end and nothing selected, so the
    // copy and the following Delete act on an empty selection.
    Choose("EditCopy");
    // "Delete" removes the selection only: with nothing selected the text stays whole.
    Choose("EditClear");
    EXPECT_EQ(line->text(), QStringLiteral("Marathon"));
    // Selecting positions 0 to 4 covers "Mara", so Delete leaves "thon".
    line->setSelection(0, 4);
    Choose("EditClear");
    EXPECT_EQ(line->text(), QStringLiteral("thon"));
    EXPECT_TRUE(spy.calls.isEmpty()) << spy.calls.join(QLatin1Char(',')).toStdString();
}

TEST_F(EditMenuTest, CommandsActOnTheFocusedMultiLineField)
{
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Hill repeats"));
    Choose("EditSelectAll");
    Choose("EditCopy");
    Choose("EditClear");
    EXPECT_EQ(text->toPlainText(), QString());
    Choose("EditPaste");
    // The first paste leaves the cursor at the end, so the second paste appends, giving the text
    // twice.
    Choose("EditPaste");
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Hill repeatsHill repeats"));
    // The single-line field did not receive anything.
    EXPECT_EQ(line->text(), QString());
    EXPECT_TRUE(spy.calls.isEmpty()) << spy.calls.join(QLatin1Char(',')).toStdString();
}

TEST_F(EditMenuTest, ReadOnlyFieldCanOnlyBeCopied)
{
    line->setText(QStringLiteral("5K"));
    line->setReadOnly(true);
    line->setFocus();
    Choose("EditSelectAll");
    // On a read-only field, cut and Delete leave the text "5K" whole.
    Choose("EditCut");
    Choose("EditClear");
    EXPECT_EQ(line->text(), QStringLiteral("5K"));
}

} // namespace
