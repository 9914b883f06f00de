#include "mainwindow/KOVX.h"

#include "mainwindow/MenuBar1.h"
#include "mainwindow/WindowViews.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTimer>

namespace {

KOVX* g_window = nullptr;

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 480;
constexpr int kMaxSize = 32000;
// How long the window's size must stay still before a resize by the user counts as ended.
constexpr int kResizeEndMs = 200;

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
    // The window's size is the size of its content area: the menu bar lies inside the window, above
    // the content, and adds to its height.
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
    resizeEnded_ = new QTimer(this);
    resizeEnded_->setObjectName(QStringLiteral("resizeEnded"));
    resizeEnded_->setSingleShot(true);
    resizeEnded_->setInterval(kResizeEndMs);
    connect(resizeEnded_, &QTimer::timeout, this, [this] {
        if (QSize(Width(), Height()) != laidOutSize_)
            Resized();
    });
}

int KOVX::TextHeight() const
{
    const Platform::TextMetrics* installed = Platform::TextMetrics::Installed();
    return (installed != nullptr ? *installed : screenMetrics_).TextHeight(font());
}

int KOVX::StringWidth(const QString& text) const
{
    const Platform::TextMetrics* installed = Platform::TextMetrics::Installed();
    return (installed != nullptr ? *installed : screenMetrics_).StringWidth(font(), text);
}

void KOVX::EraseWindow()
{
    // Never forget a canvas's kept drawing here: a canvas whose flag is set does not draw again,
    // and must go on showing what it drew last.
    content_->update();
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
// The inside of the window is placed, never its frame: the frame's size is known only once the
// window system has drawn it (and may come late), so working it out here could leave the window a
// border's width off.
void KOVX::SetLeft(int left)
{
    const QRect inside = geometry();
    setGeometry(left, inside.y(), inside.width(), inside.height());
}

void KOVX::SetTop(int top)
{
    const QRect inside = geometry();
    setGeometry(inside.x(), top - MenuBarHeight(), inside.width(), inside.height());
}

void KOVX::SetWidth(int width)
{
    resize(qBound(kDesignWidth, width, kMaxSize), height());
    LayOutOnce();
}

void KOVX::SetHeight(int height)
{
    resize(width(), qBound(kDesignHeight, height, kMaxSize) + MenuBarHeight());
    LayOutOnce();
}

void KOVX::LayOutOnce()
{
    // Code that sizes the window (start-up gives it its design size first) gets it laid out even
    // when the size stays: the design's own column widths do not fit the lists' font.
    if (!laidOut_)
        Resized();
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
    // Gone from the screen before its controls close, so that the quit they start finds no
    // window still open.
    hide();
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
    // The layout follows the size, not every resize event: the first show and a size set back to
    // the one laid out change nothing.
    if (QSize(Width(), Height()) == laidOutSize_) {
        resizeEnded_->stop();
        return;
    }
    // The window does not lay itself out while the user drags its edge; code that sets the size
    // has it laid out before the call returns.
    if (event->spontaneous()) {
        resizeEnded_->start();
        return;
    }
    resizeEnded_->stop();
    Resized();
}

void KOVX::Resized()
{
    laidOut_ = true;
    laidOutSize_ = QSize(Width(), Height());
    TabPanel->SetHeight(Height());
    TabPanel->SetWidth(Width());
    FitPickLists();
    Redraw();
}

void KOVX::Redraw()
{
    ResizeTabContents();
}
