#pragma once

#include <QString>
#include <optional>

namespace Platform {

// The user's preferences folder, where "The Strivelog™ Prefs.txt" lives: the platform's
// configuration folder (~/.config on Linux), made when it is missing. The absolute path ends with
// "/"; "" when no such folder can be found or made.
QString PreferencesFolder();

// Points the preferences folder elsewhere (tests use a temporary folder); std::nullopt goes back to
// the platform's own.
void SetPreferencesFolder(std::optional<QString> folder);

} // namespace Platform
