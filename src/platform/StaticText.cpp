/*
 * A plain-text label that keeps the caller's text unchanged for Text() and shows a copy with CR
 * line breaks as LF; alignment codes map to horizontal Qt flags, always at the top.
 */
#include "platform/StaticText.h"

namespace Platform {

StaticText::StaticText(QWidget* parent) : QLabel(parent), Control(this)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

void StaticText::SetText(const QString& text)
{
    text_ = text;
    QString shown = text;
    // CRLF pairs go first so that each becomes one break; "a\r\nb" would otherwise show an empty
    // line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setText(shown);
}

void StaticText::SetTextAlign(int align)
{
    textAlign_ = align;
    Qt::Alignment horizontal = Qt::AlignLeft;
    // Any other code, negatives included, shows left while TextAlign keeps the value as given.
    if (align == 1)
        horizontal = Qt::AlignHCenter;
    else if (align == 2)
        horizontal = Qt::AlignRight;
    setAlignment(horizontal | Qt::AlignTop);
}

void StaticText::SetMultiline(bool multiline)
{
    multiline_ = multiline;
    setWordWrap(multiline);
}

} // namespace Platform
