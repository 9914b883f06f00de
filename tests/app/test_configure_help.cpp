// The Configure and Help menus on the program's own menu bar: the folder choices, the default log,
// the dialogs they show, the download page and the version check against a web server of the
// test's own on 127.0.0.1. Every dialog is answered from a script.

#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/FeedbackWindow.h"
#include "dialogs/PrefsWindow.h"
#include "dialogs/SportsWindow.h"
#include "dialogs/VersionText.h"
#include "mainwindow/MenuBar1.h"
#include "model/Globals.h"
#include "platform/Http.h"
#include "support/gui/LocalHttpServer.h"
#include "support/gui/ScriptedPrompts.h"
#include "totals/CaloriesWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kMostRecent = QStringLiteral("You are running the most recent version");
const QString kDownloadAdvice =
    QStringLiteral("To download the latest version, use the 'Download updates' menu (under 'Help')");

// The whole message of the version check for the server's answer `reply` and the given advice.
QString VersionMessage(const QString& reply, const QString& advice)
{
    return QStringLiteral("Current version: ") + reply + QStringLiteral("\rYou are running: ") + VersionText() +
           QLatin1Char('\r') + advice;
}

void Choose(const char* item)
{
    QAction* action = MenuBar1Item(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
}

class ConfigureHelpMenus : public testing::Test
{
protected:
    void SetUp() override
    {
        Globals::Reset();
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        app.SetMenuBar(MenuBar1());
        Startup::_ApplicationAddMenuHandlers();
        Platform::SetServerAddress(server.Address());
    }
    void TearDown() override
    {
        Platform::SetServerAddress(std::nullopt);
        Platform::SetHttpDeadline(std::nullopt);
        Globals::Reset();
    }

    App app;
    LocalHttpServer server;
};

TEST_F(ConfigureHelpMenus, AChosenFolderIsStoredEndingWithTheSeparatorAndACancelledChooserChangesNothing)
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("Companion"));
    struct Case
    {
        const char* item;
        QString* folder;
    };
    const Case cases[] = {
        {"LogFolderMenu", &Globals::logFolder},
        {"PictFolderMenu", &Globals::pictureFolder},
        {"PalmFolderMenu", &Globals::palmFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        for (QString* other : {&Globals::logFolder, &Globals::pictureFolder, &Globals::palmFolder})
            *other = QStringLiteral("/before/");
        ScriptedPrompts prompts;
        // Chosen without the separator, chosen with it, cancelled over a value, cancelled over nothing.
        prompts.ExpectChooseFolder(chosen)
            .ExpectChooseFolder(chosen + u'/')
            .ExpectChooseFolder(std::nullopt)
            .ExpectChooseFolder(std::nullopt);
        Choose(c.item);
        EXPECT_EQ(*c.folder, chosen + u'/');
        EXPECT_EQ(*c.folder + QStringLiteral("Palm Log"), chosen + QStringLiteral("/Palm Log"));
        Choose(c.item);
        EXPECT_EQ(*c.folder, chosen + u'/');
        Choose(c.item);
        EXPECT_EQ(*c.folder, chosen + u'/');
        c.folder->clear();
        Choose(c.item);
        EXPECT_EQ(*c.folder, QString());
        EXPECT_TRUE(prompts.Done());
        // The other two folders and the log are untouched.
        int untouched = 0;
        for (const QString* other : {&Globals::logFolder, &Globals::pictureFolder, &Globals::palmFolder})
            untouched += *other == QStringLiteral("/before/") ? 1 : 0;
        EXPECT_EQ(untouched, 2);
        EXPECT_FALSE(Globals::modifiedLog);
    }
}

TEST_F(ConfigureHelpMenus, TheFolderChooserStartsInTheFolderChosenBefore)
{
    Globals::pictureFolder = QStringLiteral("/photos/runs/");
    ScriptedPrompts prompts;
    prompts.ExpectChooseFolder(std::nullopt);
    Choose("PictFolderMenu");
    ASSERT_EQ(prompts.Asked().size(), 1);
    EXPECT_EQ(prompts.Asked().front().request.folder, QStringLiteral("/photos/runs/"));
    EXPECT_EQ(prompts.Asked().front().request.prompt, QString());
}

