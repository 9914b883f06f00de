#include "app/App.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/FeedbackWindow.h"
#include "dialogs/VersionText.h"
#include "platform/Http.h"
#include "platform/Prompts.h"

namespace {

// The most of the server's answer the version message shows; an answer is a version text, and
// anything much longer is not one.
constexpr qsizetype kMaxShownReply = 256;

} // namespace

// Asks the maker's server for the latest version text and says whether this is it. A server that
// cannot be reached, answers with an error or does not answer within the deadline gives an empty
// answer: the message is shown all the same, with the download advice.
bool App::_VersionMenu_Action()
{
    const Platform::HttpReply reply = Platform::HttpGet(Platform::ServerPage(QStringLiteral("kovversion.cgi")));
    const QString latest = reply.text.left(kMaxShownReply);
    const QString running = VersionText();
    const QString advice = latest.compare(running, Qt::CaseInsensitive) == 0
                               ? QStringLiteral("You are running the most recent version")
                               : QStringLiteral("To download the latest version, use the 'Download updates' menu "
                                                "(under 'Help')");
    Platform::Prompt().MsgBox(QStringLiteral("Current version: ") + latest + QLatin1Char('\r') +
                              QStringLiteral("You are running: ") + running + QLatin1Char('\r') + advice);
    return false;
}

bool App::_UpdateMenu_Action(int)
{
    Platform::Prompt().ShowURL(Platform::ServerPage(QStringLiteral("download.html")));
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
