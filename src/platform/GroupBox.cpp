/*
 * A caption frame that takes no keyboard focus and sits beneath its sibling controls.
 */
#include "platform/GroupBox.h"

namespace Platform {

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
    lower();
}

} // namespace Platform
