#include "platform/RowMenu.h"

#include "platform/Graphics.h"

#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace Platform {

RowMenu::RowMenu(QWidget* parent) : QComboBox(parent), Control(this) {}

void RowMenu::paintEvent(QPaintEvent* event)
{
    // A combo box shows its text in an editor of its own, which scrolls rather than cuts.
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    // As the box paints itself, except that a row wider than the box ends at a whole character
    // with the mark "…" instead of being clipped through a letter. The style draws the text in the
    // edit field less a pixel at each side.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    Graphics g(painter, width(), height());
    g.SetFont(font());
    option.currentText = g.CutString(option.currentText, field.width() - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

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
