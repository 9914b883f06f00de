#pragma once

// Every question the program puts to the user, and the two things it does outside its own window
// (the beep and the browser), pass through one object: the Prompts now installed. The program
// asks Platform::Prompt() and never builds a QMessageBox or a QFileDialog itself, so that tests
// can answer from a script (tests/support/gui/ScriptedPrompts.h) and nothing ever waits for a
// person who is not there.

#include <QColor>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QPrinter;

namespace Platform {

// The icon of a caution dialog.
enum class Icon {
    Note,
    Caution,
    Stop,
    Question,
};

// The button that closed a caution dialog.
enum class Choice {
    Action,    // the action button, always the default button (Return)
    Alternate, // the alternate action button
    Cancel,    // the cancel button (Escape), or the window closed
};

// A caution dialog: a message in bold, an explanation under it, and up to three buttons. The action
// button is always shown and is the default; the alternate and cancel buttons are shown only when
// they have a caption. The program's confirmations use it with the action button reading "Cancel"
// and the alternate button doing the deed ("Yes, delete the entry").
struct CautionDialog
{
    QString message;
    QString explanation;
    QString actionCaption = QStringLiteral("OK");
    QString alternateCaption; // "" hides the button
    QString cancelCaption;    // "" hides the button
    Icon icon = Icon::Caution;
};

// What a file or folder chooser is opened with.
struct FileRequest
{
    QString prompt;        // the dialog's title ("Name for new log:"); "" gives the platform's own
    QString folder;        // the folder shown first; "" lets the platform choose
    QString suggestedName; // save dialogs: the name offered
    QString filter;        // a Qt name filter such as "Strivelog (*.kov *.bak *.txt)"; "" shows every file
};

class Prompts
{
public:
    virtual ~Prompts() = default;

    // The plain message box: the text and one OK button.
    virtual void MsgBox(const QString& text) = 0;
    // The lighter question: OK and Cancel, the question icon, Cancel the default. True for OK.
    virtual bool OkCancel(const QString& text) = 0;
    // Yes and No with the question icon, Yes the default. True for Yes.
    virtual bool YesNo(const QString& text) = 0;
    // A caution dialog, modal over the active window.
    virtual Choice Caution(const CautionDialog& dialog) = 0;

    // File and folder choosers: the absolute path chosen, nothing when the user cancelled. A folder's
    // path ends with "/", as every folder path of the program does.
    virtual std::optional<QString> OpenFile(const FileRequest& request) = 0;
    virtual std::optional<QString> SaveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> ChooseFolder(const FileRequest& request) = 0;
    // The colour picker starting at `initial`; nothing when the user cancelled.
    virtual std::optional<QColor> ChooseColor(const QColor& initial, const QString& prompt) = 0;

    // The page-setup dialog over `printer`'s page layout; true when the user confirmed.
    virtual bool PageSetup(QPrinter& printer) = 0;
    // The printer dialog; true when the user chose to print, `printer` then set up to receive pages.
    virtual bool PrintDialog(QPrinter& printer) = 0;

    // The system beep.
    virtual void Beep() = 0;
    // Opens a web page, or an .htm/.html file given as a file URL, in the user's browser.
    virtual void ShowURL(const QUrl& url) = 0;
};

// The prompts now installed: the Qt dialogs unless a test installed its own.
Prompts& Prompt();

// Installs `prompts` (nullptr goes back to the Qt dialogs) and returns the one it replaces. The
// caller keeps ownership.
Prompts* SetPrompts(Prompts* prompts);

// True while a message, question or chooser asked through Prompt() waits for its answer.
bool PromptWaiting();
// How many messages, questions and choosers have been put through Prompt() so far: a control that
// runs a handler can tell by it whether the handler asked the user something.
unsigned PromptsPut();
// Runs `action` from the event loop once no prompt waits any more (after the handler that put the
// last question has returned). Call it only while PromptWaiting().
void WhenPromptsAnswered(std::function<void()> action);

// The caution dialog's answer that changes nothing: its cancel button when it has one, otherwise its
// default (action) button, which in the program's confirmations reads "Cancel".
Choice SafeChoice(const CautionDialog& dialog);

} // namespace Platform
