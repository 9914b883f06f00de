#pragma once

#include "platform/Control.h"

#include <QLabel>

namespace Platform {

// A label. Text may hold CR line breaks; TextAlign 0 left, 1 centred, 2 right.
class StaticText : public QLabel, public Control
{
    Q_OBJECT

public:
    explicit StaticText(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void SetText(const QString& text);
    int TextAlign() const { return textAlign_; }
    void SetTextAlign(int align);
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool multiline);

private:
    QString text_;
    int textAlign_ = 0;
    bool multiline_ = false;
};

} // namespace Platform
