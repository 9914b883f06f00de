#include "platform/TabPanel.h"

#include "platform/EditField.h"

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace Platform {

TabPanel::TabPanel(QWidget* parent) : QWidget(parent), Control(this), bar_(new QTabBar(this))
{
    setFocusPolicy(Qt::NoFocus);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    bar_->setUsesScrollButtons(false);
    connect(bar_, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab < 0 || tab == value_)
            return;
        ShowPage(tab);
        if (Change)
            Change();
        GiveFocusBack();
    });
}

void TabPanel::SetValue(int value)
{
    if (value < 0 || value >= PanelCount())
        return;
    if (value == value_ && !reportsUnchanged_)
        return;
    ShowPage(value);
    if (Change)
        Change();
    GiveFocusBack();
}

void TabPanel::SetReturnFocus(int page, Control* control)
{
    if (page < 0 || size_t(page) >= kept_.size() || control == nullptr)
        return;
    kept_[size_t(page)] = {control->Widget(), -1, 0, false};
}

void TabPanel::ShowPage(int value)
{
    const int left = value_;
    value_ = value;
    {
        const QSignalBlocker blocker(bar_);
        bar_->setCurrentIndex(value);
    }
    // The control that has the keyboard on the page being left, and its selection, are what the
    // page gives back when it is shown again: the field loses its selection with the keyboard.
    // Showing another tab is not leaving the control: it puts the keyboard aside, so that nothing
    // typed on the page on show lands in it unseen, and runs none of its leave handling (a value
    // half typed is neither checked nor rewritten); the keys go on in it when its page is back.
    Control* owner = Control::FocusOwner(this);
    if (left != value && left >= 0 && size_t(left) < pages_.size() && owner != nullptr &&
        pages_[size_t(left)]->isAncestorOf(owner->Widget())) {
        KeptFocus kept{owner->Widget(), -1, 0, false, true};
        if (const auto* field = dynamic_cast<const EditField*>(owner)) {
            kept.selStart = field->SelStart();
            kept.selLength = field->SelLength();
            kept.toEnd = kept.selStart + kept.selLength == field->Text().size();
        }
        kept_[size_t(left)] = kept;
        owner->PutFocusAside();
    }
    // The pages left are hidden before the one shown appears: Qt would hand the keyboard of a
    // hidden control on to the next control on show, one the user never chose.
    for (size_t tab = 0; tab < pages_.size(); ++tab) {
        if (int(tab) != value)
            pages_[tab]->setVisible(false);
    }
    if (value >= 0 && size_t(value) < pages_.size())
        pages_[size_t(value)]->setVisible(true);
    // Nothing on a page no longer on show keeps the keyboard: what the user types on the page on
    // show would land in it unseen.
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && isAncestorOf(focus) && !focus->isVisibleTo(this))
        focus->clearFocus();
}

void TabPanel::GiveFocusBack()
{
    // The page on show gets the keyboard back where the user left it, unless the tab's own change
    // handling gave it to a control of its own.
    if (value_ < 0 || size_t(value_) >= pages_.size() || !isVisible())
        return;
    QWidget* page = pages_[size_t(value_)];
    const KeptFocus kept = kept_[size_t(value_)];
    // A control put aside takes the keyboard up on this showing or never; a later showing of the
    // page gives it back as it gives back any other.
    kept_[size_t(value_)].aside = false;
    if (const Control* owner = Control::FocusOwner(this); owner != nullptr && page->isAncestorOf(owner->Widget()))
        return;
    if (kept.widget.isNull() || !page->isAncestorOf(kept.widget) || !kept.widget->isVisibleTo(page) ||
        !kept.widget->isEnabled())
        return;
    Control* control = Control::Of(kept.widget);
    if (control == nullptr)
        return;
    if (kept.aside)
        control->TakeFocusUp();
    else
        control->SetFocus();
    auto* field = dynamic_cast<EditField*>(control);
    if (field == nullptr || kept.selStart < 0 || !field->HasFocus())
        return;
    const int length = int(field->Text().size());
    int start = qMin(kept.selStart, length);
    int selected = kept.selLength;
    if (kept.toEnd) {
        // All of it selected stays all selected; a caret at the end stays at the end.
        start = kept.selStart == 0 ? 0 : length - qMin(kept.selLength, length);
        selected = length - start;
    }
    field->SetSelStart(start);
    field->SetSelLength(selected);
}

QString TabPanel::Captions() const
{
    QStringList captions;
    for (int tab = 0; tab < bar_->count(); ++tab)
        captions.append(bar_->tabText(tab));
    return captions.join(QLatin1Char('\r'));
}

void TabPanel::SetCaptions(const QString& captions)
{
    const QStringList parts = captions.split(QLatin1Char('\r'));
    const QSignalBlocker blocker(bar_);
    while (bar_->count() > 0)
        bar_->removeTab(0);
    for (const QString& caption : parts)
        bar_->addTab(caption);
    while (pages_.size() < size_t(parts.size())) {
        auto* page = new QWidget(this);
        page->setObjectName(QStringLiteral("page%1").arg(pages_.size()));
        pages_.push_back(page);
    }
    while (pages_.size() > size_t(parts.size())) {
        delete pages_.back();
        pages_.pop_back();
    }
    kept_.resize(pages_.size());
    bar_->raise();
    ShowPage(qBound(0, value_, int(parts.size()) - 1));
    LayOut();
}

QString TabPanel::Caption(int tab) const
{
    return bar_->tabText(tab);
}

QWidget* TabPanel::Page(int tab) const
{
    return tab >= 0 && size_t(tab) < pages_.size() ? pages_[size_t(tab)] : nullptr;
}

void TabPanel::SetSmallTabs(bool small)
{
    smallTabs_ = small;
    LayOut();
}

int TabPanel::TabBarHeight() const
{
    return qMin(bar_->sizeHint().height(), height());
}

void TabPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        LayOut();
}

void TabPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TabPanel::LayOut()
{
    // The tabs are centred at the top, as the design draws them; the pages cover everything. A
    // selector narrower than its tabs gets smaller captions rather than scroll arrows.
    QFont font = this->font();
    if (smallTabs_)
        font.setPixelSize(10);
    bar_->setFont(font);
    for (int pixels = QFontInfo(font).pixelSize() - 1; pixels >= 8 && bar_->sizeHint().width() > width(); --pixels) {
        font.setPixelSize(pixels);
        bar_->setFont(font);
    }
    const QSize hint = bar_->sizeHint();
    const int barWidth = qMin(hint.width(), width());
    bar_->setGeometry((width() - barWidth) / 2, 0, barWidth, TabBarHeight());
    for (QWidget* page : pages_)
        page->setGeometry(rect());
    update();
}

void TabPanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int top = TabBarHeight() / 2;
    frame.rect = QRect(0, top, width(), height() - top);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = bar_->size();
    frame.tabBarRect = bar_->geometry();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

} // namespace Platform
