#include "mainwindow/KOVX.h"

// Empty bodies of the routines whose part of the program is not built yet. A part that is built
// defines its routines in its own folder and removes them from here.
