#pragma once

// Numeric keywords in comments: the user writes a keyword's abbreviation, "=" and a value
// ("Wt=152", "hr=141,", "Time=1:30:00"). The body weight and the keyword graphs read them the same
// way: the abbreviation must start a word, so "hr=152" is no value of a keyword "r".

#include <QString>
#include <QStringView>

namespace CommentKeyword {

// The comment of an entry record: its seventh field, empty when the record has fewer fields.
QStringView CommentOf(QStringView record);

// Where the first occurrence of key (an abbreviation followed by "=") that starts a word stands in
// the comment, letter case ignored: the index of the character just after it, or -1 when there is
// none. An empty key is found nowhere. A word starts at the comment's start or after any character
// that is neither a letter nor a digit.
qsizetype ValueStart(QStringView comment, QStringView key);

} // namespace CommentKeyword
