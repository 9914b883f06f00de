#include "app/App.h"

// The application's open event, run once when the event loop starts: defaults, the preferences file
// and the start-up state.
void App::Open() {}
