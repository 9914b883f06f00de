#include "dialogs/FeedbackWindow.h"

#include "dialogs/FeedbackRequest.h"
#include "dialogs/ReplyText.h"
#include "dialogs/VersionText.h"
#include "platform/Http.h"
#include "platform/Prompts.h"

#include <QSysInfo>

namespace Dialogs {

namespace {

Platform::StaticText* BoldLabel(Platform::StaticText* label, const char* text, int align)
{
    label->SetText(QString::fromUtf8(text));
    label->SetBold(true);
    label->SetTextAlign(align);
    return label;
}

// A failure text names the address it failed on; the query holds what the user wrote, which the
// message has no need to repeat.
QString WithoutQuery(QString why, const QUrl& url)
{
    const QString bare = url.toString(QUrl::RemoveQuery);
    for (const QUrl::ComponentFormattingOptions form : {QUrl::PrettyDecoded, QUrl::FullyEncoded})
        why.replace(url.toString(form), bare);
    return why;
}

} // namespace

FeedbackWindow::FeedbackWindow()
    : Window({.title = QStringLiteral("Send Feedback"),
              .width = 485,
              .height = 274,
              .kind = Platform::WindowKind::Document,
              .visible = true,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = true})
{
}

void FeedbackWindow::CreateControls()
{
    StaticText1 = BoldLabel(Make<Platform::StaticText>("StaticText1", 20, 14, 143, 20), "Your Name:", 2);
    StaticText2 = BoldLabel(Make<Platform::StaticText>("StaticText2", 20, 46, 143, 20), "Your Email Address:", 2);
    FeedbackName = Make<Platform::EditField>("FeedbackName", 181, 13, 253, 22);
    FeedbackEmail = Make<Platform::EditField>("FeedbackEmail", 181, 45, 253, 22);
    FeedbackName->UseFocusRing = true;
    FeedbackEmail->UseFocusRing = true;
    StaticText3 = BoldLabel(Make<Platform::StaticText>("StaticText3", 20, 79, 143, 20), "Feedback:", 0);
    FeedbackMessage = Make<Platform::EditField>("FeedbackMessage", 20, 111, 445, 100);
    FeedbackMessage->SetMultiline(true);
    FeedbackMessage->SetScrollbarVertical(true);
    FeedbackMessage->UseFocusRing = false;
    FeedbackMessage->SetLimitText(Feedback::kMaxMessage);

    FeedbackSend = Make<Platform::PushButton>("FeedbackSend", 202, 234, 80, 20);
    FeedbackSend->SetCaption(QStringLiteral("Send"));
    FeedbackSend->SetDefault(true);
    WIRE_DIALOG(FeedbackWindow, FeedbackSend, Action);

    // A plain button: Escape does not press it.
    FeedbackCancel = Make<Platform::PushButton>("FeedbackCancel", 385, 234, 80, 20);
    FeedbackCancel->SetCaption(QStringLiteral("Cancel"));
    WIRE_DIALOG(FeedbackWindow, FeedbackCancel, Action);
}

// Sends the three fields with the program's version and the system's to the maker's script over
// HTTPS, and shows the answer as plain text. The request waits at most the network deadline; when
// it fails, the form says why and stays open with everything typed, so nothing is lost.
void FeedbackWindow::FeedbackSend_Action()
{
    const Feedback::Form form{FeedbackEmail->Text(), FeedbackName->Text(), FeedbackMessage->Text()};
    if (!Feedback::IsComplete(form)) {
        Platform::Prompt().MsgBox(QString::fromLatin1(Feedback::kMissingFields));
        return;
    }

    QUrl url = Platform::ServerPage(QStringLiteral("feedback.cgi"));
    url.setQuery(QString::fromLatin1(Feedback::Query(form, Feedback::ProductText(VersionText()),
                                                     Feedback::OsText(QSysInfo::kernelVersion()))),
                 QUrl::StrictMode);
    const Platform::HttpReply reply = Platform::HttpGet(url);
    if (!reply.ok) {
        // The network library's words can quote the server's (its status line): plain text too.
        Platform::Prompt().MsgBox(Feedback::FailureText(ReplyText::Plain(WithoutQuery(reply.error, url))));
        return;
    }
    Platform::Prompt().MsgBox(Feedback::ShownReply(reply.text));
    ::FeedbackWindow()->Close();
}

void FeedbackWindow::FeedbackCancel_Action()
{
    ::FeedbackWindow()->Close();
}

} // namespace Dialogs

Dialogs::FeedbackWindow* FeedbackWindow()
{
    return Platform::SharedWindow<Dialogs::FeedbackWindow>();
}
