#pragma once

// What the program shows of a text that came from its maker's server (the latest version's name,
// the answer to a feedback message): plain text the reply cannot disguise.

#include <QString>
#include <QStringView>

namespace ReplyText {

// The reply with every control and every invisible formatting character dropped: direction
// overrides, embeddings, isolates and marks (U+202E would show the rest of the line reversed),
// zero-width spaces, byte-order marks, NUL and the other C0 and C1 controls. Ordinary line breaks
// (CR, LF) and TABs stay, as do the two joiners that some scripts and emoji need to show right; the
// Unicode line and paragraph separators become a line break.
QString Plain(QStringView reply);

} // namespace ReplyText
