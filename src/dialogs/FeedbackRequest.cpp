/*
 * Pure text functions behind the feedback form, kept apart from its window. The window calls them
 * in this order: check that the fields are filled in, build the query from the fields, the product
 * label and the kernel's release, send it, then turn the server's answer or the failure into the
 * text the form shows.
 */
#include "dialogs/FeedbackRequest.h"

#include "dialogs/ReplyText.h"

#include <QRegularExpression>
#include <QUrl>

namespace Feedback {

bool IsComplete(const Form& form)
{
    // All three fields must be non-empty; no field is trimmed first.
    return !form.email.isEmpty() && !form.name.isEmpty() && !form.message.isEmpty();
}

QString OsText(const QString& kernelRelease)
{
    // The pattern allows leading blanks, then up to three dot-separated groups of 1 to 9 digits.
    // For example, "5.15-generic" captures 5 and 15, and the third capture stays empty and reads
    // 0, giving "5.15.0". A release with no leading digits gives "0.0.0".
    static const QRegularExpression kNumbers(QStringLiteral(R"(^\s*(\d{1,9})(?:\.(\d{1,9}))?(?:\.(\d{1,9}))?)"));
    const QRegularExpressionMatch match = kNumbers.match(kernelRelease);
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        const QString number = match.hasMatch() ? match.captured(i) : QString();
        // Read as a number so that "06" goes out as 6.
        parts << QString::number(number.isEmpty() ? 0 : number.toLongLong());
    }
    return parts.join(u'.');
}

QString ProductText(const QString& versionText)
{
    return QStringLiteral("KOVX, ") + versionText;
}

QByteArray Query(const Form& form, const QString& product, const QString& osText)
{
    // The pointers keep the five values in the fixed order that the query lists them.
    const std::pair<const char*, const QString*> parameters[] = {
        {"Email=", &form.email}, {"Name=", &form.name},       {"Product=", &product},
        {"MacOS=", &osText},     {"Message=", &form.message},
    };
    QByteArray query;
    for (const auto& [name, value] : parameters) {
        query += name;
        query += QUrl::toPercentEncoding(*value);
        // Every pair ends with "&", the last one too. An empty value still sends its name, as in
        // "Name=&".
        query += '&';
    }
    return query;
}

QString ShownReply(const QString& answer)
{
    const QString reply = ReplyText::Plain(answer);
    if (reply.isEmpty())
        return QStringLiteral("Your feedback was sent.");
    if (reply.size() <= kMaxShownReply)
        return reply;
    qsizetype cut = kMaxShownReply;
    // Never half a character.
    if (reply.at(cut - 1).isHighSurrogate())
        --cut;
    return reply.left(cut) + QChar(0x2026);
}

QString FailureText(const QString& why)
{
    return QStringLiteral("Your feedback could not be sent (") + why +
           QStringLiteral("). What you wrote is still in the form: please try again later.");
}

} // namespace Feedback
