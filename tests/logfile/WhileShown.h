#pragma once

#include "platform/Prompts.h"
#include "support/gui/ScriptedPrompts.h"

#include <QString>
#include <functional>
#include <utility>

namespace LogFileTest {

// The scripted prompts, with something done while a given message box or caution dialog is on screen
// (before the user answers it): the handheld companion writing its folder, or another program writing
// the log, for instance.
class WhileShown final : public Platform::Prompts
{
public:
    WhileShown(ScriptedPrompts& script, QString message, std::function<void()> action)
        : script_(script), message_(std::move(message)), action_(std::move(action))
    {
        previous_ = Platform::SetPrompts(this);
    }
    ~WhileShown() override { Platform::SetPrompts(previous_); }
    WhileShown(const WhileShown&) = delete;
    WhileShown& operator=(const WhileShown&) = delete;

    void MsgBox(const QString& text) override
    {
        Meet(text);
        script_.MsgBox(text);
    }
    bool OkCancel(const QString& text) override { return script_.OkCancel(text); }
    bool YesNo(const QString& text) override { return script_.YesNo(text); }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        Meet(dialog.message);
        return script_.Caution(dialog);
    }
    std::optional<QString> OpenFile(const Platform::FileRequest& request) override { return script_.OpenFile(request); }
    std::optional<QString> SaveFile(const Platform::FileRequest& request) override { return script_.SaveFile(request); }
    std::optional<QString> ChooseFolder(const Platform::FileRequest& request) override
    {
        return script_.ChooseFolder(request);
    }
    std::optional<QColor> ChooseColor(const QColor& initial, const QString& prompt) override
    {
        return script_.ChooseColor(initial, prompt);
    }
    bool PageSetup(QPrinter& printer) override { return script_.PageSetup(printer); }
    bool PrintDialog(QPrinter& printer) override { return script_.PrintDialog(printer); }
    void Beep() override { script_.Beep(); }
    void ShowURL(const QUrl& url) override { script_.ShowURL(url); }

private:
    // The action runs once, the first time the message is shown.
    void Meet(const QString& text)
    {
        if (text == message_ && action_)
            std::exchange(action_, nullptr)();
    }

    ScriptedPrompts& script_;
    QString message_;
    std::function<void()> action_;
    Platform::Prompts* previous_ = nullptr;
};

} // namespace LogFileTest
