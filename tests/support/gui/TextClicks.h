#pragma once

// Clicking into a styled text field as the user does: on one character of its text.

#include "platform/EditField.h"

#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

// Clicks character `position` of a multi-line field (a route or comment) on its right part, nearer
// the next character than its own start.
inline void ClickCharacter(Platform::EditField* field, int position)
{
    QTextEdit* editor = field->TextEditor();
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    const QRect left = editor->cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect right = editor->cursorRect(cursor);
    const QPoint point(left.x() + (right.x() - left.x()) * 3 / 4, left.center().y());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}
