/*
 * Places an entry list's item menu, moves points into the menu's coordinates, tests them against
 * it, and deletes an entry through LogModel.
 */
#include "lists/ItemMenus.h"

#include "model/Globals.h"
#include "model/LogModel.h"

namespace ItemMenus {

QPoint MenuPlace(ListKind kind, const QRect& list, int x, int y, const QSize& menu)
{
    int left = 0;
    int top = 0;
    if (kind == ListKind::Log) {
        // Half an odd width keeps its fraction until the sum is made a whole pixel.
        left = int(double(list.left()) + x - menu.width() / 2.0);
        top = list.top() + y - 10;
    } else {
        left = list.left() + x - 5;
        top = list.top() + y - 5;
    }
    const int listBottom = list.top() + list.height();
    // Only the bottom is clamped. A list at top 100 with height 300 ends at 400, so a menu of
    // height 80 placed at 380 moves up to 320.
    if (top + menu.height() > listBottom)
        top = listBottom - menu.height();
    return {left, top};
}

QPoint ToMenu(QPoint inList, QPoint listTopLeft, QPoint menuTopLeft)
{
    return inList - (menuTopLeft - listTopLeft);
}

bool InsideMenu(QPoint inMenu, const QSize& menu)
{
    return inMenu.x() > 0 && inMenu.x() < menu.width() && inMenu.y() > 0 && inMenu.y() < menu.height();
}

bool RemoveEntry(int k)
{
    if (!LogModel::RemoveAnEntry(k))
        return false;
    // The chosen entry and the modified flag change only after a removal succeeded.
    Globals::selectedEntry = -1;
    Globals::modifiedLog = true;
    return true;
}

} // namespace ItemMenus
