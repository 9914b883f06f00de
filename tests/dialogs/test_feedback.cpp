// The feedback form on the real window: its controls, the check of its three fields, the request
// to a web server of the test's own on 127.0.0.1 with every value arriving whole, the answer shown
// as plain text, and a failed request that keeps the form open with everything typed.

#include "DialogFixture.h"
#include "dialogs/FeedbackRequest.h"
#include "dialogs/FeedbackWindow.h"
#include "dialogs/VersionText.h"
#include "platform/Http.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/LocalHttpServer.h"
#include "support/gui/ScriptedPrompts.h"

#include <QClipboard>
#include <QHostAddress>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrlQuery>

namespace {

// Exercises the feedback form end to end against a LocalHttpServer on the loopback interface. The
// fixture points the platform's server address at that server in SetUp, and TearDown removes the
// address along with any HTTP deadline a test set. Fill shows the form and types each field with
// real key clicks, and a Send click issues the request. ReceivedParameters parses the single
// recorded request line back into decoded name and value pairs, in order. Message boxes go either
// through ScriptedPrompts, which expects exact texts, or through SaidPrompts, which records
// whatever is shown for failures worded by the network library.
const QString kMissing = QStringLiteral("You need to fill in all three fields!");

bool FormExists()
{
    return Platform::SharedWindowExists<Dialogs::FeedbackWindow>();
}

// The form's only dialog is the message box: its texts are kept here, whatever they say, for
// failures whose words come from the network library.
class SaidPrompts final : public Platform::Prompts
{
public:
    // Installs itself as the platform's prompt handler and keeps the handler it replaced, which
    // the destructor puts back. This lets the object live for one loop iteration at a time.
    SaidPrompts() : previous(Platform::SetPrompts(this)) {}
    ~SaidPrompts() override { Platform::SetPrompts(previous); }
    // Copying would restore the previous handler twice.
    SaidPrompts(const SaidPrompts&) = delete;
    SaidPrompts& operator=(const SaidPrompts&) = delete;

    // Every message box text, in the order shown.
    QStringList said;

    void MsgBox(const QString& text) override { said << text; }
    // Any dialog other than a message box fails the test. The false or Cancel returned picks the
    // refusing answer, so the code under test goes on as if the user had declined.
    bool OkCancel(const QString& text) override { return Unexpected(text); }
    bool YesNo(const QString& text) override { return Unexpected(text); }
    Platform::Choice Caution(const Platform::CautionDialog& d) override
    {
        Unexpected(d.message);
        return Platform::Choice::Cancel;
    }
    std::optional<QString> OpenFile(const Platform::FileRequest&) override
    {
        Unexpected(QStringLiteral("open file"));
        return std::nullopt;
    }
    std::optional<QString> SaveFile(const Platform::FileRequest&) override
    {
        Unexpected(QStringLiteral("save file"));
        return std::nullopt;
    }
    std::optional<QString> ChooseFolder(const Platform::FileRequest&) override
    {
        Unexpected(QStringLiteral("folder"));
        return std::nullopt;
    }
    std::optional<QColor> ChooseColor(const QColor&, const QString&) override
    {
        Unexpected(QStringLiteral("colour"));
        return std::nullopt;
    }
    bool PageSetup(QPrinter&) override { return Unexpected(QStringLiteral("page setup")); }
    bool PrintDialog(QPrinter&) override { return Unexpected(QStringLiteral("print")); }
    // Beeps are allowed and ignored.
    void Beep() override {}
    void ShowURL(const QUrl& url) override { Unexpected(url.toString()); }

private:
    bool Unexpected(const QString& what)
    {
        ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
        return false;
    }
    Platform::Prompts* previous;
};

class FeedbackForm : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Every form in the test sends to this server unless a case changes the address.
        Platform::SetServerAddress(server.Address());
    }
    void TearDown() override
    {
        // Clearing both keeps one test's address or short deadline from reaching the next test.
        Platform::SetServerAddress(std::nullopt);
        Platform::SetHttpDeadline(std::nullopt);
        DialogTest::TearDown();
    }

    // The form shown and active, with the three fields typed as a user types them.
    Dialogs::FeedbackWindow* Fill(const QString& name, const QString& email, const QString& message)
    {
        Dialogs::FeedbackWindow* form = FeedbackWindow();
        form->Show();
        // Made active first, so the key clicks go where a user's would.
        EXPECT_TRUE(ShowActive(form));
        QTest::keyClicks(form->FeedbackName->LineEditor(), name);
        QTest::keyClicks(form->FeedbackEmail->LineEditor(), email);
        QTest::keyClicks(form->FeedbackMessage->TextEditor(), message);
        return form;
    }

    // The query of the one request the server received, its parameters decoded one by one.
    QList<std::pair<QString, QString>> ReceivedParameters() const
    {
        // Exactly one request is expected. With none, an empty list is returned, so callers fail
        // by comparison instead of reading a missing element.
        EXPECT_EQ(server.Requests().size(), 1);
        if (server.Requests().isEmpty())
            return {};
        // The recorded request line splits at blanks into method, target and protocol. A blank
        // left unencoded in any value would add parts and fail the size check.
        const QStringList parts = server.Requests().first().split(u' ');
        EXPECT_EQ(parts.size(), 3);
        EXPECT_EQ(parts.value(0), QStringLiteral("GET"));
        const QUrl target(parts.value(1), QUrl::StrictMode);
        EXPECT_EQ(target.path(), QStringLiteral("/feedback.cgi"));
        // The sender ends the query with an ampersand, which is why empty pairs are skipped below.
        EXPECT_TRUE(parts.value(1).endsWith(u'&')) << parts.value(1).toStdString();
        QList<std::pair<QString, QString>> parameters;
        // FullyEncoded keeps each value percent-encoded, so an escaped ampersand or equals sign
        // inside a value cannot split it. Decoding happens per value afterwards: "A&B" arrives as
        // "A%26B" and comes back whole.
        for (const QString& pair : target.query(QUrl::FullyEncoded).split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(u'=');
            parameters.append({pair.left(equals),
                               QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1).toLatin1()))});
        }
        return parameters;
    }

    LocalHttpServer server;
};

