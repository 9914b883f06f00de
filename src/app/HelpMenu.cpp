#include "app/App.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/FeedbackWindow.h"
#include "dialogs/ReplyText.h"
#include "dialogs/VersionText.h"
#include "platform/Http.h"
#include "platform/Prompts.h"

namespace {

// The most of the server's answer the version message shows; an answer is a version text, and
// anything much longer is not one.
constexpr qsizetype kMaxShownReply = 256;

} // namespace

// Asks the maker's server for the latest version text and says whether this is it. When there is no
// version to compare (the server cannot be reached, answers with an error, does not answer within the
// deadline, or answers nothing), the message says that the version could not be checked, and why.
bool App::_VersionMenu_Action()
{
    const Platform::HttpReply reply = Platform::HttpGet(Platform::ServerPage(QStringLiteral("kovversion.cgi")));
    const QString running = VersionText();
    // Shown as plain text: a control in the answer could disguise what the message says.
    const QString latest = ReplyText::Plain(reply.text).left(kMaxShownReply);
    if (!reply.ok || latest.trimmed().isEmpty()) {
        // The network library's words can quote the server's (its status line): plain text too.
        const QString why = reply.ok ? QStringLiteral("the server gave no version") : ReplyText::Plain(reply.error);
        Platform::Prompt().MsgBox(QStringLiteral("The latest version could not be checked (") + why +
                                  QStringLiteral(").") + QLatin1Char('\r') + QStringLiteral("You are running: ") +
                                  running);
        return false;
    }
    // The answer as received decides: one that differs from the version text only by what is not
    // shown is still another text.
    const QString advice = reply.text.compare(running, Qt::CaseInsensitive) == 0
                               ? QStringLiteral("You are running the most recent version")
                               : QStringLiteral("To download the latest version, use the 'Download updates' menu "
                                                "(under 'Help')");
    Platform::Prompt().MsgBox(QStringLiteral("Current version: ") + latest + QLatin1Char('\r') +
                              QStringLiteral("You are running: ") + running + QLatin1Char('\r') + advice);
    return false;
}

// The download page is on the maker's server; a build whose server address was never set has none,
// and its reserved name is not handed to the browser to look up.
bool App::_UpdateMenu_Action(int)
{
    const QUrl page = Platform::ServerPage(QStringLiteral("download.html"));
    if (Platform::ReachesNobody(page)) {
        Platform::Prompt().MsgBox(
            QStringLiteral("The download page could not be opened: no server address was set when the program was "
                           "built."));
        return false;
    }
    Platform::Prompt().ShowURL(page);
    return false;
}

bool App::_FeedbackMenu_Action()
{
    FeedbackWindow()->Show();
    return false;
}

bool App::_AboutMenu_Action()
{
    AboutWindow()->Show();
    return false;
}
