/*
 * While alive, the object takes the program's prompts: the constructor installs it through
 * Platform::SetPrompts and the destructor puts back what that call returned. Tests queue steps
 * with the Expect methods; each prompt the program raises is logged in asked and matched by Take
 * against the front of the script, which consumes the step on a match and fails the test
 * otherwise. A failed match answers with the choice that changes nothing: false, no path or
 * colour, or SafeChoice. Beeps are only logged; after Modal, message prompts also show a real
 * modal window.
 */
#include "support/gui/ScriptedPrompts.h"

#include "support/gui/ModalShowing.h"

#include <QPrinter>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Names for failure messages; the text after the switch covers a value outside the enumeration.
QString KindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::MsgBox:
        return QStringLiteral("message box");
    case PromptKind::OkCancel:
        return QStringLiteral("OK/Cancel question");
    case PromptKind::YesNo:
        return QStringLiteral("Yes/No question");
    case PromptKind::Caution:
        return QStringLiteral("caution dialog");
    case PromptKind::OpenFile:
        return QStringLiteral("open-file dialog");
    case PromptKind::SaveFile:
        return QStringLiteral("save-file dialog");
    case PromptKind::ChooseFolder:
        return QStringLiteral("folder chooser");
    case PromptKind::ChooseColor:
        return QStringLiteral("colour picker");
    case PromptKind::PageSetup:
        return QStringLiteral("page-setup dialog");
    case PromptKind::PrintDialog:
        return QStringLiteral("printer dialog");
    case PromptKind::Beep:
        return QStringLiteral("beep");
    case PromptKind::ShowURL:
        return QStringLiteral("browser");
    }
    return QStringLiteral("prompt");
}

// Quotes as they are, with nothing inside escaped.
QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Builds the whole failure text. A caution "Delete?" with captions Delete and Cancel and no
// alternate reads: caution dialog "Delete?", buttons [Delete] (default), [Cancel] (cancel). Empty
// explanation or captions are left out.
QString AskedPrompt::Describe() const
{
    QString out = KindName(kind);
    switch (kind) {
    case PromptKind::MsgBox:
    case PromptKind::OkCancel:
    case PromptKind::YesNo:
        out += QLatin1Char(' ') + Quoted(text);
        break;
    case PromptKind::Caution: {
        out += QLatin1Char(' ') + Quoted(caution.message);
        if (!caution.explanation.isEmpty())
            out += QStringLiteral(", explanation ") + Quoted(caution.explanation);
        out += QStringLiteral(", buttons [") + caution.actionCaption + QStringLiteral("] (default)");
        if (!caution.alternateCaption.isEmpty())
            out += QStringLiteral(", [") + caution.alternateCaption + QLatin1Char(']');
        if (!caution.cancelCaption.isEmpty())
            out += QStringLiteral(", [") + caution.cancelCaption + QStringLiteral("] (cancel)");
        break;
    }
    case PromptKind::OpenFile:
    case PromptKind::SaveFile:
    case PromptKind::ChooseFolder:
        out += QStringLiteral(" prompt ") + Quoted(request.prompt) + QStringLiteral(", folder ") +
               Quoted(request.folder) + QStringLiteral(", suggested name ") + Quoted(request.suggestedName) +
               QStringLiteral(", filter ") + Quoted(request.filter);
        break;
    case PromptKind::ChooseColor:
        out += QStringLiteral(" prompt ") + Quoted(text) + QStringLiteral(", starting at ") + color.name();
        break;
    case PromptKind::ShowURL:
        out += QLatin1Char(' ') + url.toString();
        break;
    case PromptKind::PageSetup:
    case PromptKind::PrintDialog:
    case PromptKind::Beep:
        break;
    }
    return out;
}

// Whatever SetPrompts returns is kept and put back in the destructor, so nested instances unwind
// in order.
ScriptedPrompts::ScriptedPrompts() : previous(Platform::SetPrompts(this)) {}

ScriptedPrompts::~ScriptedPrompts()
{
    // The old prompts go back first; then each step the program never reached fails the test once.
    Platform::SetPrompts(previous);
    for (const Step& step : script)
        ADD_FAILURE() << "The program never showed the scripted " << Expected(step).toStdString();
}

// Describes only what a step pins down: a YesNo step for "Save?" reads Yes/No question "Save?",
// and a step without text names just the kind.
QString ScriptedPrompts::Expected(const Step& step)
{
    QString expected = KindName(step.kind);
    if (step.text)
        expected += QLatin1Char(' ') + Quoted(*step.text);
    if (step.url)
        expected += QLatin1Char(' ') + step.url->toString();
    return expected;
}

