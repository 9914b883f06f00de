/*
 * QtPrompts shows real Qt dialogs, except on the offscreen and minimal platforms, where a dialog
 * is logged and answered as cancelled. CountedPrompts, the object Prompt() returns, forwards each
 * call to whichever prompts are installed, with a Waiting guard around every dialog that raises a
 * nesting count and a running total. Actions queued with WhenPromptsAnswered are held until the
 * outermost waiting dialog returns, then posted to the event loop. CautionBox maps its clicked
 * button back to a Choice.
 */
#include "platform/Prompts.h"

#include "platform/CautionBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <functional>
#include <utility>
#include <vector>

namespace {

QString ApplicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    // An empty application name falls back to the fixed program name, so a dialog never has a
    // blank title.
    return name.isEmpty() ? QStringLiteral("Strivelog") : name;
}

// With no screen (the offscreen and minimal platforms) a modal dialog would wait for ever for a
// click that cannot come. Such a dialog is not shown: it is written to the log and answered as if
// cancelled.
bool Unattended(const QString& what)
{
    const QString platform = QGuiApplication::platformName();
    // Only these two platform names count as unattended; any other platform shows the dialog.
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        return false;
    qWarning("Strivelog: no screen to show a dialog on; treated as cancelled: %s", qUtf8Printable(what));
    return true;
}