TEST_F(ConfigureHelpMenus, MakeDefaultLogStoresTheOpenLogsAbsolutePath)
{
    QTemporaryDir dir;
    // A log saved to its file, and one just made by File > New and not yet written.
    for (const QString& name : {QStringLiteral("Training.kov"), QStringLiteral("Not yet written.kov")}) {
        Globals::openFileInfo = QFileInfo(dir.filePath(name));
        ScriptedPrompts prompts;
        Choose("DefaultLogMenu");
        EXPECT_EQ(Globals::defaultLog, dir.filePath(name));
        EXPECT_TRUE(prompts.Asked().isEmpty());
        EXPECT_FALSE(Globals::modifiedLog);
    }
}

// The untitled log's file is the placeholder "-": stored as the default log it would be reported as
// invalid at every start. The command asks for a save first and keeps the default log it had.
TEST_F(ConfigureHelpMenus, MakeDefaultLogOnTheUntitledLogAsksForASaveAndKeepsTheDefaultLog)
{
    for (const QString& before : {QString(), QStringLiteral("/logs/Training.kov")}) {
        Globals::defaultLog = before;
        Globals::openFileInfo = QFileInfo(QStringLiteral("-"));
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(
            QStringLiteral("Please save your log first; then use Make Default Log to make it your default log."));
        Choose("DefaultLogMenu");
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(Globals::defaultLog, before);
    }
}

TEST_F(ConfigureHelpMenus, TheDialogItemsShowTheirDialogs)
{
    ScriptedPrompts prompts;
    Choose("SportsMenu");
    EXPECT_TRUE(SportsWindow()->isVisible());
    SportsWindow()->Hide();
    Choose("PrefsMenu");
    EXPECT_TRUE(PrefsWindow()->isVisible());
    PrefsWindow()->Hide();
    Choose("FeedbackMenu");
    EXPECT_TRUE(FeedbackWindow()->isVisible());
    FeedbackWindow()->Close();
    Choose("AboutMenu");
    EXPECT_TRUE(AboutWindow()->isVisible());
    AboutWindow()->Hide();
    Choose("CaloriesMenu");
    EXPECT_TRUE(CaloriesWindow()->isVisible());
    EXPECT_FALSE(CaloriesWindow()->IsShowingModally()) << "the main window stays usable";
    CaloriesWindow()->Hide();
    EXPECT_TRUE(prompts.Asked().isEmpty());
    EXPECT_FALSE(Globals::modifiedLog);
}

