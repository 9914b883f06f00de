#include "platform/FontNames.h"

#include <QFont>
#include <QFontInfo>

void Platform::InstallFontNames()
{
    // A substitute must be a family the font database lists: "Arial" itself is only an alias that
    // fontconfig resolves, so the family it resolves to stands in.
    const QString arial = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    if (!arial.isEmpty())
        QFont::insertSubstitution(QStringLiteral("Ariel"), arial);
}
