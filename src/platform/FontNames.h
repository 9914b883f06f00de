#pragma once

// The font names the program's drawing asks for, made to name fonts this system has.

namespace Platform {

// The graphs and printed headings ask for "Ariel", a misspelling of "Arial" that names no font
// anywhere: left alone it would fall back to the desktop's default sans, wider than the "Arial" of
// the window's other texts. It is made to draw with the family "Arial" resolves to here (on
// Linux, its metric twin Liberation Sans). Called once, right after the application is made and
// before anything is drawn, by the program and by the tests alike.
void InstallFontNames();

} // namespace Platform
