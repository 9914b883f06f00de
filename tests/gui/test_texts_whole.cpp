// Every text of the window and its dialogs stands whole in its control, at the fonts a Linux desktop
// shows them in (DejaVu Sans, and Liberation Sans for "Arial"), in every state that changes it: the
// captions of each tab, the Select tab's unit words for every kind of unit, the button that reads
// "Modify" while an entry is being changed, the Log's "Cals" heading, the count lines of the largest
// log, and each dialog. A text longer than its room (a route, a comment, a chosen row of a closed
// pop-up menu) ends at a whole character with the mark "…", and never inside a number. The graph
// draws in the "Arial" of the window's other texts, so a year of months shows its newest label.

#include "dialogs/AboutWindow.h"
#include "dialogs/EquipmentUseWindow.h"
#include "dialogs/FeedbackWindow.h"
#include "dialogs/NewAutofillWindow.h"
#include "dialogs/NewKeywordWindow.h"
#include "dialogs/PrefsWindow.h"
#include "dialogs/SportsWindow.h"
#include "journal/JournalPage.h"
#include "lists/EntryRows.h"
#include "model/LogModel.h"
#include "platform/Canvas.h"
#include "platform/GroupBox.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/RadioButton.h"
#include "platform/StaticText.h"
#include "platform/TextMetrics.h"
#include "scenarios/NewUserWindow.h"
#include "support/gui/DrawnTexts.h"
#include "totals/CaloriesWindow.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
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

// What is wrong with `drawn`, the text shown of `full` in `room` pixels, or nothing: it must be the
// whole text where that fits, else a start of it cut at a whole character and ended with the mark
// "…", within the room, and with no number losing its last digits.
QString CutFault(const QString& full, const DrawnTexts& device, const DrawnTexts::Text& drawn, int room)
{
    const QString mark(QChar(0x2026));
    const int width = device.WidthOf(drawn);
    if (width > room)
        return QStringLiteral("\"%1\" is %2 wide in %3").arg(drawn.text).arg(width).arg(room);
    if (drawn.text == full)
        return {};
    if (!drawn.text.endsWith(mark))
        return QStringLiteral("\"%1\" is cut without a mark").arg(drawn.text);
    const QString stem = drawn.text.chopped(1);
    if (!full.startsWith(stem))
        return QStringLiteral("\"%1\" is not a start of \"%2\"").arg(drawn.text, full);
    const QString lastWord = stem.section(QLatin1Char(' '), -1);
    const bool insideAWord = !stem.isEmpty() && !stem.back().isSpace() && !full[stem.size()].isSpace();
    if (insideAWord && std::any_of(lastWord.begin(), lastWord.end(), [](QChar c) { return c.isDigit(); }))
        return QStringLiteral("\"%1\" cuts a number").arg(drawn.text);
    return {};
}

// What a list cell of `list` draws, and what is wrong with it: a number (a right-aligned column) is
// drawn whole; a word is whole or cut with a mark within the cell, from its left padding to its
// right edge.
QString CellFault(Platform::Listbox* list, int row, int column)
{
    const QString full = list->Cell(row, column);
    const QRect cell(0, 0, list->ColumnWidth(column), list->DefaultRowHeight());
    DrawnTexts device(cell.width(), cell.height());
    {
        QPainter painter(&device);
        list->PaintCell(painter, cell, row, column);
    }
    if (full.isEmpty())
        return {};
    if (device.Texts().size() != 1)
        return QStringLiteral("%1 texts drawn").arg(device.Texts().size());
    const DrawnTexts::Text& drawn = device.Texts().front();
    const int code = list->ColumnAlignment(column);
    if (code == 3 || code == 4)
        return drawn.text == full ? QString()
                                  : QStringLiteral("the number \"%1\" is drawn \"%2\"").arg(full, drawn.text);
    return CutFault(full, device, drawn, cell.width() - 2);
}

