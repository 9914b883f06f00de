#pragma once

#include "platform/Control.h"

#include <QGroupBox>

namespace Platform {

// A frame with a caption around related controls. The controls made inside it are its children,
// placed in window coordinates like every control. It lies below the window's other controls, so
// a control that only sits within its frame stays clickable.
class GroupBox : public QGroupBox, public Control
{
    Q_OBJECT

public:
    explicit GroupBox(QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};

} // namespace Platform
