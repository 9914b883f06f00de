#pragma once

// Clicking into a styled text field as the user does: on one character of its text.

#include "platform/EditField.h"

#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

// Clicks the multi-line field (a route or comment) at `fraction` of character `position`'s width
// (0.25: its left half, 0.75: its right half), half way down its line.
inline void ClickInsideCharacter(Platform::EditField* field, int position, double fraction)
{
    QTextEdit* editor = field->TextEditor();
    QTextCursor cursor(editor->document());
    cursor.setPosition(position);
    const QRect left = editor->cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect right = editor->cursorRect(cursor);
    const QPoint point(left.x() + int((right.x() - left.x()) * fraction), left.center().y());
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

// Clicks character `position` on its right part, nearer the next character than its own start.
inline void ClickCharacter(Platform::EditField* field, int position)
{
    ClickInsideCharacter(field, position, 0.75);
}
