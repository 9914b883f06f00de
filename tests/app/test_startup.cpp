#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "model/Globals.h"
#include "support/gui/ScriptedPrompts.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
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
    ScriptedPrompts prompts;
    bool checked = false;
    // Queued before start-up queues the open event, this runs first in the loop; what it queues in turn
    // runs after the open event and the open-document requests.
    QTimer::singleShot(0, [&checked] {
        QTimer::singleShot(0, [&checked] {
            checked = true;
            App* app = App::Instance();
            ASSERT_NE(app, nullptr);
            EXPECT_EQ(app->MenuBar(), MenuBar1());
            EXPECT_TRUE(app->HasMenuHandler(QStringLiteral("FileSave")));
            QMainWindow* window = ShownMainWindow();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->menuBar(), MenuBar1());
            EXPECT_GE(window->width(), 640);
            EXPECT_GE(window->height(), 480);
            EXPECT_TRUE(Globals::openDoc);
            app->Quit(0);
        });
    });
    EXPECT_EQ(Startup::_Main({QStringLiteral("/nowhere/Running.kov")}), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(App::Instance(), nullptr);
    EXPECT_EQ(ShownMainWindow(), nullptr);
    Globals::Reset();
}

TEST(Startup, TheProgramKeepsRunningUntilItIsToldToQuit)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
