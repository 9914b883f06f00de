#pragma once

#include "platform/Control.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QTabBar;

namespace Platform {

// Tabs over pages. Each page covers the whole panel, so a control placed on a page in window
// coordinates needs no shift when the panel lies at the window's origin; only the shown tab's
// page is visible. Setting Value from code runs Change before it returns, also when the value
// does not change (unless ReportsUnchangedValue is turned off); a click runs it when the user picks
// another tab.
class TabPanel : public QWidget, public Control
{
    Q_OBJECT

public:
    explicit TabPanel(QWidget* parent = nullptr);

    int Value() const { return value_; }
    void SetValue(int value);
    // The captions, one text with the captions separated by CR; one page per caption.
    QString Captions() const;
    void SetCaptions(const QString& captions);
    int PanelCount() const { return int(pages_.size()); }
    QString Caption(int tab) const;
    QWidget* Page(int tab) const;
    // 0 tabs on top; the other facings are drawn on top as well.
    int Facing() const { return facing_; }
    void SetFacing(int facing) { facing_ = facing; }
    bool SmallTabs() const { return smallTabs_; }
    void SetSmallTabs(bool small);
    int TabBarHeight() const;

    // Whether setting the value it already holds runs Change. A selector that another control sets
    // in return turns it off, so that the two stop after one exchange.
    bool ReportsUnchangedValue() const { return reportsUnchanged_; }
    void SetReportsUnchangedValue(bool reports) { reportsUnchanged_ = reports; }

    // The control that gets the keyboard when `page` is shown next, in place of the one that had it
    // when the page was left: a command that fills a hidden page names where the typing starts.
    // Its selection is the one it holds then.
    void SetReturnFocus(int page, Control* control);

    std::function<void()> Change;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The control of a page that had the keyboard when the page was left, with its selection
    // (start -1: the selection it holds when it gets the keyboard back). A selection that reached
    // the end of the text reaches the end again, whatever a command wrote there meanwhile. `aside`:
    // the control was never left, and takes the keyboard up again without its focus handling.
    struct KeptFocus
    {
        QPointer<QWidget> widget;
        int selStart = -1;
        int selLength = 0;
        bool toEnd = false;
        bool aside = false;
    };

    void ShowPage(int value);
    void GiveFocusBack();
    void LayOut();

    QTabBar* bar_;
    std::vector<QWidget*> pages_;
    std::vector<KeptFocus> kept_;
    int value_ = 0;
    int facing_ = 0;
    bool smallTabs_ = false;
    bool reportsUnchanged_ = true;
};

} // namespace Platform
