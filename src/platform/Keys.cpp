#include "platform/Keys.h"

#include "platform/Prompts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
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

// Refuses, application-wide, the chords that would type a character. Qt offers a key to the menus'
// shortcuts before it sends it to the focused widget, so a key that arrives here claimed no menu
// letter. An open menu and the menu bar take Alt and a letter for their own items and are left to it.
class ChordGuard : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || qobject_cast<QMenu*>(watched) != nullptr ||
            qobject_cast<QMenuBar*>(watched) != nullptr)
            return QObject::eventFilter(watched, event);
        if (!ChordTypesNothing(static_cast<QKeyEvent*>(event)))
            return QObject::eventFilter(watched, event);
        Prompt().Beep();
        return true;
    }
};

QPointer<ChordGuard>& Guard()
{
    static QPointer<ChordGuard> guard;
    return guard;
}

void InstallChordGuard()
{
    if (!Guard().isNull() || QCoreApplication::instance() == nullptr)
        return;
    Guard() = new ChordGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(Guard());
}

} // namespace

// The guard starts with the application, before any window takes a key.
Q_COREAPP_STARTUP_FUNCTION(InstallChordGuard)

bool ChordTypesNothing(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || !(text.front().isPrint() || text.front().isHighSurrogate()))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::MetaModifier)
        return true;
#ifdef Q_OS_MACOS
    return false;
#else
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
#endif
}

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