QMessageBox::Icon ToQt(Platform::Icon icon)
{
    switch (icon) {
    case Platform::Icon::Note:
        return QMessageBox::Information;
    case Platform::Icon::Caution:
        return QMessageBox::Warning;
    case Platform::Icon::Stop:
        return QMessageBox::Critical;
    case Platform::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString WithTrailingSlash(QString folder)
{
    // An empty folder stays empty, so it keeps meaning that the platform chooses, instead of
    // becoming the root "/".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

class QtPrompts final : public Platform::Prompts
{
public:
    void MsgBox(const QString& text) override
    {
        if (Unattended(QStringLiteral("message box: ") + text))
            return;
        // Messages carry text from outside too (a server's answer): shown as typed, never as markup.
        // Their line breaks are carriage returns, which a label does not break at.
        QString shown = text;
        // The carriage return and line feed pair is replaced first so it becomes one newline:
        // "a\r\nb" gives "a\nb", not the "a\n\nb" that replacing lone returns first would give.
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), shown, QMessageBox::Ok, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    bool OkCancel(const QString& text) override
    {
        if (Unattended(QStringLiteral("question: ") + text))
            return false;
        QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::Ok | QMessageBox::Cancel,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok;
    }

    bool YesNo(const QString& text) override
    {
        if (Unattended(QStringLiteral("question: ") + text))
            return false;
        QMessageBox box(QMessageBox::Question, ApplicationTitle(), text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        if (Unattended(QStringLiteral("caution dialog: ") + dialog.message))
            return Platform::SafeChoice(dialog);
        Platform::CautionBox box(dialog, QApplication::activeWindow());
        box.exec();
        return box.Answer();
    }

    std::optional<QString> OpenFile(const Platform::FileRequest& request) override
    {
        if (Unattended(QStringLiteral("open-file dialog: ") + request.prompt))
            return std::nullopt;
        const QString path =
            QFileDialog::getOpenFileName(QApplication::activeWindow(), request.prompt, request.folder, request.filter);
        // Qt's file dialogs return an empty string on cancel, mapped here to no result.
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }

    std::optional<QString> SaveFile(const Platform::FileRequest& request) override
    {
        if (Unattended(QStringLiteral("save-file dialog: ") + request.prompt))
            return std::nullopt;
        QString start = request.suggestedName;
        // With a folder, the suggested name is joined under it: folder "/tmp" and name "a.kov"
        // start at "/tmp/a.kov"; without one the bare name is passed.
        if (!request.folder.isEmpty())
            start = WithTrailingSlash(request.folder) + request.suggestedName;
        const QString path =
            QFileDialog::getSaveFileName(QApplication::activeWindow(), request.prompt, start, request.filter);
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }

    std::optional<QString> ChooseFolder(const Platform::FileRequest& request) override
    {
        if (Unattended(QStringLiteral("folder chooser: ") + request.prompt))
            return std::nullopt;
        const QString folder =
            QFileDialog::getExistingDirectory(QApplication::activeWindow(), request.prompt, request.folder);
        // The chosen folder gets the program's trailing slash; a cancelled chooser gives no
        // result.
        return folder.isEmpty() ? std::nullopt : std::optional<QString>(WithTrailingSlash(folder));
    }

    std::optional<QColor> ChooseColor(const QColor& initial, const QString& prompt) override
    {
        if (Unattended(QStringLiteral("colour picker: ") + prompt))
            return std::nullopt;
        const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow(), prompt);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    }

    bool PageSetup(QPrinter& printer) override
    {
        if (Unattended(QStringLiteral("page setup")))
            return false;
        QPageSetupDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }

    bool PrintDialog(QPrinter& printer) override
    {
        if (Unattended(QStringLiteral("printer dialog")))
            return false;
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }

    void Beep() override { QApplication::beep(); }

    void ShowURL(const QUrl& url) override
    {
        if (Unattended(QStringLiteral("browser: ") + url.toString()))
            return;
        QDesktopServices::openUrl(url);
    }
};

// The prompts a test installed, not owned here; null selects the built-in Qt dialogs.
Platform::Prompts* g_installed = nullptr;
// Depth of dialogs now waiting: a dialog opened from inside another raises it to 2.
int g_waiting = 0;
// Total of dialogs ever put; callers compare two readings to see whether a question was asked in
// between.
unsigned g_put = 0;
// Actions waiting for the last open dialog to be answered, in the order they were added.
std::vector<std::function<void()>> g_whenAnswered;

Platform::Prompts& Installed()
{
    if (g_installed != nullptr)
        return *g_installed;
    static QtPrompts qtPrompts;
    return qtPrompts;
}

// Counts the dialogs that wait for the user while one of them is up. When the last one is answered,
// what was held back for it is handed to the event loop, to run once the handler that put the
// question has returned.
class Waiting
{
public:
    Waiting()
    {
        ++g_waiting;
        ++g_put;
    }
    ~Waiting()
    {
        // Only the outermost dialog releases the actions: with two nested dialogs the inner one's
        // end leaves the count at 1 and returns.
        if (--g_waiting > 0 || g_whenAnswered.empty())
            return;
        // The list is emptied before posting, so an action that queues another adds to a fresh
        // list; each runs once control is back in the event loop.
        for (std::function<void()>& action : std::exchange(g_whenAnswered, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
};

// What the program asks goes to the prompts installed, each dialog counted while it waits.
class CountedPrompts final : public Platform::Prompts
{
public:
    void MsgBox(const QString& text) override
    {
        // The guard lives for the whole call, so PromptWaiting() is true while the installed
        // dialog runs and false again once it returns.
        const Waiting waiting;
        Installed().MsgBox(text);
    }
    bool OkCancel(const QString& text) override
    {
        const Waiting waiting;
        return Installed().OkCancel(text);
    }
    bool YesNo(const QString& text) override
    {
        const Waiting waiting;
        return Installed().YesNo(text);
    }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        const Waiting waiting;
        return Installed().Caution(dialog);
    }
    std::optional<QString> OpenFile(const Platform::FileRequest& request) override
    {
        const Waiting waiting;
        return Installed().OpenFile(request);
    }
    std::optional<QString> SaveFile(const Platform::FileRequest& request) override
    {
        const Waiting waiting;
        return Installed().SaveFile(request);
    }
    std::optional<QString> ChooseFolder(const Platform::FileRequest& request) override
    {
        const Waiting waiting;
        return Installed().ChooseFolder(request);
    }
    std::optional<QColor> ChooseColor(const QColor& initial, const QString& prompt) override
    {
        const Waiting waiting;
        return Installed().ChooseColor(initial, prompt);
    }
    bool PageSetup(QPrinter& printer) override
    {
        const Waiting waiting;
        return Installed().PageSetup(printer);
    }
    bool PrintDialog(QPrinter& printer) override
    {
        const Waiting waiting;
        return Installed().PrintDialog(printer);
    }
    // Neither waits for an answer.
    void Beep() override { Installed().Beep(); }
    void ShowURL(const QUrl& url) override { Installed().ShowURL(url); }
};

} // namespace

Platform::Prompts& Platform::Prompt()
{
    // Every caller gets the counting wrapper, so prompts installed by a test are counted just as
    // the Qt dialogs are.
    static CountedPrompts counted;
    return counted;
}

bool Platform::PromptWaiting()
{
    return g_waiting > 0;
}

unsigned Platform::PromptsPut()
{
    return g_put;
}

void Platform::WhenPromptsAnswered(std::function<void()> action)
{
    // An action added while nothing waits stays queued until some later prompt is answered, since
    // only a guard's end releases the list.
    g_whenAnswered.push_back(std::move(action));
}

Platform::Prompts* Platform::SetPrompts(Prompts* prompts)
{
    // The previous prompts are returned so a test can put them back when it ends.
    Prompts* previous = g_installed;
    g_installed = prompts;
    return previous;
}

// The box starts with no buttons; the constructor adds one per non-empty caption and records the
// answer for a close without a click.
Platform::CautionBox::CautionBox(const CautionDialog& dialog, QWidget* parent)
    : QMessageBox(ToQt(dialog.icon), ApplicationTitle(), dialog.message, QMessageBox::NoButton, parent),
      safe_(SafeChoice(dialog))
{
    setInformativeText(dialog.explanation);
    if (!dialog.cancelCaption.isEmpty())
        cancel_ = addButton(dialog.cancelCaption, QMessageBox::RejectRole);
    if (!dialog.alternateCaption.isEmpty())
        alternate_ = addButton(dialog.alternateCaption, QMessageBox::DestructiveRole);
    action_ = addButton(dialog.actionCaption, QMessageBox::AcceptRole);
    setDefaultButton(action_);
    // Escape matches SafeChoice; safe_ is Cancel only when a cancel caption exists, so cancel_ is
    // set whenever it is picked.
    setEscapeButton(safe_ == Choice::Cancel ? cancel_ : action_);
}

Platform::Choice Platform::CautionBox::Answer() const
{
    const QAbstractButton* clicked = clickedButton();
    // Each match needs a clicked button, so a box closed without a click falls through to the safe
    // answer.
    if (clicked != nullptr && clicked == action_)
        return Choice::Action;
    if (clicked != nullptr && clicked == alternate_)
        return Choice::Alternate;
    if (clicked != nullptr && clicked == cancel_)
        return Choice::Cancel;
    // Closed by the window manager: the answer that changes nothing.
    return safe_;
}

Platform::Choice Platform::SafeChoice(const CautionDialog& dialog)
{
    // The choice follows the cancel caption alone: "" gives Action, any caption gives Cancel.
    return dialog.cancelCaption.isEmpty() ? Choice::Action : Choice::Cancel;
}
