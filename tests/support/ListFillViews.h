#pragma once

#include "model/LogViews.h"

#include <QList>

// Views that only note each refill of the entry lists (its mode), installed for one test in place of
// whatever views were there, and put back afterwards.
class ListFillViews : public LogViews
{
public:
    explicit ListFillViews(QList<int>& fills) : fills_(fills) {}
    void Install()
    {
        saved_ = &LogViews::Installed();
        LogViews::Install(this);
    }
    void Uninstall() { LogViews::Install(saved_); }
    void FillLogListBox(int mode) override { fills_ << mode; }

private:
    QList<int>& fills_;
    LogViews* saved_ = nullptr;
};
