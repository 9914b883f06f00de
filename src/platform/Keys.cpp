#include "platform/Keys.h"

#include <QKeyEvent>
#include <utility>

namespace Platform {

QString KeyText(const QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    int code = -1;
    switch (event->key()) {
    case Qt::Key_Return:
        code = 13;
        break;
    case Qt::Key_Enter:
        code = 3;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        code = 9;
        break;
    case Qt::Key_Backspace:
        code = 8;
        break;
    case Qt::Key_Escape:
        code = 27;
        break;
    case Qt::Key_Delete:
        code = 127;
        break;
    case Qt::Key_Left:
        code = 28;
        break;
    case Qt::Key_Right:
        code = 29;
        break;
    case Qt::Key_Up:
        code = 30;
        break;
    case Qt::Key_Down:
        code = 31;
        break;
    case Qt::Key_Home:
        code = 1;
        break;
    case Qt::Key_End:
        code = 4;
        break;
    case Qt::Key_PageUp:
        code = 11;
        break;
    case Qt::Key_PageDown:
        code = 12;
        break;
    default:
        break;
    }
    if (code >= 0)
        return {QChar(code)};
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).unicode() < 32)
        return {};
    return text;
}

namespace {

const QKeyEvent*& Handled()
{
    static const QKeyEvent* event = nullptr;
    return event;
}

} // namespace

bool KeyGoesBackward()
{
    const QKeyEvent* event = Handled();
    return event != nullptr && (event->key() == Qt::Key_Backtab ||
                                (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)));
}

KeyInHand::KeyInHand(const QKeyEvent* event) : before_(std::exchange(Handled(), event)) {}

KeyInHand::~KeyInHand()
{
    Handled() = before_;
}

} // namespace Platform