TEST_F(FeedbackForm, ControlsAreMadeInTheOrderOfTheDesignWithTheirDesignValues)
{
    Dialogs::FeedbackWindow* form = FeedbackWindow();
    ExpectControls(form, {
                             {"StaticText1", 20, 14, 143, 20, "Your Name:", true},
                             {"StaticText2", 20, 46, 143, 20, "Your Email Address:", true},
                             {"FeedbackName", 181, 13, 253, 22, ""},
                             {"FeedbackEmail", 181, 45, 253, 22, ""},
                             {"StaticText3", 20, 79, 143, 20, "Feedback:", true},
                             {"FeedbackMessage", 20, 111, 445, 100, ""},
                             {"FeedbackSend", 202, 234, 80, 20, "Send", false, true},
                             {"FeedbackCancel", 385, 234, 80, 20, "Cancel"},
                         });
    EXPECT_EQ(form->StaticText1->TextAlign(), 2);
    EXPECT_EQ(form->StaticText2->TextAlign(), 2);
    EXPECT_EQ(form->StaticText3->TextAlign(), 0);
    for (const Platform::EditField* field : {form->FeedbackName, form->FeedbackEmail}) {
        EXPECT_FALSE(field->Multiline());
        EXPECT_EQ(field->LimitText(), 0);
        EXPECT_TRUE(field->UseFocusRing);
    }
    EXPECT_TRUE(form->FeedbackMessage->Multiline());
    // The same kMaxMessage limit that the huge-paste test checks the pasted text against.
    EXPECT_EQ(form->FeedbackMessage->LimitText(), ::Feedback::kMaxMessage);
    EXPECT_TRUE(form->FeedbackMessage->ScrollbarVertical());
    EXPECT_FALSE(form->FeedbackMessage->UseFocusRing);
    // The form has a Cancel button, but it is not registered as the window's cancel button, which
    // is why Escape leaves the form up.
    EXPECT_EQ(form->CancelButton(), nullptr);
}

