#include "platform/RadioButton.h"

namespace Platform {

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent), Control(this)
{
    setAutoExclusive(false);
    // A button keeps its own weight: a bold group caption above it does not make it bold.
    QFont plain = font();
    plain.setBold(false);
    setFont(plain);
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            TurnOffOthers();
    });
}

void RadioButton::SetValue(bool value)
{
    setChecked(value);
}

void RadioButton::nextCheckState()
{
    setChecked(true);
}

void RadioButton::TurnOffOthers()
{
    if (parentWidget() == nullptr)
        return;
    for (RadioButton* other : parentWidget()->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this)
            other->setChecked(false);
    }
}

} // namespace Platform
