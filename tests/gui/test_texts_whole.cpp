// Every text of the window and its dialogs stands whole in its control, at the fonts a Linux desktop
// shows them in (DejaVu Sans, and Liberation Sans for "Arial"), in every state that changes it: the
// captions of each tab, the Select tab's unit words for every kind of unit, the button that reads
// "Modify" while an entry is being changed, the Log's "Cals" heading, the count lines of the largest
// log, and each dialog.

#include "dialogs/AboutWindow.h"
#include "dialogs/EquipmentUseWindow.h"
#include "dialogs/FeedbackWindow.h"
#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "dialogs/PrefsWindow.h"
#include "dialogs/SportsWindow.h"
#include "journal/JournalPage.h"
#include "lists/EntryRows.h"
#include "platform/GroupBox.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/StaticText.h"
#include "scenarios/NewUserWindow.h"
#include "totals/CaloriesWindow.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>

namespace {

// How a text that needs `needed` is cut in `room`, or nothing when it fits.
QString CutOf(QSize needed, QSize room)
{
    if (needed.width() > room.width() || needed.height() > room.height())
        return QStringLiteral("needs %1 x %2 in %3 x %4")
            .arg(needed.width())
            .arg(needed.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

// How `label` cuts its text, or nothing when the text stands whole.
QString Cut(const Platform::StaticText* label)
{
    const QString text = label->text();
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return CutOf(metrics.boundingRect(QRect(0, 0, room.width(), 100000), flags, text).size(), room.size());
}

QString Cut(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return CutOf(button->fontMetrics().size(Qt::TextShowMnemonic, button->text()), room.size());
}

QString Cut(const QRadioButton* radio)
{
    QStyleOptionButton option;
    option.initFrom(radio);
    option.text = radio->text();
    const QRect room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    const int needed = radio->fontMetrics().size(Qt::TextShowMnemonic, radio->text()).width();
    if (room.left() + needed > radio->width())
        return QStringLiteral("needs %1 from %2 in %3").arg(needed).arg(room.left()).arg(radio->width());
    return {};
}

QString Cut(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int needed = box->fontMetrics().horizontalAdvance(box->title());
    if (label.left() < 0 || label.left() + needed > box->width())
        return QStringLiteral("needs %1 from %2 in %3").arg(needed).arg(label.left()).arg(box->width());
    return {};
}

QString Cut(const QTabBar* bar)
{
    const QWidget* panel = bar->parentWidget();
    if (bar->sizeHint().width() > panel->width())
        return QStringLiteral("needs %1 in %2").arg(bar->sizeHint().width()).arg(panel->width());
    return {};
}

// Every text on show in `top` that its control cuts, one line each: the control's name, its text
// and what it lacks.
QStringList CutTexts(const QWidget* top)
{
    QStringList cut;
    const auto note = [&cut](const QWidget* control, const QString& text, const QString& fault) {
        if (!fault.isEmpty())
            cut << QStringLiteral("%1 \"%2\": %3").arg(control->objectName(), text, fault);
    };
    for (const QWidget* control : top->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(top))
            continue;
        if (const auto* label = qobject_cast<const Platform::StaticText*>(control))
            note(label, label->text(), Cut(label));
        else if (const auto* button = qobject_cast<const QPushButton*>(control))
            note(button, button->text(), Cut(button));
        else if (const auto* radio = qobject_cast<const QRadioButton*>(control))
            note(radio, radio->text(), Cut(radio));
        else if (const auto* box = qobject_cast<const QGroupBox*>(control))
            note(box, box->title(), Cut(box));
        else if (const auto* bar = qobject_cast<const QTabBar*>(control))
            note(bar->parentWidget(), bar->tabText(0), Cut(bar));
    }
    return cut;
}

class TextsWhole : public NewUserWindow<testing::TestWithParam<const char*>>
{
protected:
    void SetUp() override
    {
        font = QApplication::font();
        QFont desktop(QString::fromLatin1(GetParam()));
        desktop.setPointSize(font.pointSize() > 0 ? font.pointSize() : 10);
        ASSERT_TRUE(QFontInfo(desktop).family().startsWith(QString::fromLatin1(GetParam()))) << "the font is installed";
        QApplication::setFont(desktop);
        NewUserWindow::SetUp();
        ASSERT_TRUE(QFontInfo(w->font()).family().startsWith(QStringLiteral("Liberation Sans")));
    }
    void TearDown() override
    {
        NewUserWindow::TearDown();
        QApplication::setFont(font);
    }

    // What the window cuts on each tab.
    QStringList CutOnEveryTab()
    {
        QStringList cut;
        for (int tab = 0; tab < w->TabPanel->PanelCount(); ++tab) {
            w->TabPanel->SetValue(tab);
            cut << CutTexts(w);
        }
        return cut;
    }

    QFont font;
};

TEST_P(TextsWhole, EveryLabelOfTheWindowAndItsDialogsStandsWholeInEveryState)
{
    QStringList cut = CutOnEveryTab();

    // The Select tab's unit words, for every kind of distance and pace unit, after "From" and after
    // another comparison.
    const char* const distanceUnits[] = {"M", "K", "Y", "m", "f", " "};
    const char* const paceUnits[] = {"mpm", "mpk", "mph", "kph", "phy", "phm", "   "};
    for (size_t row = 0; row < std::size(paceUnits); ++row) {
        Globals::sport[row + 1] = {QStringLiteral("Sport %1").arg(row), QStringLiteral("%1").arg(row),
                                   QString::fromLatin1(distanceUnits[row % std::size(distanceUnits)]),
                                   QString::fromLatin1(paceUnits[row]), QStringLiteral("0")};
    }
    Globals::numSports = int(std::size(paceUnits));
    w->FillSportsPopup();
    w->TabPanel->SetValue(6);
    for (const char* comparison : {"From", "Approximately Equal To"}) {
        for (int sport = 2; sport < w->SelectSport->ListCount(); ++sport) {
            w->SelectSport->SetListIndex(sport);
            ChooseRow(w->SelectDistance, QString::fromLatin1(comparison));
            ChooseRow(w->SelectPace, QString::fromLatin1(comparison));
            // The sport changes last too, as in Running, "From", then Yoga.
            w->SelectSport->SetListIndex(sport == 2 ? w->SelectSport->ListCount() - 1 : sport - 1);
            cut << CutTexts(w);
            w->SelectSport->SetListIndex(sport);
            cut << CutTexts(w);
        }
    }

    // The Log's pace heading reads "Cals" while the list shows calories; an entry being modified;
    // the count lines of the largest log.
    w->TabPanel->SetValue(1);
    QTest::mouseClick(w->PaceCalsImage, Qt::LeftButton);
    ASSERT_EQ(w->PaceColHeadLog->Text(), QStringLiteral("Cals"));
    cut << CutOnEveryTab();
    w->TabPanel->SetValue(1);
    QTest::mouseClick(w->PaceCalsImage, Qt::LeftButton);
    ASSERT_EQ(w->PaceColHeadLog->Text(), QStringLiteral("Pace"));
    w->SaveButton->SetCaption(QStringLiteral("Modify"));
    w->LogCount->SetText(EntryRows::CountLine(999999, 1000000, 999999));
    w->DayIndex->SetText(Journal::PositionText(999998, 1000000));
    cut << CutOnEveryTab();

    // The dialogs as they open.
    const std::vector<Platform::Window*> dialogs = {
        AboutWindow(),       EquipmentUseWindow(), FeedbackWindow(),  NewAutofillWindow(),
        NewKeywordWindow(),  PrefsWindow(),        SportsWindow(),    CaloriesWindow(),
    };
    for (Platform::Window* dialog : dialogs) {
        dialog->Show();
        cut << CutTexts(dialog);
        dialog->Close();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, TextsWhole, testing::Values("DejaVu Sans", "Liberation Sans"));

} // namespace
