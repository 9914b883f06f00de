#pragma once

// Starts of the program in this process over one Palm folder and one default log: a start is a new
// App object over the same folders, nothing of the run before left in memory (its copies' locks go
// with it), with the messages it must show.

#include "WhileShown.h"
#include "WindowLogFixture.h"
#include "app/AppDocuments.h"
#include "app/LogFile.h"
#include "handheld/HandheldSteps.h"
#include "handheld/MergedCopies.h"
#include "handheld/TakeUpload.h"
#include "model/Globals.h"
#include "platform/FileSystem.h"
#include "support/gui/MenuChoice.h"
#include "support/gui/ScriptedPrompts.h"

#include <QDir>
#include <QStringList>

#include <chrono>
#include <functional>

namespace LogFileTest {

class UploadStartsFixture : public WindowLogFixture
{
protected:
    // `palmFolder`: the Palm folder's path, ending with "/"; the default log holds `logEntries`.
    void SetUpFolders(const QString& palmFolder, std::initializer_list<const char*> logEntries)
    {
        // The handheld is not writing in these cases unless they say so: the wait for an upload to
        // settle is not what they are about.
        TakeUpload::settleTime = std::chrono::milliseconds(5);
        palm = palmFolder;
        ASSERT_TRUE(QDir().mkpath(palm));
        log = dir.filePath(QStringLiteral("Default.kov"));
        WriteBytes(log, RunningLog(logEntries));
        upload = TakeUpload::UploadPath(palm);
        previous = TakeUpload::PreviousPath(palm);
        Globals::palmFolder = palm;
        Globals::defaultLog = log;
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    }
    // The window open over a Palm folder "Palm/" in the test's folder and a default log holding
    // `logEntries`, as most cases start.
    void SetUpOverPalmFolder(std::initializer_list<const char*> logEntries)
    {
        WindowLogFixture::SetUp();
        app->Open();
        SetUpFolders(dir.filePath(QStringLiteral("Palm/")), logEntries);
    }
    // Every test instrument and wait of the exchange back as the program has them.
    void TearDown() override
    {
        App::WaitForSave();
        HandheldSteps::reached = nullptr;
        Platform::FileSystem::flock = nullptr;
        Platform::FileSystem::failing = nullptr;
        LogFile::afterReplace = nullptr;
        TakeUpload::settleTime = std::chrono::milliseconds(1000);
        TakeUpload::mostWait = std::chrono::milliseconds(10000);
        MergedCopies::lockWait = std::chrono::milliseconds(10000);
        WindowLogFixture::TearDown();
    }
    // The copies and notes in the program's folder.
    static QStringList OwnFiles()
    {
        return QDir(MergedCopies::Folder())
            .entryList({QStringLiteral("*.upload"), QStringLiteral("*.note")}, QDir::Files | QDir::Hidden);
    }
    void Restart()
    {
        App::WaitForSave();
        app.reset();
        Globals::Reset();
        LogFile::openDiskState = {};
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        window = KOVX::Instance();
        Globals::palmFolder = palm;
        Globals::defaultLog = log;
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
    }
    // The default log opened at start, with the messages it shows; `action` runs while the message
    // `whileShown` is up.
    void Start(const QStringList& messages, const QString& whileShown = {}, const std::function<void()>& action = {})
    {
        ScriptedPrompts prompts;
        for (const QString& message : messages)
            prompts.ExpectMsgBox(message);
        WhileShown during(prompts, whileShown, action);
        window->LogOpenTimer_Action();
        EXPECT_TRUE(prompts.Done());
    }
    void SaveByMenu(const QStringList& messages = {})
    {
        ScriptedPrompts prompts;
        for (const QString& message : messages)
            prompts.ExpectMsgBox(message);
        ChooseMenuItem("FileMenu", "FileSave");
        App::WaitForSave();
        EXPECT_TRUE(prompts.Done());
        EXPECT_FALSE(Globals::modifiedLog);
    }
    static int InMemory(const char* text) { return int(Globals::entry.texts().count(QString::fromUtf8(text))); }
    int OnDisk(const char* text) const { return int(ReadBytes(log).count(QByteArray(text) + '\r')); }
    // What is in the Palm folder besides "Palm Log" and "Palm Log (previous)".
    QStringList OthersInPalm() const
    {
        QStringList names = QDir(palm).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("Palm Log"));
        names.removeAll(QStringLiteral("Palm Log (previous)"));
        return names;
    }

    QString palm;
    QString log;
    QString upload;
    QString previous;
};

} // namespace LogFileTest
