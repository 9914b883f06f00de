#include "mainwindow/KOVX.h"

#include "mainwindow/MenuBar1.h"
#include "mainwindow/WindowViews.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>

namespace {

KOVX* g_window = nullptr;

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 480;
constexpr int kMaxSize = 32000;

} // namespace

KOVX* KOVX::Instance()
{
    if (g_window == nullptr) {
        // The pointer is set before the first control exists, so a handler that asks for the
        // window while it is being built finds this one instead of building a second.
        // The window lives as long as the program; it is never deleted.
        auto* window = new KOVX(); // NOLINT(clang-analyzer-cplusplus.NewDeleteLeaks)
        window->show();
    }
    return g_window;
}

bool KOVX::Exists()
{
    return g_window != nullptr;
}

KOVX::KOVX()
{
    g_window = this;
    setObjectName(QStringLiteral("KOVX"));
    Layout();
    CreateControls();
    AddMenuHandlers(this);
    // The Open handlers wait for the last control: the tab panel's reaches lists made after it.
    for (QObject* object : creationOrder_) {
        if (auto* control = dynamic_cast<Platform::Control*>(object))
            control->RaiseOpen();
    }
    // From now on every change of the log refreshes this window's views.
    static WindowViews views;
    LogViews::Install(&views);
}

void KOVX::Layout()
{
    setMenuBar(MenuBar1());
    // The design's window size is its content area: on the Mac the menu bar lies outside the
    // window, here it lies inside, above the content.
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("content"));
    content_->setMinimumSize(kDesignWidth, kDesignHeight);
    content_->setMaximumSize(kMaxSize, kMaxSize);
    setCentralWidget(content_);
    setWindowTitle(QStringLiteral("Strivelog"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    setFont(font);
    resize(kDesignWidth, kDesignHeight + MenuBarHeight());
}

int KOVX::MenuBarHeight() const
{
    const QMenuBar* bar = menuBar();
    if (bar == nullptr || bar->isNativeMenuBar())
        return 0;
    return bar->isVisible() ? bar->height() : bar->sizeHint().height();
}

int KOVX::Left() const
{
    return geometry().x();
}

int KOVX::Top() const
{
    return geometry().y() + MenuBarHeight();
}

int KOVX::Width() const
{
    return content_->width() > 0 && content_->isVisible() ? content_->width() : width();
}

int KOVX::Height() const
{
    return content_->isVisible() ? content_->height() : height() - MenuBarHeight();
}

// Left() and Top() read the window's inside; move() places its frame, so the frame's border is
// taken off, or every start would move a window restored from the preferences by that border.
void KOVX::SetLeft(int left)
{
    move(left - (geometry().x() - pos().x()), pos().y());
}

void KOVX::SetTop(int top)
{
    move(pos().x(), top - MenuBarHeight() - (geometry().y() - pos().y()));
}

void KOVX::SetWidth(int width)
{
    resize(qBound(kDesignWidth, width, kMaxSize), height());
}

void KOVX::SetHeight(int height)
{
    resize(width(), qBound(kDesignHeight, height, kMaxSize) + MenuBarHeight());
}

void KOVX::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Activate();
        else
            Deactivate();
    }
}

void KOVX::closeEvent(QCloseEvent* event)
{
    if (CancelClose(appQuitting)) {
        event->ignore();
        return;
    }
    event->accept();
    for (QObject* object : creationOrder_) {
        if (auto* control = dynamic_cast<Platform::Control*>(object))
            control->RaiseClose();
    }
}

void KOVX::keyPressEvent(QKeyEvent* event)
{
    // Return and Escape that no field kept push the default and cancel buttons of the tab shown.
    if (Platform::PushDefaultButton(this, event))
        return;
    QMainWindow::keyPressEvent(event);
}

void KOVX::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Resized();
}

void KOVX::Resized()
{
    TabPanel->SetHeight(Height());
    TabPanel->SetWidth(Width());
    Redraw();
}

void KOVX::Redraw()
{
    ResizeTabContents();
}