// Returns the object so Expect calls chain.
ScriptedPrompts& ScriptedPrompts::Add(Step step)
{
    script.push_back(std::move(step));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectMsgBox(const QString& text)
{
    Step step;
    step.kind = PromptKind::MsgBox;
    step.text = text;
    return Add(std::move(step));
}

ScriptedPrompts& ScriptedPrompts::ExpectOkCancel(const QString& text, bool ok)
{
    Step step;
    step.kind = PromptKind::OkCancel;
    step.text = text;
    // accept picks OK rather than Cancel.
    step.accept = ok;
    return Add(std::move(step));
}

ScriptedPrompts& ScriptedPrompts::ExpectYesNo(const QString& text, bool yes)
{
    Step step;
    step.kind = PromptKind::YesNo;
    step.text = text;
    step.accept = yes;
    return Add(std::move(step));
}

ScriptedPrompts& ScriptedPrompts::ExpectCaution(const QString& message, Platform::Choice choice)
{
    Step step;
    step.kind = PromptKind::Caution;
    step.text = message;
    step.choice = choice;
    return Add(std::move(step));
}

// A path left empty scripts a cancelled dialog: the program then receives nullopt.
ScriptedPrompts& ScriptedPrompts::AddPath(PromptKind kind, std::optional<QString> path)
{
    Step step;
    step.kind = kind;
    step.path = std::move(path);
    return Add(std::move(step));
}

ScriptedPrompts& ScriptedPrompts::ExpectOpenFile(std::optional<QString> path)
{
    return AddPath(PromptKind::OpenFile, std::move(path));
}

ScriptedPrompts& ScriptedPrompts::ExpectSaveFile(std::optional<QString> path)
{
    return AddPath(PromptKind::SaveFile, std::move(path));
}

ScriptedPrompts& ScriptedPrompts::ExpectChooseFolder(std::optional<QString> path)
{
    return AddPath(PromptKind::ChooseFolder, std::move(path));
}

// An empty colour scripts a cancelled picker.
ScriptedPrompts& ScriptedPrompts::ExpectChooseColor(std::optional<QColor> color)
{
    Step step;
    step.kind = PromptKind::ChooseColor;
    step.color = std::move(color);
    return Add(std::move(step));
}

// The layout is applied only when the step is accepted and a layout is given.
ScriptedPrompts& ScriptedPrompts::ExpectPageSetup(bool accept, std::optional<QPageLayout> pageLayout)
{
    Step step;
    step.kind = PromptKind::PageSetup;
    step.accept = accept;
    step.pageLayout = std::move(pageLayout);
    return Add(std::move(step));
}

ScriptedPrompts& ScriptedPrompts::ExpectPrintDialog(bool accept)
{
    Step step;
    step.kind = PromptKind::PrintDialog;
    step.accept = accept;
    return Add(std::move(step));
}

ScriptedPrompts& ScriptedPrompts::ExpectShowURL(const QUrl& url)
{
    Step step;
    step.kind = PromptKind::ShowURL;
    step.url = url;
    return Add(std::move(step));
}

// Counted from the log, since beeps are never scripted.
int ScriptedPrompts::Beeps() const
{
    return static_cast<int>(
        std::count_if(asked.begin(), asked.end(), [](const AskedPrompt& p) { return p.kind == PromptKind::Beep; }));
}

// The file an accepted print dialog sends its output to.
QString ScriptedPrompts::PrintedPdf() const
{
    return printFolder.filePath(QStringLiteral("printed.pdf"));
}

// Stays set for the object's life: every later message, question or caution shows a real modal
// window.
ScriptedPrompts& ScriptedPrompts::Modal()
{
    modal = true;
    return *this;
}

void ScriptedPrompts::WaitModally(const QString& text)
{
    if (!modal)
        return;
    // shownModally counts these showings; meanwhile runs inside each one's event loop.
    ++shownModally;
    ShowModallyUntilAnswered(text, meanwhile);
}

std::optional<ScriptedPrompts::Step> ScriptedPrompts::Take(const AskedPrompt& prompt)
{
    // The showing comes before the prompt is logged or matched, so the events a real dialog causes
    // happen whatever the script holds.
    if (prompt.kind == PromptKind::MsgBox || prompt.kind == PromptKind::OkCancel || prompt.kind == PromptKind::YesNo ||
        prompt.kind == PromptKind::Caution)
        WaitModally(prompt.kind == PromptKind::Caution ? prompt.caution.message : prompt.text);
    asked.append(prompt);
    // With no steps left, every prompt is unexpected.
    if (script.empty()) {
        ADD_FAILURE() << "The program showed a dialog the test did not expect: " << prompt.Describe().toStdString();
        return std::nullopt;
    }
    const Step& next = script.front();
    const QString shown = prompt.kind == PromptKind::Caution ? prompt.caution.message : prompt.text;
    const bool kindMatches = next.kind == prompt.kind;
    // A step without text or URL accepts any text or URL of its kind.
    const bool textMatches = !next.text || *next.text == shown;
    const bool urlMatches = !next.url || *next.url == prompt.url;
    if (!kindMatches || !textMatches || !urlMatches) {
        ADD_FAILURE() << "The test expected the " << Expected(next).toStdString()
                      << " but the program showed: " << prompt.Describe().toStdString();
        return std::nullopt;
    }
    // Copied before pop_front because next refers to the element being removed.
    Step step = next;
    script.pop_front();
    return step;
}

void ScriptedPrompts::MsgBox(const QString& text)
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::MsgBox;
    prompt.text = text;
    Take(prompt);
}

