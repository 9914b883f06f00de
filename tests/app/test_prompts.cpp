/*
 * Tests the prompt layer that every dialog goes through: Prompt() answers through whatever
 * Platform::Prompts is installed, and a ScriptedPrompts installs itself for its lifetime and
 * restores the one it replaced. A script answers only the dialogs queued with its Expect calls, in
 * order. Any other dialog fails the test, quoting its text, and gets the answer that changes
 * nothing. The Failures helper captures those failures so a test can check how many there were and
 * what they say. Further tests check that the Qt prompts refuse on the offscreen platform, how
 * CautionBox handles Return and Escape, and the preferences-folder override.
 */
#include "platform/CautionBox.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"
#include "support/gui/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Platform::Choice;
using Platform::Prompt;

// The scripted caution expectations match on this message text, so the same string serves both
// ConfirmQuit() and ExpectCaution.
const QString kConfirmQuit = QStringLiteral(
    "You have made changes to your log. Are you sure you want to exit the application without saving your changes?");

// Leaves cancelCaption empty, so the dialog has no cancel button and its action button reads
// "Cancel"; Choice::Action is therefore the answer that changes nothing.
Platform::CautionDialog ConfirmQuit()
{
    Platform::CautionDialog dialog;
    dialog.message = kConfirmQuit;
    dialog.explanation = QStringLiteral("This action is NOT undoable.");
    dialog.actionCaption = QStringLiteral("Cancel");
    dialog.alternateCaption = QStringLiteral("Yes, exit the application");
    return dialog;
}

// Only the prompt and suggested name are set; the unexpected-dialog failures quote both.
Platform::FileRequest Request(const QString& prompt, const QString& suggestedName = {})
{
    Platform::FileRequest request;
    request.prompt = prompt;
    request.suggestedName = suggestedName;
    return request;
}

// Runs `ask` with failures caught instead of reported, and returns them.
std::vector<testing::TestPartResult> Failures(const std::function<void()>& ask)
{
    // Collects every failure raised while `ask` runs, including those a ScriptedPrompts destroyed
    // inside `ask` reports for dialogs that never came.
    testing::TestPartResultArray results;
    {
        // The inner scope ends the interception before the results are copied, so failures in the
        // caller's own checks are reported normally again.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        ask();
    }
    std::vector<testing::TestPartResult> failures;
    for (int i = 0; i < results.size(); ++i)
        failures.push_back(results.GetTestPartResult(i));
    return failures;
}

TEST(ScriptedPrompts, AnUnexpectedDialogFailsTheTestWithItsText)
{
    // EXPECT_NONFATAL_FAILURE passes only if the block raises exactly one nonfatal failure
    // containing the quoted text; the empty script makes the message box unexpected.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            Prompt().MsgBox(QStringLiteral("Your default log is invalid"));
        },
        "message box \"Your default log is invalid\"");
}

TEST(ScriptedPrompts, EveryUnexpectedDialogGetsTheAnswerThatChangesNothing)
{
    struct Case
    {
        const char* what;
        std::function<bool()> answeredSafely; // asks, and tells whether the answer changes nothing
        const char* shown;                    // what the failure must quote
    };
    // The page-setup and print cases capture this printer by reference, so it is declared before
    // the case table and outlives it.
    QPrinter printer;
    // The safe answer differs by kind: false for OK/Cancel, Yes/No, page setup and print; Action
    // or Cancel for cautions; and no value for the file, folder and colour choosers.
    const std::vector<Case> cases = {
        {"OK/Cancel", [] { return !Prompt().OkCancel(QStringLiteral("Delete the keyword?")); }, "Delete the keyword?"},
        {"Yes/No", [] { return !Prompt().YesNo(QStringLiteral("Do you want to clear your existing sports?")); },
         "Do you want to clear your existing sports?"},
        {"caution without a cancel button", [] { return Prompt().Caution(ConfirmQuit()) == Choice::Action; },
         "buttons [Cancel] (default), [Yes, exit the application]"},
        {"caution with a cancel button",
         [] {
             // Adding a cancel caption changes the safe answer from Action to Cancel.
             Platform::CautionDialog dialog = ConfirmQuit();
             dialog.cancelCaption = QStringLiteral("Don't");
             return Prompt().Caution(dialog) == Choice::Cancel;
         },
         "This action is NOT undoable."},
        {"open file", [] { return !Prompt().OpenFile(Request(QStringLiteral("Merge which log?"))).has_value(); },
         "open-file dialog prompt \"Merge which log?\""},
        {"save file",
         [] {
             return !Prompt()
                         .SaveFile(Request(QStringLiteral("Name for new log:"), QStringLiteral("My New Log.kov")))
                         .has_value();
         },
         "suggested name \"My New Log.kov\""},
        {"folder", [] { return !Prompt().ChooseFolder({}).has_value(); }, "folder chooser"},
        {"colour", [] { return !Prompt().ChooseColor(Qt::blue, QStringLiteral("Sport colour")).has_value(); },
         "colour picker prompt \"Sport colour\", starting at #0000ff"},
        {"page setup", [&printer] { return !Prompt().PageSetup(printer); }, "page-setup dialog"},
        {"print", [&printer] { return !Prompt().PrintDialog(printer); }, "printer dialog"},
        {"browser",
         [] {
             // ShowURL returns nothing, so this case always counts as safe and is checked only by
             // the text of its failure.
             Prompt().ShowURL(QUrl(QStringLiteral("https://example.org/updates.html")));
             return true;
         },
         "browser https://example.org/updates.html"},
    };
    // Each case gets a fresh, empty script inside Failures. Exactly one failure means the
    // unexpected dialog was reported and the end of the empty script added no second one.
    for (const Case& c : cases) {
        bool safe = false;
        const auto failures = Failures([&] {
            ScriptedPrompts prompts;
            safe = c.answeredSafely();
        });
        EXPECT_TRUE(safe) << c.what;
        ASSERT_EQ(failures.size(), 1u) << c.what;
        EXPECT_TRUE(failures[0].nonfatally_failed()) << c.what;
        EXPECT_NE(std::string(failures[0].message()).find(c.shown), std::string::npos)
            << c.what << ": " << failures[0].message();
    }
}

