#include "platform/Window.h"

#include "platform/PushButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

namespace Platform {

namespace {

constexpr int kMinimumSize = 64;
constexpr int kMaximumSize = 32000;

Qt::WindowFlags FlagsFor(const WindowDesign& design)
{
    // Fixed size, no maximize button: only the title and the boxes the design asks for.
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    flags |= design.kind == WindowKind::Document ? Qt::Window : Qt::Dialog;
    if (design.closeBox)
        flags |= Qt::WindowCloseButtonHint;
    if (design.minimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

// The window the dialog opens over: the active one, else the first shown main window.
const QWidget* FrontWindow(const QWidget* self)
{
    const QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != self && active->isVisible())
        return active;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != self && widget->isVisible() && qobject_cast<const QMainWindow*>(widget) != nullptr)
            return widget;
    }
    return nullptr;
}

} // namespace

Window::Window(WindowDesign design) : design_(std::move(design))
{
    // Closing a dialog never ends the program, even when it was the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);
}

Window::~Window()
{
    EndModalLoops();
}

QString Window::ClassName() const
{
    const QString name = QString::fromLatin1(metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

PushButton* Window::DefaultButton() const
{
    for (QObject* object : creationOrder_) {
        if (auto* button = qobject_cast<PushButton*>(object); button != nullptr && button->Default())
            return button;
    }
    return nullptr;
}

PushButton* Window::CancelButton() const
{
    for (QObject* object : creationOrder_) {
        if (auto* button = qobject_cast<PushButton*>(object); button != nullptr && button->Cancel())
            return button;
    }
    return nullptr;
}

void Window::Build()
{
    setObjectName(ClassName());
    Layout();
    CreateControls();
    AddMenuHandlers(this);
    RecordEvent("Open");
    Open();
    if (design_.visible && !closed_)
        Show();
}

void Window::Layout()
{
    setWindowFlags(FlagsFor(design_));
    setWindowModality(design_.kind == WindowKind::Document ? Qt::NonModal : Qt::ApplicationModal);
    setWindowTitle(design_.title);
    // The design's size is the content area; the window cannot be resized.
    const int width = std::clamp(design_.width, kMinimumSize, kMaximumSize);
    const int height = std::clamp(design_.height, kMinimumSize, kMaximumSize);
    setFixedSize(width, height);
}

void Window::AddMenuHandlers(Window* /*window*/) {}

void Window::Open() {}

void Window::Activate() {}

bool Window::CancelClose()
{
    return false;
}

void Window::PlaceOverFrontWindow()
{
    QRect over;
    if (const QWidget* front = FrontWindow(this))
        over = front->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isValid())
        move(over.center() - QPoint(width() / 2, height() / 2));
}

void Window::Show()
{
    if (closed_)
        return;
    if (!placed_) {
        PlaceOverFrontWindow();
        placed_ = true;
    }
    if (isVisible())
        raise();
    else
        show();
    activateWindow();
}

void Window::ShowModal()
{
    if (closed_)
        return;
    // A document window shown modally is modal only for this showing. Qt fixes the modality of a
    // shown window, so one that is already up is put away and shown again.
    const Qt::WindowModality designed = windowModality();
    if (designed != Qt::ApplicationModal) {
        if (isVisible())
            hide();
        setWindowModality(Qt::ApplicationModal);
    }
    Show();
    QEventLoop loop;
    loops_.push_back(&loop);
    const QPointer<Window> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self.isNull())
        return;
    loops_.erase(std::remove(loops_.begin(), loops_.end(), &loop), loops_.end());
    // The loop ends only once the window is hidden, so its modality may change back now.
    if (designed != Qt::ApplicationModal && !isVisible())
        setWindowModality(designed);
}

void Window::Hide()
{
    hide();
}

void Window::Close()
{
    if (closed_)
        return;
    MarkClosed();
    hide();
}

void Window::MarkClosed()
{
    closed_ = true;
    for (QObject* object : creationOrder_) {
        if (auto* control = dynamic_cast<Control*>(object))
            control->RaiseClose();
    }
    EndModalLoops();
    // Deleted once the event loop that closed it takes over again: the button whose handler
    // closed the window is still inside its click.
    deleteLater();
}

void Window::EndModalLoops()
{
    for (QEventLoop* loop : loops_)
        loop->quit();
}

void Window::RecordEvent(const char* event) const
{
    // Only a test's spy wants the name; the program builds none.
    if (!HandlerLog::Installed())
        return;
    const QByteArray name = (ClassName() + QLatin1Char('.') + QLatin1String(event)).toLatin1();
    HandlerLog::Record(name.constData());
}

void Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !closed_) {
        RecordEvent("Activate");
        Activate();
    }
}

void Window::closeEvent(QCloseEvent* event)
{
    // The close box, or the application closing every window as it quits.
    if (closed_) {
        event->accept();
        return;
    }
    // A window designed without a close box cannot be closed by the user through the window
    // system either (a shortcut of the window manager): only its own buttons put it away.
    if (event->spontaneous() && !design_.closeBox) {
        event->ignore();
        return;
    }
    if (CancelClose()) {
        event->ignore();
        return;
    }
    event->accept();
    MarkClosed();
    hide();
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A window the system minimizes stays on show for the program.
    if (!event->spontaneous())
        EndModalLoops();
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter that no field kept press the default button, Escape the cancel button;
    // a window without such a button lets the key go by.
    if (PushDefaultButton(this, event))
        return;
    QWidget::keyPressEvent(event);
}

} // namespace Platform
