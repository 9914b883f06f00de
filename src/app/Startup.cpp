/*
 * Creates the application object with its menu bar, binds each menu item to its handler, shows the
 * main window and runs the Qt event loop, returning the loop's exit status. _Main calls these
 * steps in this order, and the order matters: the binding finds the object through App::Instance,
 * so it needs _NewAppInstance to have run first. The open event and the command-line documents are
 * queued on the application object, so they are handled only once the loop is running.
 */
#include "app/Startup.h"

#include "app/App.h"
#include "app/Application.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"

#include <QApplication>
#include <QFileInfo>

#include <exception>

void Startup::_InitFileTypes() {}

std::unique_ptr<App> Startup::_NewAppInstance()
{
    auto app = std::make_unique<App>();
    app->SetMenuBar(MenuBar1());
    return app;
}

void Startup::_ApplicationAddMenuHandlers()
{
    App* app = App::Instance();
    if (app == nullptr)
        return;
        // One token gives both the item's name and its handler, so an item can only run the method named
        // after it.
#define STRIVELOG_BIND(item) app->_AddMenuHandler(QStringLiteral(#item), &App::_##item##_Action)
    STRIVELOG_BIND(NewMenu);
    STRIVELOG_BIND(FileOpen);
    STRIVELOG_BIND(MergeMenu);
    STRIVELOG_BIND(FileSave);
    STRIVELOG_BIND(SaveAsMenu);
    STRIVELOG_BIND(RevertMenu);
    STRIVELOG_BIND(PageSetupMenu);
    STRIVELOG_BIND(PrintMenu);
    STRIVELOG_BIND(FileQuit);
    STRIVELOG_BIND(QuitNoSaveMenu);
    STRIVELOG_BIND(SelectAll);
    STRIVELOG_BIND(SelectRaces);
    STRIVELOG_BIND(CriteriaMenu);
    STRIVELOG_BIND(ShowSelectedMenu);
    STRIVELOG_BIND(HighlightSelectedMenu);
    STRIVELOG_BIND(SportsMenu);
    STRIVELOG_BIND(PrefsMenu);
    STRIVELOG_BIND(CaloriesMenu);
    STRIVELOG_BIND(DefaultLogMenu);
    STRIVELOG_BIND(LogFolderMenu);
    STRIVELOG_BIND(PictFolderMenu);
    STRIVELOG_BIND(PalmFolderMenu);
    STRIVELOG_BIND(VersionMenu);
    STRIVELOG_BIND(UpdateMenu);
    STRIVELOG_BIND(FeedbackMenu);
    STRIVELOG_BIND(AboutMenu);
#undef STRIVELOG_BIND
}

void Startup::_MakeDefaultView()
{
    // The window stays for the whole run; nothing here keeps the reference.
    KOVX::Instance()->show();
}

void Startup::OpenDocuments(const QStringList& documents)
{
    App* app = App::Instance();
    if (app == nullptr)
        return;
    for (const QString& path : documents) {
        app->HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("odoc"));
        app->OpenDocument(QFileInfo(path));
    }
}

int Startup::_Main(const QStringList& documents)
{
    // Declared outside the try, so the application object outlives the report of a failure and is
    // destroyed only when _Main returns.
    std::unique_ptr<App> app;
    // Stays 1 when anything throws before the loop returns, so a failed start-up exits with a
    // failure status.
    int status = 1;
    try {
        _InitFileTypes();
        app = _NewAppInstance();
        _ApplicationAddMenuHandlers();
        _MakeDefaultView();
        // The open event comes first from the running loop, then the documents asked for.
        QMetaObject::invokeMethod(
            app.get(),
            [documents] {
                // The application is looked up again when the queued call runs; if none is
                // registered by then, neither the open event nor the documents are handled.
                if (App* current = App::Instance()) {
                    current->Open();
                    OpenDocuments(documents);
                }
            },
            Qt::QueuedConnection);
        status = QApplication::exec();
    } catch (const std::exception& failure) {
        StrivelogApplication::ReportUnhandled(QString::fromLocal8Bit(failure.what()), 0);
    } catch (...) {
        // An exception of unknown type is reported with an empty text.
        StrivelogApplication::ReportUnhandled(QString(), 0);
    }
    return status;
}
