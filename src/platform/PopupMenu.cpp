#include "platform/PopupMenu.h"

#include <QSignalBlocker>

namespace Platform {

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent), Control(this)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    connect(this, &QComboBox::activated, this, &PopupMenu::Chosen);
    Show(-1);
}

void PopupMenu::Show(int row)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(row);
}

void PopupMenu::Chosen(int row)
{
    if (row == listIndex_)
        return;
    listIndex_ = row;
    if (Change)
        Change();
}

void PopupMenu::AddRow(const QString& text)
{
    const QSignalBlocker blocker(this);
    addItem(text);
    setCurrentIndex(listIndex_);
}

void PopupMenu::InsertRow(int row, const QString& text)
{
    row = qBound(0, row, count());
    const QSignalBlocker blocker(this);
    insertItem(row, text);
    if (listIndex_ >= row)
        ++listIndex_;
    setCurrentIndex(listIndex_);
}

void PopupMenu::RemoveRow(int row)
{
    if (row < 0 || row >= count())
        return;
    const QSignalBlocker blocker(this);
    removeItem(row);
    if (listIndex_ == row)
        listIndex_ = -1;
    else if (listIndex_ > row)
        --listIndex_;
    setCurrentIndex(listIndex_);
}

void PopupMenu::DeleteAllRows()
{
    const QSignalBlocker blocker(this);
    clear();
    listIndex_ = -1;
    setCurrentIndex(-1);
}

void PopupMenu::SetListIndex(int row)
{
    if (row < -1 || row >= count())
        return;
    Show(row);
    Chosen(row);
}

QString PopupMenu::Text() const
{
    return listIndex_ >= 0 ? itemText(listIndex_) : QString();
}

} // namespace Platform
