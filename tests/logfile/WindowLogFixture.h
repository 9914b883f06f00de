#pragma once

// The log file's commands on the real window: the application object with its menu handlers, the
// main window, and views that note each refill of the entry lists. A save still running when a case
// ends finishes before the next case starts.

#include "LogFileTestSupport.h"
#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "platform/PreferencesFolder.h"
#include "support/ListFillViews.h"

#include <QAction>
#include <QList>
#include <initializer_list>
#include <memory>

namespace LogFileTest {

class WindowLogFixture : public LogFileFixture
{
protected:
    void SetUp() override
    {
        LogFileFixture::SetUp();
        // What the program keeps beside the preferences file (its copies of the handheld's uploads) stays
        // in the case's own folder, never the user's.
        Platform::SetPreferencesFolder(dir.filePath(QStringLiteral("Preferences")));
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        window = KOVX::Instance();
        window->SetTitle(QStringLiteral("Strivelog"));
        fillViews.Install();
    }
    void TearDown() override
    {
        // No save of this case may finish in the next one.
        App::WaitForSave();
        fillViews.Uninstall();
        // The shared bar goes back as it was built: every item enabled.
        MenuBar1Item(QStringLiteral("FileSave"))->setEnabled(true);
        MenuBar1Item(QStringLiteral("RevertMenu"))->setEnabled(true);
        app.reset();
        Platform::SetPreferencesFolder(std::nullopt);
        LogFileFixture::TearDown();
    }

    // A log of one sport, Running, asking before it saves, holding `entries`.
    static QByteArray RunningLog(std::initializer_list<const char*> entries)
    {
        QByteArray bytes =
            Lines({"Sports List: 1", "Running\tRMmpm", "Preferences: 2  1  1  1  1  0  0", "Routes: 0", "Keywords: 0"});
        for (const char* e : entries)
            bytes += QByteArray(e) + '\r';
        return bytes;
    }

    std::unique_ptr<App> app;
    KOVX* window = nullptr;
    QList<int> fills;
    ListFillViews fillViews{fills};
};

} // namespace LogFileTest