// Each case leaves at least one of the three fields empty. Send must show kMissing once, leave the
// same form visible with its texts, and make no request.
TEST_F(FeedbackForm, AMissingFieldIsSaidAndNothingIsSentAndTheFormStaysWithItsTexts)
{
    struct Case
    {
        const char* name;
        const char* email;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "Only the message"},
        {"", "ann@example.org", "Hello"},
        {"Ann", "", "Hello"},
        {"Ann", "ann@example.org", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.email + "|" + c.message);
        Dialogs::FeedbackWindow* form =
            Fill(QString::fromUtf8(c.name), QString::fromUtf8(c.email), QString::fromUtf8(c.message));
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(kMissing);
        QTest::mouseClick(form->FeedbackSend, Qt::LeftButton);
        EXPECT_TRUE(prompts.Done());
        EXPECT_EQ(FeedbackWindow(), form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->FeedbackName->Text(), QString::fromUtf8(c.name));
        EXPECT_EQ(form->FeedbackEmail->Text(), QString::fromUtf8(c.email));
        EXPECT_EQ(form->FeedbackMessage->Text(), QString::fromUtf8(c.message));
        // Closed, so that the next case's Fill builds a fresh, empty form.
        form->Close();
    }
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(FeedbackForm, SendingPutsEveryValueWholeIntoItsParameterInTheFixedOrder)
{
    // The characters with a meaning in a query, a blank, a line break typed with Return, and letters
    // outside ASCII.
    const QString name = QStringLiteral("A&B=C?D%E+F G#H \u00c5sa \u4e2d");
    const QString email = QStringLiteral("ann+runs@example.org?x=1&y");
    server.AnswerWith("Thank you for your feedback!");
    Dialogs::FeedbackWindow* form = Fill(QStringLiteral("A&B=C?D%E+F G#H"), email, QStringLiteral("First line"));
    // Letters the test's keyboard cannot type arrive as a paste at the caret.
    form->FeedbackName->SetSelStart(int(form->FeedbackName->Text().size()));
    form->FeedbackName->SetSelText(QStringLiteral(" \u00c5sa \u4e2d"));
    ASSERT_EQ(form->FeedbackName->Text(), name);
    // Return in the multi-line field inserts a line break, which the field stores as a carriage
    // return, as the expected message shows.
    QTest::keyClick(form->FeedbackMessage->TextEditor(), Qt::Key_Return);
    QTest::keyClicks(form->FeedbackMessage->TextEditor(), QStringLiteral("100% & more = fun?"));
    // Return in the message field is a line break, not "Send".
    EXPECT_TRUE(server.Requests().isEmpty());
    const QString message = form->FeedbackMessage->Text();
    EXPECT_EQ(message, QStringLiteral("First line\r100% & more = fun?"));

    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("Thank you for your feedback!"));
    QTest::mouseClick(form->FeedbackSend, Qt::LeftButton);
    EXPECT_TRUE(prompts.Done());

    // Sent in the order Email, Name, Product, MacOS, Message, whatever the order of the fields on
    // the form.
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("Email"), email},
        {QStringLiteral("Name"), name},
        {QStringLiteral("Product"), QStringLiteral("KOVX, ") + VersionText()},
        {QStringLiteral("MacOS"), ::Feedback::OsText(QSysInfo::kernelVersion())},
        {QStringLiteral("Message"), message},
    };
    EXPECT_EQ(ReceivedParameters(), expected);
    // Only the kernel's three numbers name the machine.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(expected[3].second).hasMatch());

    // Sent: the form is closed and the next one starts empty.
    EXPECT_FALSE(FormExists());
    Dialogs::FeedbackWindow* next = FeedbackWindow();
    EXPECT_EQ(next->FeedbackName->Text(), QString());
    EXPECT_EQ(next->FeedbackEmail->Text(), QString());
    EXPECT_EQ(next->FeedbackMessage->Text(), QString());
}

// Three blanks pass the fill check, and Return in a one-line field sends. Each blank arrives as
// %20, and the query ends with a lone ampersand just before the protocol.
TEST_F(FeedbackForm, ReturnInAOneLineFieldSendsBlanksCountAsFilled)
{
    server.AnswerWith("ok");
    Dialogs::FeedbackWindow* form = Fill(QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "));
    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("ok"));
    QTest::keyClick(form->FeedbackEmail->LineEditor(), Qt::Key_Return);
    EXPECT_TRUE(prompts.Done());
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(server.Requests().first().startsWith(QStringLiteral("GET /feedback.cgi?Email=%20&Name=%20&Product=")))
        << server.Requests().first().toStdString();
    EXPECT_TRUE(server.Requests().first().contains(QStringLiteral("&Message=%20& HTTP/1.1")));
}

