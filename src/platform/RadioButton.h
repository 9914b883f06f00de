#pragma once

#include "platform/Control.h"

#include <QRadioButton>

namespace Platform {

// A radio button. The radio buttons that share a parent widget (the window, or a group box that
// holds them) form one exclusive choice: turning one on, by a click or from code, turns the others
// of its group off. Unlike Qt's own exclusive groups, code may leave every button of a group off.
class RadioButton : public QRadioButton, public Control
{
    Q_OBJECT

public:
    explicit RadioButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Value() const { return isChecked(); }
    void SetValue(bool value);

protected:
    // A click turns a button on and never off.
    void nextCheckState() override;

private:
    void TurnOffOthers();
};

} // namespace Platform
