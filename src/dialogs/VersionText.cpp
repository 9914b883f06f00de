/*
 * Gives the fixed version text and splits it at its first comma, skipping the comma and the
 * character after it.
 */
#include "dialogs/VersionText.h"

QString VersionText()
{
    return QStringLiteral("Version 1.0.0, December 14, 2026");
}

VersionParts SplitVersionText(const QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {text, QString()};
    return {text.left(comma), text.mid(comma + 2)};
}
