#pragma once

// The window side of the preferences file: what it holds is gathered from Globals and the main
// window, and what it was read into is put back, in the order the window's controls rely on.

#include "app/PrefsFile.h"

#include <QString>

namespace AppPrefs {

// The preferences file in the user's preferences folder; "" when there is no such folder.
QString FilePath();

// The values as they stand: the main window's bounds, the Totals period, the Calendar's week count,
// the rows the Graph's periods, type and sport popups show (sport 0 while no sport is configured),
// the colours, the calorie settings, the folders and the operating-system version.
PrefsValues Current();

// The values start-up reads into: as Current(), with the graph type and sport taken from the rows
// kept for the next log (Globals::graphTypePreference, graphSportPreference).
PrefsValues Start();

// Puts values read from the file into effect, in this order: the window's bounds (kept on a screen,
// at least 640 x 480), the Totals period (whose change handling rebuilds the Graph's period rows),
// the Calendar's week count, the Graph's number of periods, the graph rows kept for the next log,
// the colours, the calorie settings, the folders and the version. A folder is kept as named even when
// it is missing at this start; only a path that can name no folder is not taken, and for the
// companion folder the user is told.
void Apply(const PrefsValues& values);

} // namespace AppPrefs