TEST_F(FeedbackForm, TheAnswerIsShownAsPlainTextCutToASaneLength)
{
    struct Case
    {
        const char* what;
        QByteArray body;
        QString shown;
    };
    const Case cases[] = {
        {"markup, as text", "<h1>Thanks</h1><script>x()</script>",
         QStringLiteral("<h1>Thanks</h1><script>x()</script>")},
        {"a long page, cut", QByteArray(50000, 'y'), QString(::Feedback::kMaxShownReply, u'y') + QChar(0x2026)},
        {"nothing", QByteArray(), QStringLiteral("Your feedback was sent.")},
        // A right-to-left override would show the rest of the line reversed.
        {"direction controls and other controls, dropped", "Thanks\xe2\x80\xae \x1b[2Jdne\r\nBye\tnow",
         QStringLiteral("Thanks [2Jdne\r\nBye\tnow")},
    };
    // The cut keeps kMaxShownReply characters and adds one ellipsis character. An empty body is
    // replaced with a fixed confirmation. Of the control characters, only carriage return, line
    // feed and tab survive into the expected text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.AnswerWith(c.body);
        Dialogs::FeedbackWindow* form =
            Fill(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("Hi"));
        ScriptedPrompts prompts;
        prompts.ExpectMsgBox(c.shown);
        QTest::mouseClick(form->FeedbackSend, Qt::LeftButton);
        EXPECT_TRUE(prompts.Done());
        // Whatever the body says, the answer counts as sent and closes the form.
        EXPECT_FALSE(FormExists());
    }
}

TEST_F(FeedbackForm, AFailedRequestSaysWhatFailedAndKeepsTheFormWithItsTexts)
{
    // A short deadline keeps the case with a server that never answers brief; TearDown removes it.
    Platform::SetHttpDeadline(300);
    // A second server on another loopback address. The redirect case points at it, and it must
    // never receive a request.
    LocalHttpServer elsewhere(QHostAddress(QStringLiteral("127.0.0.2")));
    elsewhere.AnswerWith("Thanks");
    const QString message = QStringLiteral("Please add a rowing sport");
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        QString why; // empty: the network library's own words
        // The address checks refuse before any connection is made, and the closed server refuses
        // the connection, so neither of those records a request.
        bool reachesServer;
    };
    const Case cases[] = {
        {"a server that never answers", [&] { server.NeverAnswer(); }, QStringLiteral("no answer within the deadline"),
         true},
        {"an error page",
         [&] { server.AnswerRaw("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"); }, QString(),
         true},
        {"a program built without a server address", [] { Platform::SetServerAddress(std::nullopt); },
         QStringLiteral("the server could not be reached: no server address was set when the program was built"),
         false},
        {"a plain-HTTP address of another computer",
         [] { Platform::SetServerAddress(QUrl(QStringLiteral("http://feedback.example.com/"))); },
         QStringLiteral("not sent: only HTTPS, or plain HTTP to this computer, is used: "
                        "http://feedback.example.com/feedback.cgi"),
         false},
        {"a redirect to another address of this computer",
         [&] {
             Platform::SetServerAddress(server.Address());
             server.AnswerRaw("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + elsewhere.Address().toEncoded() +
                              "feedback.cgi\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
         },
         QStringLiteral("redirected to another server, which is not followed"), true},
        {"a refused connection",
         [&] {
             Platform::SetServerAddress(server.Address());
             server.Close();
         },
         QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Counted before each case, because the server keeps every earlier request.
        const qsizetype before = server.Requests().size();
        Dialogs::FeedbackWindow* form = Fill(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), message);
        SaidPrompts prompts;
        QTest::mouseClick(form->FeedbackSend, Qt::LeftButton);
        ASSERT_EQ(prompts.said.size(), 1);
        const QString said = prompts.said.first();
        // Where the reason is fixed, it must be wrapped exactly as FailureText wraps it. Otherwise
        // only the fixed start and end of the message are checked.
        if (!c.why.isEmpty()) {
            EXPECT_EQ(said, ::Feedback::FailureText(c.why));
        }
        EXPECT_TRUE(said.startsWith(QStringLiteral("Your feedback could not be sent ("))) << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("What you wrote is still in the form: please try again later.")));
        // The message names what failed, never what the user wrote.
        EXPECT_FALSE(said.contains(QStringLiteral("rowing"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Email="))) << said.toStdString();
        EXPECT_EQ(server.Requests().size(), before + (c.reachesServer ? 1 : 0));

        // A failure keeps the same form, still shown, with everything the user typed.
        EXPECT_EQ(FeedbackWindow(), form);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->FeedbackName->Text(), QStringLiteral("Ann"));
        EXPECT_EQ(form->FeedbackEmail->Text(), QStringLiteral("ann@example.org"));
        EXPECT_EQ(form->FeedbackMessage->Text(), message);
        form->Close();
    }
    EXPECT_TRUE(elsewhere.Requests().isEmpty()) << "the feedback reached 127.0.0.2";
}

