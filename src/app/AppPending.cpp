#include "app/App.h"

// Empty bodies of the application's routines whose part of the program is not built yet; a part
// that is built defines them in its own file and removes them from here.

void App::MergeEntries(const QFileInfo&, bool) {}
