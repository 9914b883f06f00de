#pragma once

#include "platform/Control.h"

#include <QPushButton>

class QKeyEvent;

namespace Platform {

// A push button. Push() from code runs Action before it returns, as a click does. The window's
// default button answers Return and Enter, its cancel button Escape (see PushDefaultButton). A click
// leaves the keyboard where it is; only Tab brings it to the button.
class PushButton : public QPushButton, public Control
{
    Q_OBJECT

public:
    explicit PushButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Default() const { return isDefault(); }
    void SetDefault(bool isDefault) { setDefault(isDefault); }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }
    void Push();

    std::function<void()> Action;

private:
    bool cancel_ = false;
};

// A bevel button: a push button that never takes the focus. Its bevel codes have no Qt counterpart;
// every code is drawn as the style's plain push button.
class BevelButton : public QPushButton, public Control
{
    Q_OBJECT

public:
    explicit BevelButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    int Bevel() const { return bevel_; }
    void SetBevel(int code) { bevel_ = code; }
    int ButtonType() const { return buttonType_; }
    void SetButtonType(int type);
    int CaptionAlign() const { return captionAlign_; }
    void SetCaptionAlign(int align) { captionAlign_ = align; }
    bool Value() const { return isChecked(); }
    void SetValue(bool value) { setChecked(value); }
    void Push();

    std::function<void()> Action;

private:
    int bevel_ = 2;
    int buttonType_ = 0;
    int captionAlign_ = 3;
};

// Return or Enter pushes the shown, enabled default button among the controls of `window`,
// Escape its cancel button. Returns true when a button was pushed.
bool PushDefaultButton(QWidget* window, const QKeyEvent* event);

} // namespace Platform
