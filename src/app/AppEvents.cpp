#include "app/App.h"

#include "model/Globals.h"

void App::EnableMenuItems() {}

void App::OpenDocument(const QFileInfo&) {}

bool App::HandleAppleEvent(const QString&, const QString& eventID)
{
    // An open-document request keeps the start-up timer from opening the default log over it.
    if (eventID.compare(QLatin1String("odoc"), Qt::CaseInsensitive) == 0)
        Globals::openDoc = true;
    return false;
}

void App::Activate() {}

void App::Deactivate() {}

bool App::UnhandledException(const QString&, int)
{
    return true;
}
