/*
 * Qt's scroll bar set up with a range of 0 to 100 and steps of 1 and 20, forwarding each value
 * change to ValueChanged.
 */
#include "platform/ScrollBar.h"

namespace Platform {

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent), Control(this)
{
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(20);
    setTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (ValueChanged)
            ValueChanged();
    });
}

void ScrollBar::resizeEvent(QResizeEvent* event)
{
    // Square bars stay vertical.
    setOrientation(width() > height() ? Qt::Horizontal : Qt::Vertical);
    QScrollBar::resizeEvent(event);
}

} // namespace Platform
