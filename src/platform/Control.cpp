#include "platform/Control.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QMainWindow>
#include <QMouseEvent>
#include <QWidget>

namespace Platform {

// One event filter per control, so that the control's inner widgets (the editor inside a field,
// the viewport of a list) report to the control.
class ControlEventRoute : public QObject
{
public:
    ControlEventRoute(Control* control, QObject* parent) : QObject(parent), control_(control) {}
    bool eventFilter(QObject* watched, QEvent* event) override { return control_->RouteEvent(watched, event); }

private:
    Control* control_;
};

namespace {

// The control that holds the focus, per window. Qt's own focus widget is not enough: Qt sends no
// focus events to an inactive window, yet the program expects a move of focus from code to run
// the focus handlers at once.
QHash<const QWidget*, Control*>& FocusOwners()
{
    static QHash<const QWidget*, Control*> owners;
    return owners;
}

// Counts the moves of focus the controls have seen, so a move from code can tell whether Qt
// delivered it (or a focus handler moved the focus elsewhere meanwhile).
int& FocusMoves()
{
    static int moves = 0;
    return moves;
}

bool IsContent(const QWidget* widget)
{
    const auto* window = qobject_cast<const QMainWindow*>(widget->parentWidget());
    return window != nullptr && window->centralWidget() == widget;
}

} // namespace

QPoint OriginInWindow(const QWidget* widget)
{
    QPoint origin;
    for (const QWidget* w = widget; w != nullptr && !w->isWindow() && !IsContent(w); w = w->parentWidget())
        origin += w->pos();
    return origin;
}

QWidget* ContentOf(const QWidget* widget)
{
    QWidget* window = widget->window();
    if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->centralWidget() != nullptr)
        return main->centralWidget();
    return window;
}

Control::Control(QWidget* self) : self_(self), route_(new ControlEventRoute(this, self))
{
    self->installEventFilter(route_);
    self->setMouseTracking(true);
}

Control::~Control()
{
    // The widget part outlives this part by a moment and may still see events: stop routing them.
    delete route_;
    auto& owners = FocusOwners();
    for (auto it = owners.begin(); it != owners.end();) {
        if (it.value() == this)
            it = owners.erase(it);
        else
            ++it;
    }
}

QString Control::Name() const
{
    return self_->objectName();
}

int Control::Left() const
{
    return OriginInWindow(self_).x();
}

int Control::Top() const
{
    return OriginInWindow(self_).y();
}

int Control::Width() const
{
    return self_->width();
}

int Control::Height() const
{
    return self_->height();
}

void Control::SetLeft(int left)
{
    SetBounds(left, Top(), Width(), Height());
}

void Control::SetTop(int top)
{
    SetBounds(Left(), top, Width(), Height());
}

void Control::SetWidth(int width)
{
    SetBounds(Left(), Top(), width, Height());
}

void Control::SetHeight(int height)
{
    SetBounds(Left(), Top(), Width(), height);
}

void Control::SetBounds(int left, int top, int width, int height)
{
    const QPoint parentOrigin =
        self_->parentWidget() != nullptr && !self_->isWindow() ? OriginInWindow(self_->parentWidget()) : QPoint();
    self_->setGeometry(left - parentOrigin.x(), top - parentOrigin.y(), qMax(0, width), qMax(0, height));
}

bool Control::Visible() const
{
    return !self_->isHidden();
}

void Control::SetVisible(bool visible)
{
    self_->setVisible(visible);
}

bool Control::Enabled() const
{
    return !self_->testAttribute(Qt::WA_Disabled);
}

void Control::SetEnabled(bool enabled)
{
    self_->setEnabled(enabled);
}

QString Control::HelpTag() const
{
    return self_->toolTip();
}

void Control::SetHelpTag(const QString& tag)
{
    self_->setToolTip(tag);
}

bool Control::Bold() const
{
    return self_->font().bold();
}

void Control::SetBold(bool bold)
{
    QFont font = self_->font();
    font.setBold(bold);
    self_->setFont(font);
    ApplyTextStyle();
}

bool Control::Italic() const
{
    return self_->font().italic();
}

void Control::SetItalic(bool italic)
{
    QFont font = self_->font();
    font.setItalic(italic);
    self_->setFont(font);
    ApplyTextStyle();
}

bool Control::Underline() const
{
    return self_->font().underline();
}

void Control::SetUnderline(bool underline)
{
    QFont font = self_->font();
    font.setUnderline(underline);
    self_->setFont(font);
    ApplyTextStyle();
}

void Control::SetTextSize(int pixels)
{
    textSize_ = pixels;
    if (pixels > 0) {
        QFont font = self_->font();
        font.setPixelSize(pixels);
        self_->setFont(font);
    }
    ApplyTextStyle();
}

void Control::SetTextFont(const QString& family)
{
    textFont_ = family;
    if (!family.isEmpty()) {
        QFont font = self_->font();
        font.setFamilies({family});
        self_->setFont(font);
    }
    ApplyTextStyle();
}

void Control::SetTextColor(const QColor& color)
{
    textColor_ = color;
    QPalette palette = self_->palette();
    // The colour holds in every state: a disabled status line must still read in its colour.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    self_->setPalette(palette);
    ApplyTextStyle();
}

void Control::ApplyTextStyle() {}

QWidget* Control::FocusTarget() const
{
    return self_->focusProxy() != nullptr ? self_->focusProxy() : self_;
}

