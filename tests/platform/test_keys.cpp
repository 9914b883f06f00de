/*
 * Checks KeyText, which turns a key press into the text a key handler receives: the classic
 * control codes for Return, Enter, Tab, Backspace, Escape, Delete and the arrows; the typed
 * character for printable keys; and an empty string for Control shortcuts, bare modifier keys and
 * function keys.
 */
#include "platform/Keys.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

struct KeyCase
{
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    QString expected;
};

// Keypad Enter gives code 3 where Return gives 13, and Shift-Tab gives Tab's code although its
// event text is empty. So KeyText goes by the key and its modifiers, not only by the event's text.
TEST(KeyText, GivesTheClassicCodesAndTypedCharacters)
{
    const KeyCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", QString(QChar(13))},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", QString(QChar(3))},
        {Qt::Key_Tab, Qt::NoModifier, "\t", QString(QChar(9))},
        {Qt::Key_Backtab, Qt::ShiftModifier, "", QString(QChar(9))},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", QString(QChar(8))},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", QString(QChar(27))},
        {Qt::Key_Delete, Qt::NoModifier, "", QString(QChar(127))},
        {Qt::Key_Left, Qt::NoModifier, "", QString(QChar(28))},
        {Qt::Key_Right, Qt::NoModifier, "", QString(QChar(29))},
        {Qt::Key_Up, Qt::NoModifier, "", QString(QChar(30))},
        {Qt::Key_Down, Qt::NoModifier, "", QString(QChar(31))},
        {Qt::Key_A, Qt::NoModifier, "a", QStringLiteral("a")},
        {Qt::Key_R, Qt::ShiftModifier, "R", QStringLiteral("R")},
        {Qt::Key_Slash, Qt::NoModifier, "/", QStringLiteral("/")},
        // Menu shortcuts and bare modifier keys never reach a key handler.
        {Qt::Key_S, Qt::ControlModifier, "\x13", QString()},
        {Qt::Key_Shift, Qt::ShiftModifier, "", QString()},
        {Qt::Key_F5, Qt::NoModifier, "", QString()},
    };
    for (const KeyCase& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        EXPECT_EQ(Platform::KeyText(&event), c.expected) << "key " << c.key;
    }
}

} // namespace
