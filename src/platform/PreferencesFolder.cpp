/*
 * Takes the folder from SetPreferencesFolder or else the platform's configuration location,
 * creates it, and returns it absolute with a trailing slash.
 */
#include "platform/PreferencesFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {
std::optional<QString> g_folder;
}

QString Platform::PreferencesFolder()
{
    QString folder = g_folder ? *g_folder : QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
    // Empty is returned both when no location is known and when it cannot be created.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    folder = QDir(folder).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void Platform::SetPreferencesFolder(std::optional<QString> folder)
{
    g_folder = std::move(folder);
}
