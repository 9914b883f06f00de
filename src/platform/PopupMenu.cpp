#include "platform/PopupMenu.h"

#include "platform/Prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace Platform {

PopupMenu::PopupMenu(QWidget* parent) : RowMenu(parent)
{
    setEditable(false);
    // Opening the list by a click does not take the keyboard from the field being typed in; Tab
    // reaches the popup for the keys.
    setFocusPolicy(Qt::TabFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    connect(this, &QComboBox::activated, this, &PopupMenu::Chosen);
    view()->installEventFilter(this);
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

bool PopupMenu::RouteEvent(QObject* source, QEvent* event)
{
    // Only the closed popup's own keys and wheel are looked at (asking for the list earlier would
    // build it from inside its own building).
    const bool keyOrWheel = event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel;
    if (KeysPickRows || source != this || !keyOrWheel || view()->isVisible())
        return RowMenu::RouteEvent(source, event);
    if (event->type() == QEvent::Wheel)
        return true;
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (key->modifiers() & Qt::ControlModifier)
            return false;
        showPopup();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default: {
        // A typed letter would jump to the row it starts: it picks nothing here, and says so with a
        // beep, as a key any control refuses does. Space opens the list (Qt's own handling);
        // shortcuts and the window's keys go on.
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint() && key->key() != Qt::Key_Space &&
                           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (typed)
            Prompt().Beep();
        return typed;
    }
    }
}

bool PopupMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view() || event->type() != QEvent::KeyPress)
        return RowMenu::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // In the open list Space chooses the row under the keyboard, as Return does.
    if (key->key() == Qt::Key_Space && view()->currentIndex().isValid()) {
        const int row = view()->currentIndex().row();
        hidePopup();
        SetListIndex(row);
        return true;
    }
    if (key->key() != Qt::Key_Space && !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        SearchOpenList(key);
        return true;
    }
    return RowMenu::eventFilter(watched, event);
}

void PopupMenu::SearchOpenList(QKeyEvent* key)
{
    // The list moves to the row that starts with what was typed in quick succession (Qt's own
    // search, which this follows to know whether a row was found); keys that find none beep.
    const QString typed = key->text();
    if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval())
        typedSearch_ = typed;
    else
        typedSearch_ += typed;
    typedAt_.restart();
    static_cast<QObject*>(view())->event(key);
    const QString row = view()->currentIndex().isValid() ? itemText(view()->currentIndex().row()) : QString();
    if (!row.startsWith(typedSearch_, Qt::CaseInsensitive) && !row.startsWith(typed, Qt::CaseInsensitive))
        Prompt().Beep();
}

QString PopupMenu::Text() const
{
    return listIndex_ >= 0 ? itemText(listIndex_) : QString();
}

} // namespace Platform
