#pragma once

// A dialog window of the program: its design (title, content size, kind, close and minimize boxes),
// its controls made in the order of its control table, and the four things the program does with a
// dialog: Show, ShowModal, Hide and Close.
//
// Each dialog class has one shared instance, reached through its accessor (SharedWindow<T>()). The
// accessor builds the instance on first use: the design is applied, the controls are made and given
// their design values before their handlers are attached, the Open event runs, and a window whose
// design says visible is shown. Hide keeps the instance and everything in its controls; Close removes
// it, so the next use of the accessor builds a new one from the design.
//
// ShowModal runs an event loop until the window is hidden or closed. Tests act inside that loop from
// a queued call (QTimer::singleShot(0, ...)), never by waiting.

#include "platform/HandlerLog.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QEventLoop;

namespace Platform {

class PushButton;

// A document window leaves the rest of the program usable; the two modal kinds take all input
// while they are shown, whether Show or ShowModal showed them.
enum class WindowKind {
    Document,
    ModalDialog,
    MovableModalDialog,
};

struct WindowDesign
{
    QString title;
    int width = 64; // content size in pixels
    int height = 64;
    WindowKind kind = WindowKind::Document;
    bool visible = false; // shown, modeless, at the end of building
    bool closeBox = false;
    bool minimizeBox = false;
    // Linux windows carry no menu bar of their own: kept for the program's code to read.
    bool menuBarVisible = false;
};

class Window : public QWidget
{
    Q_OBJECT

public:
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // ---- The design ----
    const WindowDesign& Design() const { return design_; }
    QString Title() const { return windowTitle(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    WindowKind Kind() const { return design_.kind; }
    // The window's own name: its class name without namespace ("EquipmentUseWindow").
    QString ClassName() const;
    // The button Return and Enter press, and the one Escape presses: the first in creation order
    // whose flag is set; nullptr when the window has none.
    PushButton* DefaultButton() const;
    PushButton* CancelButton() const;
    // The controls in creation order.
    const std::vector<QObject*>& CreationOrder() const { return creationOrder_; }

    // ---- What the program does with a dialog ----
    // Visible if hidden, in front and the active window; returns at once. The first showing after
    // the window was built places it centred over the window in front.
    void Show();
    // Shows the window modally and returns once it has been hidden or closed.
    void ShowModal();
    // Invisible; the instance and its controls stay as they are.
    void Hide();
    // Removes the window: the accessor builds a new instance next time.
    void Close();
    bool IsClosed() const { return closed_; }
    bool IsShowingModally() const { return !loops_.empty(); }

    // Runs the construction steps: the design, the controls, the menu handlers, the Open event,
    // and the showing of a window designed visible. The accessor calls it once per instance.
    void Build();

protected:
    explicit Window(WindowDesign design);

    // ---- Construction steps and window events of a dialog ----
    virtual void CreateControls() = 0;
    // No dialog handles a menu command of its own: the application's handlers get them all.
    virtual void AddMenuHandlers(Window* window);
    // Runs once per instance, when it is built, after every control exists.
    virtual void Open();
    // Runs each time the window becomes the active window.
    virtual void Activate();
    // The user's close box (and the application's quit) asks this first: true keeps the window open.
    virtual bool CancelClose();

    // Makes a control of class T on this window under `name`, placed in window coordinates, and
    // records it in the creation order. The caller sets its design values, then attaches handlers.
    template <class T> T* Make(const char* name, int left, int top, int width, int height)
    {
        auto* control = new T(this);
        control->setObjectName(QString::fromLatin1(name));
        control->SetBounds(left, top, width, height);
        creationOrder_.push_back(control);
        return control;
    }
    // The same for a control drawn inside another one (a radio button in its group box): it is made
    // as that control's child, still placed in window coordinates.
    template <class T, class Holder> T* Make(const char* name, Holder* holder, int left, int top, int width, int height)
    {
        auto* control = new T(holder);
        control->setObjectName(QString::fromLatin1(name));
        control->SetParentName(holder->objectName());
        control->SetBounds(left, top, width, height);
        creationOrder_.push_back(control);
        return control;
    }

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Layout();
    void PlaceOverFrontWindow();
    void EndModalLoops();
    void MarkClosed();
    void RecordEvent(const char* event) const;

    WindowDesign design_;
    std::vector<QObject*> creationOrder_;
    std::vector<QEventLoop*> loops_;
    bool placed_ = false;
    bool closed_ = false;
};

// The slot that holds the shared instance of window class T.
template <class T> QPointer<T>& SharedSlot()
{
    static QPointer<T> slot;
    return slot;
}

// The shared instance of window class T: the live one, shown or hidden, or a new one built on the
// spot. The slot is set before the instance is built, so a handler that reaches for the window while
// it is being built finds this one instead of building a second.
template <class T> T* SharedWindow()
{
    QPointer<T>& slot = SharedSlot<T>();
    if (slot.isNull() || slot->IsClosed()) {
        slot = new T();
        slot->Build();
    }
    return slot.data();
}

// Whether window class T has a live instance (nothing is built).
template <class T> bool SharedWindowExists()
{
    const QPointer<T>& slot = SharedSlot<T>();
    return !slot.isNull() && !slot->IsClosed();
}

// Attaches a control's event to the window's handler method; every call is recorded in the
// handler log under `name`.
template <class W, class R, class... A>
void Wire(W* window, std::function<R(A...)>& event, const char* name, R (W::*method)(A...))
{
    event = [window, name, method](A... args) -> R {
        HandlerLog::Record(name);
        return (window->*method)(args...);
    };
}

} // namespace Platform

// Inside a dialog class's construction: WIRE_DIALOG(EquipmentUseWindow, EquipmentOK, Action) attaches
// EquipmentOK's Action to EquipmentUseWindow::EquipmentOK_Action, logged as
// "EquipmentUseWindow.EquipmentOK_Action".
#define WIRE_DIALOG(cls, control, event)                                                                               \
    ::Platform::Wire(this, (control)->event, #cls "." #control "_" #event, &cls::control##_##event)