void Control::SetFocus()
{
    // A control out of sight in a window on show (its tab page hidden) cannot take the focus: the
    // focus stays where it is.
    if (self_->window()->isVisible() && !self_->isVisible())
        return;
    const int moves = FocusMoves();
    FocusTarget()->setFocus(Qt::OtherFocusReason);
    // Qt delivered nothing (inactive window, hidden tab): run the focus handling ourselves. When
    // the focus did move, perhaps on to another control that a focus handler chose, that move
    // stands.
    if (FocusMoves() == moves && FocusOwner(self_) != this)
        FocusArrived();
}

void Control::PutFocusAside()
{
    if (FocusOwner(self_) != this)
        return;
    // No longer the owner first, so that the focus-out Qt sends runs no LostFocus.
    FocusOwners().remove(self_->window());
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == self_ || self_->isAncestorOf(focus)))
        focus->clearFocus();
}

void Control::TakeFocusUp()
{
    if (self_->window()->isVisible() && !self_->isVisible())
        return;
    if (FocusOwner(self_) != nullptr) {
        SetFocus();
        return;
    }
    // The owner again before Qt reports the focus, so that its arrival runs no GotFocus.
    FocusOwners().insert(self_->window(), this);
    FocusTarget()->setFocus(Qt::OtherFocusReason);
}

bool Control::HasFocus() const
{
    return FocusOwner(self_) == this;
}

void Control::Refresh()
{
    self_->update();
}

void Control::RaiseOpen()
{
    if (Open)
        Open();
}

void Control::RaiseClose()
{
    if (Close)
        Close();
}

Control* Control::FocusOwner(const QWidget* widget)
{
    return FocusOwners().value(widget->window(), nullptr);
}

Control* Control::Of(QObject* object)
{
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (auto* control = dynamic_cast<Control*>(o))
            return control;
    }
    return nullptr;
}

void Control::Watch(QWidget* source)
{
    source->installEventFilter(route_);
    source->setMouseTracking(true);
}

QPoint Control::ToControl(QObject* source, QPoint position) const
{
    if (source == self_)
        return position;
    return static_cast<QWidget*>(source)->mapTo(self_, position);
}

void Control::FocusArrived()
{
    const QWidget* window = self_->window();
    Control* previous = FocusOwners().value(window, nullptr);
    if (previous == this)
        return;
    ++FocusMoves();
    if (previous != nullptr) {
        FocusOwners().remove(window);
        if (previous->LostFocus)
            previous->LostFocus();
        // The old control's handling gave the focus to a control of its choosing: that one has it.
        if (FocusOwners().contains(window))
            return;
    }
    FocusOwners().insert(window, this);
    if (GotFocus)
        GotFocus();
}

bool Control::KeepsTheKeyboard() const
{
    // A control that can no longer hold the keyboard (hidden or disabled while its window is on
    // show) has lost it, wherever Qt's focus went.
    const QWidget* target = FocusTarget();
    if (self_->window()->isVisible() && (!target->isVisible() || !target->isEnabled()))
        return false;
    // Code that cleared the focus left the window with no place for the keyboard at all.
    const QWidget* place = self_->window()->focusWidget();
    if (place == nullptr)
        return false;
    // The keyboard's place in the window is still this control (another window or a pop-up list
    // took Qt's focus for a while), or a widget that is no control (the menu bar in keyboard mode,
    // a plain widget inside a tab panel): the user has not moved to another field. Another control
    // taking the keyboard itself is a move to it.
    const Control* holder = Of(const_cast<QWidget*>(place));
    const bool another = holder != nullptr && holder != this &&
                         (holder->self_ == place || holder->FocusTarget() == place);
    return !another;
}

void Control::FocusLeft()
{
    if (FocusOwners().value(self_->window(), nullptr) != this || KeepsTheKeyboard())
        return;
    FocusOwners().remove(self_->window());
    if (LostFocus)
        LostFocus();
}

bool Control::RouteEvent(QObject* source, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Let the widget take or drop the focus first, so a handler that moves the focus on finds
        // the widget settled.
        if (event->type() == QEvent::FocusIn) {
            source->event(event);
            FocusArrived();
            return true;
        }
        // Only a move to another control, or code that takes the keyboard away, leaves the control.
        // A menu, a pop-up list or another window takes Qt's focus for a while only: the widget is
        // told so, as for a pop-up, and keeps its caret and selection for the keys that follow.
        if (FocusOwners().value(self_->window(), nullptr) == this && KeepsTheKeyboard()) {
            QFocusEvent meanwhile(QEvent::FocusOut, Qt::PopupFocusReason);
            source->event(&meanwhile);
            return true;
        }
        source->event(event);
        FocusLeft();
        return true;
    }
    case QEvent::Enter:
        if (source == self_ && MouseEnter)
            MouseEnter();
        return false;
    case QEvent::Leave:
        if (source == self_ && MouseExit)
            MouseExit();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return RouteMouse(event, ToControl(source, static_cast<QMouseEvent*>(event)->position().toPoint()));
    default:
        return false;
    }
}

bool Control::RouteMouse(QEvent* event, QPoint position)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressTaken_ = MouseDown && MouseDown(position.x(), position.y());
        return pressTaken_;
    case QEvent::MouseMove:
        if (mouse->buttons() != Qt::NoButton) {
            if (!pressTaken_)
                return false;
            if (MouseDrag)
                MouseDrag(position.x(), position.y());
            return true;
        }
        if (MouseMove)
            MouseMove(position.x(), position.y());
        return false;
    case QEvent::MouseButtonRelease:
        if (!pressTaken_)
            return false;
        pressTaken_ = false;
        if (MouseUp)
            MouseUp(position.x(), position.y());
        return true;
    default:
        return false;
    }
}

} // namespace Platform
