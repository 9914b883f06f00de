#pragma once

// What every control of a window has in common: its place in window coordinates, its own visible
// and enabled flags, its help tag and text style, and the events that the program's handlers hang
// on. A handler is an empty std::function until the window attaches it, after the control's
// design values are set, so building a window runs none of the program's handlers.

#include <QColor>
#include <QPoint>
#include <QString>
#include <functional>

class QEvent;
class QMouseEvent;
class QObject;
class QWidget;

namespace Platform {

class Control
{
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QWidget* Widget() const { return self_; }
    QString Name() const;

    // The control the design draws this one inside ("window" when none). Qt parents every
    // control of a tab to that tab's page, so that later controls lie above earlier ones.
    QString ParentName() const { return parentName_; }
    void SetParentName(const QString& name) { parentName_ = name; }

    // Place and size in window coordinates: pixels from the top-left corner of the window's
    // content area, whatever widget the control lives in.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);

    // The control's own flags: a control on a hidden tab keeps Visible True.
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    QString HelpTag() const;
    void SetHelpTag(const QString& tag);

    // Text style. Sizes are pixels, as the design's 72-dpi points were; 0 keeps the window's size.
    bool Bold() const;
    void SetBold(bool bold);
    bool Italic() const;
    void SetItalic(bool italic);
    bool Underline() const;
    void SetUnderline(bool underline);
    int TextSize() const { return textSize_; }
    void SetTextSize(int pixels);
    QString TextFont() const { return textFont_; }
    void SetTextFont(const QString& family);
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& color);

    // Design values that only matter for resizing or for toolkits that draw inactive windows
    // differently; kept so the window's code can read them.
    bool LockLeft = false;
    bool LockTop = false;
    bool LockRight = false;
    bool LockBottom = false;
    bool AutoDeactivate = true;
    bool UseFocusRing = true;

    // Gives this control the keyboard focus. The control that had it runs its LostFocus, then
    // this one its GotFocus, before the call returns, also while the window is inactive.
    void SetFocus();
    // The control holds the keyboard of its window until the user or code moves it to another
    // control (Tab, a click into another control, SetFocus, PutFocusAside) or takes it away (the
    // control hidden, disabled, or its focus cleared). A menu, a pop-up list, a button's press or
    // another window takes Qt's focus for a while only: the control is not left, its LostFocus does
    // not run, and the keys go on in it when Qt's focus comes back.
    bool HasFocus() const;
    // The keyboard put aside and taken up again without leaving the control: a page of a tab
    // panel that goes out of sight keeps its control's place, and neither LostFocus nor GotFocus
    // runs, as the user never left it. Putting aside does nothing when the control has no focus;
    // taking up is SetFocus when another control holds the focus meanwhile.
    void PutFocusAside();
    void TakeFocusUp();
    void Refresh();

    // Events
    std::function<void()> Open;
    std::function<void()> Close;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    // True keeps the press: MouseDrag and MouseUp follow and the control's own handling of the
    // press does not run. x and y are relative to the control.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void(int x, int y)> MouseMove;

    void RaiseOpen();
    void RaiseClose();

    // The control that holds the keyboard focus of the window that `widget` lies in.
    static Control* FocusOwner(const QWidget* widget);
    // The control a widget belongs to (the widget itself or one of its ancestors), or nullptr.
    static Control* Of(QObject* object);

protected:
    explicit Control(QWidget* self);

    // Routes the focus, enter/leave and mouse events of `source` (the control or one of its inner
    // widgets) through RouteEvent.
    void Watch(QWidget* source);
    // Returns true when the event is consumed. Subclasses add their own events and call this.
    virtual bool RouteEvent(QObject* source, QEvent* event);
    // Mouse routing in control coordinates; returns true when the press or its follow-ups are
    // taken by the program's handlers.
    bool RouteMouse(QEvent* event, QPoint position);
    QPoint ToControl(QObject* source, QPoint position) const;
    // The widget that really takes the focus (an inner editor for compound controls).
    virtual QWidget* FocusTarget() const;
    // Re-applies font and colours after a text style change.
    virtual void ApplyTextStyle();

    bool pressTaken_ = false;

private:
    friend class ControlEventRoute;
    void FocusArrived();
    void FocusLeft();
    // Whether the keyboard still belongs to this control after Qt's focus went elsewhere: it does
    // until the user or code moves it to another control of the window, or takes it away.
    bool KeepsTheKeyboard() const;

    QWidget* self_;
    QObject* route_;
    QString parentName_ = QStringLiteral("window");
    int textSize_ = 0;
    QString textFont_;
    QColor textColor_ = Qt::black;
};

// The origin of a widget's coordinates in its window's content area.
QPoint OriginInWindow(const QWidget* widget);
// The content area of the window that holds `widget` (a main window's central widget).
QWidget* ContentOf(const QWidget* widget);

} // namespace Platform