// What a closed pop-up menu draws for its chosen row, and what is wrong with it: the row's text is
// drawn in the box's text field, less a pixel at each side.
QString PopupFault(Platform::PopupMenu* popup)
{
    const QString full = popup->Text();
    DrawnTexts device(popup->width(), popup->height());
    popup->render(&device);
    if (full.isEmpty())
        return {};
    if (device.Texts().size() != 1)
        return QStringLiteral("%1 texts drawn").arg(device.Texts().size());
    QStyleOptionComboBox option;
    option.initFrom(popup);
    option.editable = false;
    const QRect field =
        popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
    return CutFault(full, device, device.Texts().front(), field.width() - 2);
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

TEST_P(TextsWhole, LongWordsInTheEntryListsAndClosedPopupsEndInAMarkAtAWholeCharacter)
{
    // Routes and comments of every length, with numbers all along one of them so that wherever
    // its column ends, it ends in a number.
    const char* const routes[] = {
        "Reservoir loop",
        "Reservoir loop around the north shore and back by the old dam road",
        "Reservoirloopwithoutanyblankfromoneendofthecolumntotheotherandbeyondit",
    };
    const char* const comments[] = {
        "easy",
        "wt=155.0 hr=155 rpe=7 temp=81 cad=172 wt=155.0 hr=155 rpe=7 temp=81 cad=172 hr=155 rpe=7",
        "legs heavy after yesterday's intervals on the track, but the last mile was the fastest",
    };
    for (int k = 0; k < 3; ++k)
        LogModel::InsertAnEntry(QStringLiteral("12/%1/26\tTR\t5.25\t45:00\t8:34\t%2\t%3")
                                    .arg(k + 1, 2, 10, QLatin1Char('0'))
                                    .arg(QString::fromLatin1(routes[k]), QString::fromLatin1(comments[k])),
                                true, false);

    // A keyword label as long as a label may be, and a memorized workout's long name.
    Globals::keyword[0] = QStringLiteral("1\tahr\tAverage Heart Rate Beats Per Min");
    Globals::numKeywords = 1;
    w->FillKeywordListBox();
    Globals::route[0] = QStringLiteral("Reservoir loop around the north shore and back by the old dam road");
    Globals::numRoutes = 1;
    w->FillAutofillListBox();

    QStringList faults;
    const auto check = [&faults](const QString& where, const QString& fault) {
        if (!fault.isEmpty())
            faults << where + QStringLiteral(": ") + fault;
    };
    for (const auto& [tab, list] : {std::pair{1, w->LogListBox}, std::pair{0, w->RecentEntriesListBox}}) {
        w->TabPanel->SetValue(tab);
        ASSERT_EQ(list->ListCount(), 3);
        for (int row = 0; row < list->ListCount(); ++row)
            for (int column = 0; column < list->ColumnCount(); ++column)
                check(QStringLiteral("%1 row %2 column %3").arg(list->objectName()).arg(row).arg(column),
                      CellFault(list, row, column));
    }

    w->GraphTypePopup->SetListIndex(w->GraphTypePopup->ListCount() - 1);
    ASSERT_EQ(w->GraphTypePopup->Text(), QStringLiteral("Average Heart Rate Beats Per Min"));
    w->SelectAutofill->SetListIndex(1);
    ASSERT_EQ(w->SelectAutofill->Text(), Globals::route[0]);
    for (int tab = 0; tab < w->TabPanel->PanelCount(); ++tab) {
        w->TabPanel->SetValue(tab);
        for (Platform::PopupMenu* popup : w->findChildren<Platform::PopupMenu*>())
            if (popup->isVisible())
                check(popup->objectName(), PopupFault(popup));
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TextsWhole, AYearOfMonthsOnTheGraphShowsItsNewestMonth)
{
    for (int month = 1; month <= 12; ++month)
        LogModel::InsertAnEntry(
            QStringLiteral("%1/10/26\tTR\t5.00\t40:00\t8:00\tloop\t").arg(month, 2, 10, QLatin1Char('0')), true, false);
    w->TabPanel->SetValue(5);
    w->GraphPeriodPopup->SetListIndex(1);
    w->GraphPeriodsPopup->SetListIndex(0);
    ASSERT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("12"));

    // Drawn as the canvas draws it, measured on the screen.
    Platform::RecordingGraphics g(w->GraphCanvas->width(), w->GraphCanvas->height());
    const Platform::DeviceTextMetrics screen(w->GraphCanvas);
    g.SetTextMetrics(&screen);
    Globals::noGraphCanvasPaint = false;
    w->PaintGraphCanvas(g);
    const QStringList strings = g.Strings();
    EXPECT_TRUE(strings.contains(QStringLiteral("Jan 26"))) << strings.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(strings.contains(QStringLiteral("Dec 26"))) << strings.join(QLatin1Char(' ')).toStdString();
    for (const Platform::DrawOp& op : g.Ops(Platform::DrawOp::Kind::DrawString))
        EXPECT_EQ(QFontInfo(op.font).family().toStdString(), QFontInfo(w->font()).family().toStdString())
            << op.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, TextsWhole, testing::Values("DejaVu Sans", "Liberation Sans"));

} // namespace
