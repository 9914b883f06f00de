#pragma once

// What the Journal's display and its commands share on the main window.

class KOVX;

namespace Journal {

// Whether Globals::selectedEntry names an entry of the log: the one the page shows, and the only
// one Delete, Modify and Duplicate act on.
bool NamesAnEntry(int index);

// Empties the page (texts, marks and picture) and disables Delete, Modify and Duplicate: the page
// shows no entry.
void BlankPage(KOVX& window);

} // namespace Journal
