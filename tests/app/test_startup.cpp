#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Globals.h"
#include "platform/PreferencesFolder.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QMainWindow* ShownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window != nullptr && window->isVisible() && window->windowTitle() == QLatin1String("Strivelog"))
            return window;
    }
    return nullptr;
}

TEST(Startup, TheProgramStartsWithTheWindowAndItsMenusThenTakesTheDocumentsAndQuits)
{
    Globals::Reset();
    // Start-up reads the preferences from a folder of the test's own, never the user's.
    QTemporaryDir preferences;
    Platform::SetPreferencesFolder(preferences.path());
    ScriptedPrompts prompts;
    // The document named on the command line is opened as soon as the application is open.
    prompts.ExpectMsgBox(QStringLiteral(
        "Could not open \"/nowhere/Running.kov\": there is no such file. The log in memory was not changed."));
    struct Seen
    {
        bool ran = false;
        bool appBound = false;
        bool appHasTheBar = false;
        QMainWindow* window = nullptr;
        bool windowHasTheBar = false;
        QSize size;
    } seen;
    // Queued before start-up queues the open event, this runs first in the loop; what it queues in turn
    // runs after the open event and the open-document requests. It always quits, so a failure can
    // never leave the loop running.
    QTimer::singleShot(0, [&seen] {
        QTimer::singleShot(0, [&seen] {
            seen.ran = true;
            App* app = App::Instance();
            seen.appBound = app != nullptr && app->HasMenuHandler(QStringLiteral("FileSave"));
            seen.appHasTheBar = app != nullptr && app->MenuBar() == MenuBar1();
            seen.window = ShownMainWindow();
            seen.windowHasTheBar = seen.window != nullptr && seen.window->menuBar() == MenuBar1();
            seen.size = seen.window != nullptr ? seen.window->size() : QSize();
            if (app != nullptr)
                app->Quit(0);
            else
                QCoreApplication::exit(1);
        });
    });
    EXPECT_EQ(Startup::_Main({QStringLiteral("/nowhere/Running.kov")}), 0);
    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.appBound);
    EXPECT_TRUE(seen.appHasTheBar);
    EXPECT_NE(seen.window, nullptr);
    EXPECT_EQ(seen.window, KOVX::Instance());
    EXPECT_TRUE(seen.windowHasTheBar);
    EXPECT_GE(seen.size.width(), 640);
    EXPECT_GE(seen.size.height(), 480);
    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(App::Instance(), nullptr);
    EXPECT_EQ(ShownMainWindow(), nullptr);
    Platform::SetPreferencesFolder(std::nullopt);
    Globals::Reset();
}

TEST(Startup, TheProgramKeepsRunningUntilItIsToldToQuit)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The program reads (and would write) its preferences in a folder of the test's own.
    QTemporaryDir configuration;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(STRIVELOG_EXE), {QStringLiteral("/nowhere/Running.kov")});
    ASSERT_TRUE(program.waitForStarted());
    // Still in its event loop a second later: start-up neither crashed nor ended the program.
    EXPECT_FALSE(program.waitForFinished(1000)) << program.readAllStandardError().toStdString();
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace
