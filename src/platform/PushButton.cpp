#include "platform/PushButton.h"

#include <QKeyEvent>

namespace Platform {

PushButton::PushButton(QWidget* parent) : QPushButton(parent), Control(this)
{
    setAutoDefault(false);
    // A click never takes the keyboard from the field being typed in: the button acts on the form
    // as the user left it, and the field is not left (nothing checks it in the middle of the press,
    // which would lose the click). Tab still reaches the button, and Space pushes it.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        if (Action)
            Action();
    });
}

void PushButton::Push()
{
    click();
}

BevelButton::BevelButton(QWidget* parent) : QPushButton(parent), Control(this)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::clicked, this, [this] {
        if (Action)
            Action();
    });
}

void BevelButton::SetButtonType(int type)
{
    buttonType_ = type;
    setCheckable(type != 0);
}

void BevelButton::Push()
{
    click();
}

bool PushDefaultButton(QWidget* window, const QKeyEvent* event)
{
    const int key = event->key();
    const bool isDefault = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool isCancel = key == Qt::Key_Escape;
    if ((!isDefault && !isCancel) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // In creation order; only the buttons of the tab on show are visible.
    for (PushButton* button : window->findChildren<PushButton*>()) {
        if (!button->isVisible() || !button->isEnabled())
            continue;
        if ((isDefault && button->Default()) || (isCancel && button->Cancel())) {
            button->Push();
            return true;
        }
    }
    return false;
}

} // namespace Platform
