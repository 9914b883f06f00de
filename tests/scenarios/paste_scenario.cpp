// Pasting into the window's text fields, as a user does, with whatever the desktop's clipboard holds:
// nothing at all, data with no format (what an X desktop offers when nothing was copied or the
// program that copied has quit), only an image, or text. Each field takes what is text, within its
// limit, with TABs and line breaks made blanks where it keeps one line; nothing else changes it, and
// the program goes on.

#include "NewUserWindow.h"

#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTextEdit>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Paste = NewUserWindow<>;

enum class Clipboard {
    Cleared,   // nothing on it at all
    NoFormat,  // data offered in no format
    ImageOnly, // a picture, no text
    Text,      // the case's own text
};

const char* Name(Clipboard clipboard)
{
    switch (clipboard) {
    case Clipboard::Cleared:
        return "cleared clipboard";
    case Clipboard::NoFormat:
        return "data in no format";
    case Clipboard::ImageOnly:
        return "an image only";
    case Clipboard::Text:
        return "text";
    }
    return "";
}

void Fill(Clipboard clipboard, const QString& text)
{
    QClipboard* board = QGuiApplication::clipboard();
    board->clear();
    if (clipboard == Clipboard::NoFormat) {
        board->setMimeData(new QMimeData);
    } else if (clipboard == Clipboard::ImageOnly) {
        auto* data = new QMimeData;
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
        board->setMimeData(data);
    } else if (clipboard == Clipboard::Text) {
        board->setText(text);
    }
}

QWidget* EditorOf(Platform::EditField* field)
{
    return field->Multiline() ? static_cast<QWidget*>(field->TextEditor()) : field->LineEditor();
}

TEST_F(Paste, EveryFieldTakesTheTextOfAnyClipboardWithinItsLimitByKeyAndByMenu)
{
    const QString longText(3000, u'x');
    struct Case
    {
        const char* field;
        int tab;
        Platform::EditField* KOVX::*member;
        QString pasted;   // the text on a clipboard holding text
        QString withText; // the field's text after pasting it at the end of "ab"
    };
    const Case cases[] = {
        // one line, a limit of 11
        {"date", 0, &KOVX::DateField, QStringLiteral("3/\t4\n"), QStringLiteral("ab3/ 4 ")},
        {"date, cut to its limit", 0, &KOVX::DateField, QStringLiteral("0123456789AB"), QStringLiteral("ab012345678")},
        // several lines, a limit of 2048; the form keeps an entry's text on one line
        {"route", 0, &KOVX::RouteField, QStringLiteral("Park\tloop\rhills"), QStringLiteral("abPark loop hills")},
        {"comment, cut to its limit", 0, &KOVX::CommentField, longText, QStringLiteral("ab") + QString(2046, u'x')},
        // one line, no limit
        {"selected comment", 6, &KOVX::SelectCommentField, QStringLiteral("easy\tday"), QStringLiteral("abeasy day")},
        // several lines, no limit; a route to look for may hold a line break
        {"selected route", 6, &KOVX::SelectRouteField, QStringLiteral("Park\rloop"), QStringLiteral("abPark\rloop")},
    };
    w->DateField->SetText(QStringLiteral("12/14/26"));
    for (const Case& c : cases) {
        for (Clipboard clipboard :
             {Clipboard::Cleared, Clipboard::NoFormat, Clipboard::ImageOnly, Clipboard::Text}) {
            for (bool byMenu : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.field << ", " << Name(clipboard) << ", "
                                                << (byMenu ? "Edit > Paste" : "Ctrl+V"));
                w->TabPanel->SetValue(c.tab);
                Platform::EditField* field = w->*c.member;
                field->SetText(QStringLiteral("ab"));
                field->SetFocus();
                ASSERT_EQ(QApplication::focusWidget(), EditorOf(field));
                // A paste of nothing leaves even a selection as it was.
                field->SetSelStart(1);
                field->SetSelLength(1);
                Fill(clipboard, c.pasted);
                if (clipboard == Clipboard::Text)
                    field->SetSelStart(2);
                if (byMenu)
                    Choose("EditMenu", "EditPaste");
                else
                    Key(Qt::Key_V, Qt::ControlModifier);
                EXPECT_EQ(field->Text(), clipboard == Clipboard::Text ? c.withText : QStringLiteral("ab"));
                if (clipboard != Clipboard::Text) {
                    EXPECT_EQ(field->SelText(), QStringLiteral("b"));
                }
                // Left with a text that leaving the field accepts: the form keeps the keyboard in a
                // date field that holds no date.
                field->SetText(field == w->DateField ? QStringLiteral("12/14/26") : QString());
            }
        }
    }
    QGuiApplication::clipboard()->clear();
}

} // namespace