// A message pasted from a megabyte of text: the field takes what fits its limit at once (laying out
// the whole paste first held the form for over a minute), typing beyond the limit adds nothing, and
// the message sent is the one the field shows.
TEST_F(FeedbackForm, AHugePasteIntoTheMessageKeepsWhatFitsTheLimit)
{
    server.AnswerWith("Thanks");
    Dialogs::FeedbackWindow* form =
        Fill(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("Hi "));
    QTextEdit* editor = form->FeedbackMessage->TextEditor();
    // Focus goes to the editor, so that Ctrl+V pastes into it.
    editor->setFocus();
    // How much text the field's document ever took in at once.
    int mostAdded = 0;
    // Context object for the connection. It is destroyed before mostAdded, so the lambda cannot
    // outlive the variable it writes.
    QObject watch;
    // contentsChange reports the size of each insertion. The largest must stay within the limit,
    // which shows that the paste was cut before it was inserted.
    QObject::connect(editor->document(), &QTextDocument::contentsChange, &watch,
                     [&mostAdded](int, int, int added) { mostAdded = std::max(mostAdded, added); });
    QApplication::clipboard()->setText(QString(1000000, u'x'));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_LE(mostAdded, ::Feedback::kMaxMessage) << "the whole paste went in before it was cut";
    // The number of x characters that fit is the limit minus the three characters of "Hi ".
    const QString expected = QStringLiteral("Hi ") + QString(::Feedback::kMaxMessage - 3, u'x');
    ASSERT_EQ(form->FeedbackMessage->Text().size(), ::Feedback::kMaxMessage);
    EXPECT_EQ(form->FeedbackMessage->Text(), expected);
    // At the limit, typing adds nothing.
    QTest::keyClicks(editor, QStringLiteral("more"));
    EXPECT_EQ(form->FeedbackMessage->Text(), expected);

    // A paste over a selection takes the selection's room.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::clipboard()->setText(QStringLiteral("Hello"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(form->FeedbackMessage->Text().startsWith(QStringLiteral("He x")))
        << form->FeedbackMessage->Text().left(10).toStdString();
    EXPECT_EQ(form->FeedbackMessage->Text().size(), ::Feedback::kMaxMessage);

    ScriptedPrompts prompts;
    prompts.ExpectMsgBox(QStringLiteral("Thanks"));
    QTest::mouseClick(form->FeedbackSend, Qt::LeftButton);
    EXPECT_TRUE(prompts.Done());
    const QList<std::pair<QString, QString>> parameters = ReceivedParameters();
    ASSERT_EQ(parameters.size(), 5);
    // The fifth parameter is Message, and it arrives at full length.
    EXPECT_EQ(parameters[4].second.size(), ::Feedback::kMaxMessage);
}

// Escape in a field leaves the form shown, since the form has no registered cancel button. Cancel
// closes the form with no prompt and no request, and the next form starts empty.
TEST_F(FeedbackForm, CancelClosesTheFormWithoutSendingAndEscapeDoesNothing)
{
    Dialogs::FeedbackWindow* form =
        Fill(QStringLiteral("Ann"), QStringLiteral("ann@example.org"), QStringLiteral("Hi"));
    ScriptedPrompts prompts;
    QTest::keyClick(form->FeedbackName->LineEditor(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    QTest::mouseClick(form->FeedbackCancel, Qt::LeftButton);
    EXPECT_FALSE(FormExists());
    EXPECT_TRUE(prompts.Asked().isEmpty());
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_EQ(FeedbackWindow()->FeedbackMessage->Text(), QString());
}

} // namespace
