#pragma once

#include "platform/Control.h"

#include <QScrollBar>

namespace Platform {

// A scroll bar, vertical when it is taller than wide. ValueChanged runs whenever the value
// changes, from code before the setter returns; with LiveScroll False a drag reports its value
// when the thumb is let go.
class ScrollBar : public QScrollBar, public Control
{
    Q_OBJECT

public:
    explicit ScrollBar(QWidget* parent = nullptr);

    int Minimum() const { return minimum(); }
    void SetMinimum(int value) { setMinimum(value); }
    int Maximum() const { return maximum(); }
    void SetMaximum(int value) { setMaximum(value); }
    int Value() const { return value(); }
    void SetValue(int value) { setValue(value); }
    int LineStep() const { return singleStep(); }
    void SetLineStep(int step) { setSingleStep(step); }
    int PageStep() const { return pageStep(); }
    void SetPageStep(int step) { setPageStep(step); }
    bool LiveScroll() const { return hasTracking(); }
    void SetLiveScroll(bool live) { setTracking(live); }

    std::function<void()> ValueChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace Platform
