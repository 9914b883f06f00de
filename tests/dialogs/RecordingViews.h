#pragma once

// The views a dialog refreshes after it changed the log, recorded instead of refreshed: installed
// for the scope of a test, then the views that were installed before come back.

#include "model/LogViews.h"

#include <QStringList>

class RecordingViews final : public LogViews
{
public:
    RecordingViews() : saved_(&LogViews::Installed()) { LogViews::Install(this); }
    ~RecordingViews() override { LogViews::Install(saved_); }
    RecordingViews(const RecordingViews&) = delete;
    RecordingViews& operator=(const RecordingViews&) = delete;

    void FillLogListBox(int mode) override { calls << QStringLiteral("FillLogListBox(%1)").arg(mode); }
    void FillAutofillListBox() override { calls << QStringLiteral("FillAutofillListBox"); }
    void FillKeywordListBox() override { calls << QStringLiteral("FillKeywordListBox"); }
    void FillSportsPopup() override { calls << QStringLiteral("FillSportsPopup"); }
    void SetFirstDisplayedWeek(int startWeek) override
    {
        calls << QStringLiteral("SetFirstDisplayedWeek(%1)").arg(startWeek);
    }

    QStringList calls;

private:
    LogViews* saved_;
};
