#include "platform/PopupMenu.h"

#include <QSignalBlocker>

namespace Platform {

PopupMenu::PopupMenu(QWidget* parent) : RowMenu(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    connect(this, &QComboBox::activated, this, &PopupMenu::Chosen);
    const QSignalBlocker blocker(this);
    setCurrentIndex(-1);
}

void PopupMenu::Chosen(int row)
{
    if (row == listIndex_)
        return;
    listIndex_ = row;
    if (Change)
        Change();
}

void PopupMenu::SetListIndex(int row)
{
    if (row < -1 || row >= count())
        return;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(row);
    }
    Chosen(row);
}

QString PopupMenu::Text() const
{
    return listIndex_ >= 0 ? itemText(listIndex_) : QString();
}

} // namespace Platform
