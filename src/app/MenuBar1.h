#pragma once

// The menu bar lives with the main window that shows it; the application's files may keep
// including it from here.
#include "mainwindow/MenuBar1.h"
