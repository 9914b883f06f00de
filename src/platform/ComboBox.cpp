#include "platform/ComboBox.h"

#include "platform/Keys.h"
#include "platform/PushButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace Platform {

ComboBox::ComboBox(QWidget* parent) : RowMenu(parent)
{
    UseFocusRing = false;
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    Watch(lineEdit());
    connect(this, &QComboBox::activated, this, &ComboBox::Chosen);
    const QSignalBlocker blocker(this);
    setCurrentIndex(-1);
}

void ComboBox::Chosen(int row)
{
    listIndex_ = row;
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(row);
        lineEdit()->setText(row >= 0 ? itemText(row) : QString());
    }
    if (Change)
        Change();
}

void ComboBox::SetListIndex(int row)
{
    if (row < -1 || row >= count())
        return;
    Chosen(row);
}

QString ComboBox::Text() const
{
    return lineEdit()->text();
}

void ComboBox::SetText(const QString& text)
{
    lineEdit()->setText(text);
}

bool ComboBox::RouteEvent(QObject* source, QEvent* event)
{
    // A key travels from the editor up to the box; take it once, where it arrives.
    if (event->type() == QEvent::KeyPress && source == QApplication::focusWidget()) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const QString key = KeyText(keyEvent);
        const KeyInHand inHand(keyEvent);
        if (!key.isEmpty() && KeyDown && KeyDown(key))
            return true;
        // The box would keep Return and Escape for itself; they belong to the window's buttons.
        if (!isEditable() || view()->isVisible())
            return false;
        return PushDefaultButton(window(), keyEvent);
    }
    return Control::RouteEvent(source, event);
}

} // namespace Platform
