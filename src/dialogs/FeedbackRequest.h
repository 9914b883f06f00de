#pragma once

// What the feedback form sends and shows, apart from its window: the check of its three fields,
// the query of the request to the maker's script "feedback.cgi", the running system's version as
// the request names it, and the server's answer as the form shows it.

#include <QByteArray>
#include <QString>

namespace Feedback {

// The form's three fields as typed.
struct Form
{
    QString email;
    QString name;
    QString message;
};

// The most characters the message field takes, as many as the log's own route and comment fields: a
// message of any length would be carried in the request's address, and a huge paste would hold the
// form while it is laid out.
inline constexpr int kMaxMessage = 2048;

// Said when a field is empty; nothing is sent then.
inline constexpr const char* kMissingFields = "You need to fill in all three fields!";

// Whether the e-mail address, the name and the message are all filled in. Blanks count as filled:
// the texts are sent exactly as typed.
bool IsComplete(const Form& form);

// The system's version as the request sends it: three decimal numbers joined by "." taken from
// the start of the kernel's release ("6.1.0-18-amd64" gives 6.1.0); a missing number reads 0.
// Nothing else about the machine is sent.
QString OsText(const QString& kernelRelease);

// "KOVX, " and the program's version text.
QString ProductText(const QString& versionText);

// The query, already percent-encoded: "Email=", "Name=", "Product=", "MacOS=" and "Message=" in
// this order, each followed by its value encoded on its own and "&" (so the query ends with "&").
// Every character but letters, digits and "-._~" is escaped, blanks and line breaks included.
QByteArray Query(const Form& form, const QString& product, const QString& osText);

// The most of the server's answer the form shows.
inline constexpr qsizetype kMaxShownReply = 1000;

// The server's answer as the form shows it: plain text without controls (ReplyText::Plain), cut to
// kMaxShownReply characters (an ellipsis marks the cut); an empty answer says the feedback went off.
QString ShownReply(const QString& reply);

// What the form says when the request failed: what went wrong, and that the text is still there.
QString FailureText(const QString& why);

} // namespace Feedback
