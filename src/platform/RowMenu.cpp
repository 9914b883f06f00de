#include "platform/RowMenu.h"

#include <QSignalBlocker>

namespace Platform {

RowMenu::RowMenu(QWidget* parent) : QComboBox(parent), Control(this) {}

template <class Edit> void RowMenu::ChangeRows(Edit edit)
{
    const QString shown = ShownText();
    {
        const QSignalBlocker blocker(this);
        edit();
        setCurrentIndex(listIndex_);
    }
    RestoreShownText(shown);
}

void RowMenu::AddRow(const QString& text)
{
    ChangeRows([&] { addItem(text); });
}

void RowMenu::InsertRow(int row, const QString& text)
{
    row = qBound(0, row, count());
    ChangeRows([&] {
        insertItem(row, text);
        if (listIndex_ >= row)
            ++listIndex_;
    });
}

void RowMenu::RemoveRow(int row)
{
    if (row < 0 || row >= count())
        return;
    ChangeRows([&] {
        removeItem(row);
        if (listIndex_ == row)
            listIndex_ = -1;
        else if (listIndex_ > row)
            --listIndex_;
    });
}

void RowMenu::DeleteAllRows()
{
    ChangeRows([&] {
        clear();
        listIndex_ = -1;
    });
}

} // namespace Platform