TEST_F(ConfigureHelpMenus, DownloadUpdatesOpensTheDownloadPageOfTheMakersServer)
{
    ScriptedPrompts prompts;
    prompts.ExpectShowURL(server.Address().resolved(QUrl(QStringLiteral("download.html"))));
    Choose("UpdateMenu");
    EXPECT_TRUE(prompts.Done());
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(ConfigureHelpMenus, TheVersionCheckComparesTheAnswerWithTheVersionIgnoringLetterCaseOnly)
{
    const QString version = VersionText();
    struct Case
    {
        const char* what;
        QByteArray body;
        QString shown;
        QString advice;
    };
    const Case cases[] = {
        {"the same text", version.toUtf8(), version, kMostRecent},
        {"other letter case", version.toUpper().toUtf8(), version.toUpper(), kMostRecent},
        {"a trailing line break", version.toUtf8() + "\n", version + u'\n', kDownloadAdvice},
        {"a trailing blank", version.toUtf8() + " ", version + u' ', kDownloadAdvice},
        {"a newer version", "Version 1.1.0, March 1, 2027", QStringLiteral("Version 1.1.0, March 1, 2027"),
         kDownloadAdvice},
        {"markup, shown as typed", "<b>Version 9</b>", QStringLiteral("<b>Version 9</b>"), kDownloadAdvice},
        {"UTF-8 text", "Versi\xc3\xb3n 2", QStringLiteral("Versi\u00f3n 2"), kDownloadAdvice},
        // A right-to-left override would show the rest of the line reversed ("You are running the
        // most recent version" could be made to read like anything); controls are dropped, and the
        // answer that held them is not the version text.
        {"a direction override", "Version 9\xe2\x80\xae, noisrev tnecer tsom",
         QStringLiteral("Version 9, noisrev tnecer tsom"), kDownloadAdvice},
        {"the version text with hidden marks", "\xe2\x80\x8f" + version.toUtf8() + "\xe2\x81\xa6\x07", version,
         kDownloadAdvice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.AnswerWith(c.body);
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(VersionMessage(c.shown, c.advice));
        Choose("VersionMenu");
        EXPECT_TRUE(prompts.Done());
    }
    ASSERT_EQ(server.Requests().size(), int(std::size(cases)));
    for (const QString& request : server.Requests())
        EXPECT_EQ(request, QStringLiteral("GET /kovversion.cgi HTTP/1.1"));
}

TEST_F(ConfigureHelpMenus, AnAnswerFarLongerThanAVersionIsCutInTheMessage)
{
    server.AnswerWith(QByteArray(100000, 'x'));
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(VersionMessage(QString(256, u'x'), kDownloadAdvice));
    Choose("VersionMenu");
    EXPECT_TRUE(prompts.Done());
}

// Whatever goes wrong, the message still comes, and says that the version could not be checked and
// why: never "Current version: " with nothing after it.
TEST_F(ConfigureHelpMenus, AVersionCheckThatGetsNoVersionSaysItCouldNotBeChecked)
{
    Platform::SetHttpDeadline(300);
    LocalHttpServer elsewhere(QHostAddress(QStringLiteral("127.0.0.2")));
    elsewhere.AnswerWith(VersionText().toUtf8());
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        QString why;
        bool reachesServer;
    };
    const Case cases[] = {
        {"an empty answer", [&] { server.AnswerWith(QByteArray()); }, QStringLiteral("the server gave no version"),
         true},
        {"an answer of nothing but controls", [&] { server.AnswerWith("\xe2\x80\xae\r\n"); },
         QStringLiteral("the server gave no version"), true},
        {"an error page", [&] { server.AnswerRaw("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found"); },
         QStringLiteral("Error transferring ") + server.Address().toString() +
             QStringLiteral("kovversion.cgi - server replied: Not Found"),
         true},
        {"an error whose status line holds controls",
         [&] { server.AnswerRaw("HTTP/1.1 500 Oops\x07\x1b\x7f\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"); },
         QStringLiteral("Error transferring ") + server.Address().toString() +
             QStringLiteral("kovversion.cgi - server replied: Oops"),
         true},
        {"a redirect to another address of this computer",
         [&] {
             server.AnswerRaw("HTTP/1.1 302 Found\r\nLocation: " + elsewhere.Address().toEncoded() +
                              "kovversion.cgi\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
         },
         QStringLiteral("redirected to another server, which is not followed"), true},
        {"a server that never answers", [&] { server.NeverAnswer(); }, QStringLiteral("no answer within the deadline"),
         true},
        {"a refused connection", [&] { server.Close(); }, QStringLiteral("Connection refused"), false},
        {"a program built without a server address", [] { Platform::SetServerAddress(std::nullopt); },
         QStringLiteral("the server could not be reached: no server address was set when the program was built"),
         false},
        {"a server address that is not safe",
         [] { Platform::SetServerAddress(QUrl(QStringLiteral("http://updates.example.com/"))); },
         QStringLiteral("not sent: only HTTPS, or plain HTTP to this computer, is used: "
                        "http://updates.example.com/kovversion.cgi"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const qsizetype before = server.Requests().size();
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(QStringLiteral("The latest version could not be checked (") + c.why +
                             QStringLiteral(").\rYou are running: ") + VersionText());
        QElapsedTimer elapsed;
        elapsed.start();
        Choose("VersionMenu");
        // Ends at the deadline, not at the network's own time-outs (minutes).
        EXPECT_LT(elapsed.elapsed(), 5000);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(server.Requests().size(), before + (c.reachesServer ? 1 : 0));
    }
    EXPECT_TRUE(elsewhere.Requests().isEmpty()) << "the redirect reached 127.0.0.2";
}

// A build whose server address was never set has no download page: it says so, and hands no
// reserved name to the browser to look up.
TEST_F(ConfigureHelpMenus, DownloadUpdatesWithoutAServerAddressSaysThereIsNoPage)
{
    Platform::SetServerAddress(std::nullopt);
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(
        QStringLiteral("The download page could not be opened: no server address was set when the program was built."));
    Choose("UpdateMenu");
    EXPECT_TRUE(prompts.Done());
}

} // namespace
