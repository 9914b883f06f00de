#pragma once

// The press-and-hold item menus of the two entry lists, worked out without a window: where the
// menu goes for a press, whether a point lies on it, and the deletion of one entry.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace ItemMenus {

enum class ListKind {
    Log,    // the "Log" tab's list: the menu centred on the press, a scroll-bar band on the right
    Recent, // the recent-entries list: the menu just up and left of the press
};

// The log list leaves presses in its rightmost pixels to the list itself (its scroll bar lives
// there, shown or not).
inline constexpr int kLogScrollBand = 30;

// The menu's top-left corner in window coordinates for a press at (x, y) relative to the list:
// centred (log list) or 5 pixels up and left (recent list) of the press, and pushed up to end at
// the list's bottom edge when it would reach below it. Nothing else keeps it in bounds.
QPoint MenuPlace(ListKind kind, const QRect& list, int x, int y, const QSize& menu);

// A point given relative to the list, relative to the menu instead.
QPoint ToMenu(QPoint inList, QPoint listTopLeft, QPoint menuTopLeft);
// Whether a point relative to the menu lies inside it; its left and top edge lines are outside.
bool InsideMenu(QPoint inMenu, const QSize& menu);

// Removes entry k and its selection flag from the log, lowering the counts, forgetting the chosen
// entry and marking the log modified. False, changing nothing, when there is no entry k.
bool RemoveEntry(int k);

} // namespace ItemMenus