bool ScriptedPrompts::OkCancel(const QString& text)
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::OkCancel;
    prompt.text = text;
    const auto step = Take(prompt);
    // A mismatch gives false, the Cancel answer.
    return step && step->accept;
}

bool ScriptedPrompts::YesNo(const QString& text)
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::YesNo;
    prompt.text = text;
    const auto step = Take(prompt);
    return step && step->accept;
}

Platform::Choice ScriptedPrompts::Caution(const Platform::CautionDialog& dialog)
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::Caution;
    prompt.caution = dialog;
    const auto step = Take(prompt);
    // A mismatch gets the choice that changes nothing.
    if (!step)
        return Platform::SafeChoice(dialog);
    // A script that presses a button the dialog does not have is a mistake in the test or the program.
    const bool shown = step->choice == Platform::Choice::Action ||
                       (step->choice == Platform::Choice::Alternate && !dialog.alternateCaption.isEmpty()) ||
                       (step->choice == Platform::Choice::Cancel && !dialog.cancelCaption.isEmpty());
    // Action always counts as shown; Alternate and Cancel only when the dialog has a caption for
    // them.
    if (!shown) {
        ADD_FAILURE() << "The script presses a button that this dialog does not show: "
                      << prompt.Describe().toStdString();
        return Platform::SafeChoice(dialog);
    }
    return step->choice;
}

std::optional<QString> ScriptedPrompts::TakePath(PromptKind kind, const Platform::FileRequest& request)
{
    AskedPrompt prompt;
    prompt.kind = kind;
    prompt.request = request;
    const auto step = Take(prompt);
    // A mismatch or a cancelled step both give no path.
    return step ? step->path : std::nullopt;
}

std::optional<QString> ScriptedPrompts::OpenFile(const Platform::FileRequest& request)
{
    return TakePath(PromptKind::OpenFile, request);
}

std::optional<QString> ScriptedPrompts::SaveFile(const Platform::FileRequest& request)
{
    return TakePath(PromptKind::SaveFile, request);
}

std::optional<QString> ScriptedPrompts::ChooseFolder(const Platform::FileRequest& request)
{
    return TakePath(PromptKind::ChooseFolder, request);
}

std::optional<QColor> ScriptedPrompts::ChooseColor(const QColor& initial, const QString& title)
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::ChooseColor;
    prompt.text = title;
    prompt.color = initial;
    const auto step = Take(prompt);
    return step ? step->color : std::nullopt;
}

bool ScriptedPrompts::PageSetup(QPrinter& printer)
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::PageSetup;
    const auto step = Take(prompt);
    // A refused or mismatched step leaves the printer untouched and reports a cancel.
    if (!step || !step->accept)
        return false;
    if (step->pageLayout)
        printer.setPageLayout(*step->pageLayout);
    return true;
}

bool ScriptedPrompts::PrintDialog(QPrinter& printer)
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::PrintDialog;
    const auto step = Take(prompt);
    if (!step || !step->accept)
        return false;
    // Output goes to a PDF file in place of a printer, so a test can read what was printed from
    // PrintedPdf.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PrintedPdf());
    return true;
}

void ScriptedPrompts::Beep()
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::Beep;
    // Logged without Take: a beep neither consumes a step nor fails the test.
    asked.append(prompt);
}

void ScriptedPrompts::ShowURL(const QUrl& url)
{
    AskedPrompt prompt;
    prompt.kind = PromptKind::ShowURL;
    prompt.url = url;
    // Goes through Take so an unscripted URL fails the test; the URL is only recorded and matched.
    Take(prompt);
}