// Beep is not scripted, but it is counted and recorded in Asked(). That makes seven records for
// six expectations: caution 0, beep 1, save 2, yes/no 3, folder 4, colour 5, message 6.
TEST(ScriptedPrompts, AnswersFromTheScriptInOrderAndRecordsWhatWasAsked)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // Each Expect call returns the script, so expectations chain in the order the dialogs must
    // come.
    prompts.ExpectCaution(kConfirmQuit, Choice::Alternate)
        .ExpectSaveFile(dir.filePath(QStringLiteral("MyLog.kov")))
        .ExpectYesNo(QStringLiteral("Clear?"), true)
        .ExpectChooseFolder(std::nullopt)
        .ExpectChooseColor(QColor(255, 0, 0))
        .ExpectMsgBox(QStringLiteral("Done"));

    EXPECT_EQ(Prompt().Caution(ConfirmQuit()), Choice::Alternate);
    Prompt().Beep();
    EXPECT_EQ(Prompt().SaveFile(Request(QStringLiteral("Save as"), QStringLiteral("MyLog.kov"))),
              dir.filePath(QStringLiteral("MyLog.kov")));
    EXPECT_TRUE(Prompt().YesNo(QStringLiteral("Clear?")));
    EXPECT_EQ(Prompt().ChooseFolder({}), std::nullopt);
    // The scripted colour is returned whatever starting colour the caller passes.
    EXPECT_EQ(Prompt().ChooseColor(Qt::black, QString()), QColor(255, 0, 0));
    Prompt().MsgBox(QStringLiteral("Done"));

    EXPECT_TRUE(prompts.Done());
    EXPECT_EQ(prompts.Beeps(), 1);
    ASSERT_EQ(prompts.Asked().size(), 7);
    EXPECT_EQ(prompts.Asked()[0].caution.alternateCaption, QStringLiteral("Yes, exit the application"));
    EXPECT_EQ(prompts.Asked()[2].request.suggestedName, QStringLiteral("MyLog.kov"));
}

// A question whose text does not match the next expectation fails once and is answered No. The
// expectation stays queued, so the right question asked afterwards still gets the scripted Yes.
TEST(ScriptedPrompts, ADialogOutOfOrderOrWithAnotherTextFailsAndIsNotConsumed)
{
    bool yes = true;
    const auto failures = Failures([&yes] {
        ScriptedPrompts prompts;
        prompts.ExpectYesNo(QStringLiteral("Clear your sports?"), true);
        yes = Prompt().YesNo(QStringLiteral("Clear your routes?"));
        // The scripted question is still waiting; answering it now succeeds.
        EXPECT_TRUE(Prompt().YesNo(QStringLiteral("Clear your sports?")));
    });
    EXPECT_FALSE(yes);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(std::string(failures[0].message()).find("\"Clear your routes?\""), std::string::npos)
        << failures[0].message();
}

// An expectation left unanswered fails when the script is destroyed, naming the dialog that never
// appeared.
TEST(ScriptedPrompts, ADialogThatNeverCameFailsAtTheEndOfTheScript)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.ExpectMsgBox(QStringLiteral("Merging entries uploaded from Palm"));
        },
        "never showed the scripted message box \"Merging entries uploaded from Palm\"");
}

// A scripted Cancel for a caution dialog without a cancel button is a failure, and the caller gets
// Action instead, the answer that changes nothing.
TEST(ScriptedPrompts, PressingAButtonTheDialogDoesNotShowFails)
{
    Choice choice = Choice::Alternate;
    const auto failures = Failures([&choice] {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kConfirmQuit, Choice::Cancel);
        choice = Prompt().Caution(ConfirmQuit());
    });
    EXPECT_EQ(choice, Choice::Action);
    EXPECT_EQ(failures.size(), 1u);
}

