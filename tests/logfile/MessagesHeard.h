#pragma once

#include "platform/Prompts.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace LogFileTest {

// The prompts of a case that allows one of a few outcomes, or of a program that is killed part way:
// every message box the program puts, recorded in order whatever it says. A question or a chooser fails
// the case and gets the answer that changes nothing; a beep is let pass; nothing ever waits for a person.
// Installed from its making to the end of its scope.
class MessagesHeard final : public Platform::Prompts
{
public:
    MessagesHeard() { previous_ = Platform::SetPrompts(this); }
    ~MessagesHeard() override { Platform::SetPrompts(previous_); }
    MessagesHeard(const MessagesHeard&) = delete;
    MessagesHeard& operator=(const MessagesHeard&) = delete;

    // What was said since the last call (since the making, at the first).
    QStringList Take() { return std::exchange(messages, {}); }

    void MsgBox(const QString& text) override { messages.append(text); }
    bool OkCancel(const QString& text) override
    {
        Unforeseen(text);
        return false;
    }
    bool YesNo(const QString& text) override
    {
        Unforeseen(text);
        return false;
    }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        Unforeseen(dialog.message);
        return Platform::SafeChoice(dialog);
    }
    std::optional<QString> OpenFile(const Platform::FileRequest& request) override
    {
        Unforeseen(QStringLiteral("a file to open: ") + request.prompt);
        return std::nullopt;
    }
    std::optional<QString> SaveFile(const Platform::FileRequest& request) override
    {
        Unforeseen(QStringLiteral("a file to save: ") + request.prompt);
        return std::nullopt;
    }
    std::optional<QString> ChooseFolder(const Platform::FileRequest& request) override
    {
        Unforeseen(QStringLiteral("a folder: ") + request.prompt);
        return std::nullopt;
    }
    std::optional<QColor> ChooseColor(const QColor&, const QString& prompt) override
    {
        Unforeseen(QStringLiteral("a colour: ") + prompt);
        return std::nullopt;
    }
    bool PageSetup(QPrinter&) override
    {
        Unforeseen(QStringLiteral("page setup"));
        return false;
    }
    bool PrintDialog(QPrinter&) override
    {
        Unforeseen(QStringLiteral("the printer dialog"));
        return false;
    }
    void Beep() override {}
    void ShowURL(const QUrl& url) override { Unforeseen(url.toString()); }

    QStringList messages;

private:
    static void Unforeseen(const QString& what) { ADD_FAILURE() << "unforeseen: " << what.toStdString(); }

    Platform::Prompts* previous_ = nullptr;
};

} // namespace LogFileTest
