#pragma once

// The program's start-up, in the order the program relies on: the shared state has its initial values
// (Globals::Reset, called by main before anything else), the log file type, the application object
// with its menu bar, the menu bindings, the main window, then the event loop, which raises the
// application's open event first and then the open-document requests for the log files named on the
// command line.

#include <QStringList>
#include <memory>

class App;

// The start-up routines keep the names the program knows them by, leading underscore included.
// NOLINTBEGIN(bugprone-reserved-identifier)
namespace Startup {

// Runs everything after the shared state got its initial values, event loop included, and returns the
// program's exit status. `documents` are the paths named on the command line.
int _Main(const QStringList& documents);

// The log file type. Linux has no file type or creator codes to register; the open and merge dialogs
// filter by the extensions themselves.
void _InitFileTypes();

// Makes the application object, registers it (App::Instance() returns it from now on) and gives it
// MenuBar1() as its menu bar.
std::unique_ptr<App> _NewAppInstance();

// Binds every item of the File, Select, Configure and Help menus to the App method named after it,
// on the registered application object.
void _ApplicationAddMenuHandlers();

// Builds the main window and shows it.
void _MakeDefaultView();

// The open-document requests of the log files named on the command line: each is announced as an
// open-document event and then opened, in the order given.
void OpenDocuments(const QStringList& documents);

} // namespace Startup
// NOLINTEND(bugprone-reserved-identifier)
