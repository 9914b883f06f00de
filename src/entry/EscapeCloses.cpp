/*
 * Closes a popup on Escape through one application-wide event filter per popup, parented to the
 * popup so that it is destroyed, and so uninstalled, with it. The filter acts only on Escape aimed
 * at a widget in the popup's window while the popup is visible: it claims the key at the shortcut
 * stage, then on the key press runs the close callback and swallows the key.
 */
#include "entry/EscapeCloses.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace EscapeCloses {

namespace {

class Filter final : public QObject
{
public:
    Filter(QWidget* popup, std::function<void()> close) : QObject(popup), popup_(popup), close_(std::move(close)) {}

    void SetClose(std::function<void()> close) { close_ = std::move(close); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || popup_ == nullptr || !popup_->isVisible())
            return false;
        auto* target = qobject_cast<QWidget*>(watched);
        if (target == nullptr || target->window() != popup_->window())
            return false;
        if (type == QEvent::ShortcutOverride) {
            // Claimed as a key of its own, so that no shortcut takes it first.
            event->accept();
            // Returning false lets the key go on to arrive as a key press, which the steps below
            // handle.
            return false;
        }
        if (close_)
            close_();
        return true;
    }

private:
    QPointer<QWidget> popup_;
    std::function<void()> close_;
};

} // namespace

void Watch(QWidget* popup, std::function<void()> close)
{
    for (QObject* child : popup->children()) {
        if (auto* existing = dynamic_cast<Filter*>(child)) {
            existing->SetClose(std::move(close));
            return;
        }
    }
    qApp->installEventFilter(new Filter(popup, std::move(close)));
}

} // namespace EscapeCloses
