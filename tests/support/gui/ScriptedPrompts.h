#pragma once

// The prompts of a test: every dialog the program shows is answered from a script written before the
// action, and recorded. A dialog the script did not foresee (or one that comes in another order, or
// with another text) fails the test with the dialog's full text and gets the answer that changes
// nothing (Cancel, No, no file); it never waits. Beeps are recorded and counted, never failed.
//
//     ScriptedPrompts prompts;                       // installed until the end of the scope
//     prompts.ExpectCaution(kMessage, Platform::Choice::Alternate)
//            .ExpectSaveFile(dir.filePath("MyLog.kov"));
//     ...act...
//     EXPECT_TRUE(prompts.Done());
//
// At the end of its scope the script also fails the test for every scripted dialog that never came.
//
// Made modal, every message and question is a real modal window on screen, shown in an event loop
// of its own as the program's dialogs are: the program waits in the middle of whatever put it up
// (a key, a press of the mouse) until the answer comes from the event loop, after what the user does
// meanwhile (`Meanwhile`, for example letting go of the mouse button).

#include "platform/Prompts.h"

#include <QList>
#include <QPageLayout>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>

enum class PromptKind {
    MsgBox,
    OkCancel,
    YesNo,
    Caution,
    OpenFile,
    SaveFile,
    ChooseFolder,
    ChooseColor,
    PageSetup,
    PrintDialog,
    Beep,
    ShowURL,
};

// One prompt as the program put it.
struct AskedPrompt
{
    PromptKind kind = PromptKind::MsgBox;
    QString text;                    // the message or question (MsgBox, OkCancel, YesNo, Caution)
    Platform::CautionDialog caution; // Caution
    Platform::FileRequest request;   // OpenFile, SaveFile, ChooseFolder
    QColor color;                    // ChooseColor: the starting colour
    QUrl url;                        // ShowURL

    // Everything the user would have seen, in one line.
    QString Describe() const;
};

class ScriptedPrompts final : public Platform::Prompts
{
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // The script, in the order the dialogs must come. Texts must match exactly.
    ScriptedPrompts& ExpectMsgBox(const QString& text);
    ScriptedPrompts& ExpectOkCancel(const QString& text, bool ok);
    ScriptedPrompts& ExpectYesNo(const QString& text, bool yes);
    ScriptedPrompts& ExpectCaution(const QString& message, Platform::Choice choice);
    ScriptedPrompts& ExpectOpenFile(std::optional<QString> path);     // nullopt: the user cancels
    ScriptedPrompts& ExpectSaveFile(std::optional<QString> path);     // nullopt: the user cancels
    ScriptedPrompts& ExpectChooseFolder(std::optional<QString> path); // nullopt: the user cancels
    ScriptedPrompts& ExpectChooseColor(std::optional<QColor> color);  // nullopt: the user cancels
    // Accepted with a page layout, the dialog leaves that layout (paper, orientation, margins) in the
    // printer, as a user's choice would.
    ScriptedPrompts& ExpectPageSetup(bool accept, std::optional<QPageLayout> pageLayout = std::nullopt);
    // Accepted, the printer writes a PDF into PrintedPdf() instead of reaching any real printer.
    ScriptedPrompts& ExpectPrintDialog(bool accept);
    ScriptedPrompts& ExpectShowURL(const QUrl& url);

    // Messages, questions and caution dialogs from now on wait in a modal window for their answer.
    ScriptedPrompts& Modal();
    // What the user does while the next modal dialogs are up, before answering; nothing when empty.
    void Meanwhile(std::function<void()> action) { meanwhile = std::move(action); }
    // Modal dialogs shown so far.
    int ShownModally() const { return shownModally; }

    // Every prompt the program put, beeps included, in order.
    const QList<AskedPrompt>& Asked() const { return asked; }
    int Beeps() const;
    // Every scripted dialog has come.
    bool Done() const { return script.empty(); }
    // Where an accepted printer dialog sends the pages.
    QString PrintedPdf() const;

    // Platform::Prompts
    void MsgBox(const QString& text) override;
    bool OkCancel(const QString& text) override;
    bool YesNo(const QString& text) override;
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override;
    std::optional<QString> OpenFile(const Platform::FileRequest& request) override;
    std::optional<QString> SaveFile(const Platform::FileRequest& request) override;
    std::optional<QString> ChooseFolder(const Platform::FileRequest& request) override;
    std::optional<QColor> ChooseColor(const QColor& initial, const QString& prompt) override;
    bool PageSetup(QPrinter& printer) override;
    bool PrintDialog(QPrinter& printer) override;
    void Beep() override;
    void ShowURL(const QUrl& url) override;

private:
    struct Step
    {
        PromptKind kind = PromptKind::MsgBox;
        std::optional<QString> text; // checked when set
        std::optional<QUrl> url;     // checked when set
        bool accept = false;
        Platform::Choice choice = Platform::Choice::Cancel;
        std::optional<QString> path;
        std::optional<QColor> color;
        std::optional<QPageLayout> pageLayout;
    };

    // Records the prompt and takes the script's next step when it is this prompt; otherwise fails the
    // test and returns nothing (the caller then gives the answer that changes nothing).
    std::optional<Step> Take(const AskedPrompt& prompt);
    ScriptedPrompts& Add(Step step);
    // A file or folder chooser answered with a path, or cancelled (nullopt).
    ScriptedPrompts& AddPath(PromptKind kind, std::optional<QString> path);
    // A file or folder chooser put by the program: the scripted path, or none.
    std::optional<QString> TakePath(PromptKind kind, const Platform::FileRequest& request);
    static QString Expected(const Step& step);
    // A modal window over the active one until the answer comes from the event loop; the window
    // under it is active again afterwards, as the window system makes it.
    void WaitModally(const QString& text);

    Platform::Prompts* previous = nullptr;
    std::deque<Step> script;
    QList<AskedPrompt> asked;
    QTemporaryDir printFolder;
    bool modal = false;
    int shownModally = 0;
    std::function<void()> meanwhile;
};