// An accepted printer dialog points the printer at the file PrintedPdf() names. The painter must
// be destroyed before the file is read, because that ends the print job and writes the file.
TEST(ScriptedPrompts, AnAcceptedPrinterDialogPrintsIntoAPdf)
{
    ScriptedPrompts prompts;
    prompts.ExpectPrintDialog(true);
    QPrinter printer;
    ASSERT_TRUE(Prompt().PrintDialog(printer));
    {
        QPainter painter(&printer);
        painter.drawText(100, 100, QStringLiteral("Page 1"));
    }
    QFile pdf(prompts.PrintedPdf());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
}

// Scripts nest: while the inner script lives it alone answers, and its destruction puts the outer
// one back.
TEST(ScriptedPrompts, RestoresThePromptsItReplaced)
{
    const QString question = QStringLiteral("Delete that memorized workout?");
    {
        ScriptedPrompts outer;
        outer.ExpectOkCancel(question, true);
        {
            ScriptedPrompts inner;
            inner.ExpectOkCancel(question, false);
            EXPECT_FALSE(Prompt().OkCancel(question));
            EXPECT_TRUE(inner.Done());
        }
        EXPECT_TRUE(Prompt().OkCancel(question));
        EXPECT_TRUE(outer.Done());
    }
}

TEST(QtPrompts, WithoutAScreenADialogIsRefusedAsCancelledAndNeverWaits)
{
    // No script is installed here: the Qt dialogs themselves must not wait on the offscreen platform.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // Installing nullptr makes Prompt() fall through to the Qt dialogs. The returned prompts are
    // put back at the end so later tests keep their installed prompts.
    Platform::Prompts* installed = Platform::SetPrompts(nullptr);
    EXPECT_FALSE(Prompt().OkCancel(QStringLiteral("Delete that memorized workout?")));
    EXPECT_FALSE(Prompt().YesNo(QStringLiteral("Clear?")));
    // Even refused, a caution dialog yields Action, the safe answer for a confirmation without a
    // cancel button.
    EXPECT_EQ(Prompt().Caution(ConfirmQuit()), Choice::Action);
    EXPECT_EQ(Prompt().OpenFile({}), std::nullopt);
    EXPECT_EQ(Prompt().ChooseColor(Qt::red, QString()), std::nullopt);
    QPrinter printer;
    EXPECT_FALSE(Prompt().PrintDialog(printer));
    Platform::SetPrompts(installed);
}

// On screen a caution dialog is answered from the keyboard as by its buttons: Return gives the action
// button, and Escape the answer that changes nothing, also in a confirmation without a cancel button
// (there the action button reads "Cancel"), where Escape would otherwise leave the dialog up.
TEST(QtPrompts, EscapeAnswersACautionDialogWithTheChoiceThatChangesNothing)
{
    // Gives the dialog both a Save action and a Cancel button, so Escape and Return lead to
    // different answers.
    Platform::CautionDialog withCancel = ConfirmQuit();
    withCancel.actionCaption = QStringLiteral("Save");
    withCancel.cancelCaption = QStringLiteral("Cancel");
    const struct
    {
        const char* what;
        Platform::CautionDialog dialog;
        Qt::Key key;
        Choice answer;
    } cases[] = {
        {"a confirmation, Escape", ConfirmQuit(), Qt::Key_Escape, Choice::Action},
        {"a confirmation, Return", ConfirmQuit(), Qt::Key_Return, Choice::Action},
        {"with a cancel button, Escape", withCancel, Qt::Key_Escape, Choice::Cancel},
        {"with a cancel button, Return", withCancel, Qt::Key_Return, Choice::Action},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The box has no parent and keyClick delivers the key at once, so visibility and Answer()
        // can be checked right after it.
        Platform::CautionBox box(c.dialog, nullptr);
        box.show();
        QTest::keyClick(&box, c.key);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.Answer(), c.answer);
    }
}

// Setting a folder that does not exist creates it; the returned path always gets a trailing slash.
// Passing nullopt goes back to the standard config location, made absolute.
TEST(PreferencesFolder, FollowsTheFolderTestsSetAndEndsWithASeparator)
{
    QTemporaryDir dir;
    const QString inside = dir.filePath(QStringLiteral("not yet made"));
    Platform::SetPreferencesFolder(inside);
    EXPECT_EQ(Platform::PreferencesFolder(), inside + QLatin1Char('/'));
    EXPECT_TRUE(QDir(inside).exists());
    Platform::SetPreferencesFolder(std::nullopt);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
    EXPECT_EQ(Platform::PreferencesFolder(), QDir(config).absolutePath() + QLatin1Char('/'));
}

} // namespace
