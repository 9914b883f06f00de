#include "totals/CaloriesWindow.h"

#include "mainwindow/KOVX.h"
#include "model/Globals.h"
#include "platform/Prompts.h"
#include "platform/WaitCursor.h"
#include "totals/Calories.h"

#include <QGuiApplication>
#include <QShowEvent>

namespace Totals {

namespace {

// Chooses row 0, then every row whose text is `text` (letter case ignored), so that the last such
// row stays chosen. A popup without rows keeps no row chosen.
void ChooseRowOf(Platform::PopupMenu* popup, const QString& text)
{
    popup->SetListIndex(popup->ListCount() > 0 ? 0 : -1);
    for (int row = 0; row < popup->ListCount(); ++row) {
        if (popup->List(row).compare(text, Qt::CaseInsensitive) == 0)
            popup->SetListIndex(row);
    }
}

// The views that show calories with the coefficients and weight settings as they are now: the log
// list's calorie column, whose figures are worked out again whether or not its tab is on show (its
// rows, scroll position and chosen row stay), and the graph of calories burned, drawn again over the
// span it shows. No other view shows a calorie, so none other is made again: each keeps its place.
void RefreshCalorieView()
{
    if (!KOVX::Exists())
        return;
    KOVX* w = KOVX::Instance();
    if (Globals::showCals) {
        const Platform::WaitCursor wait;
        w->RefreshLogCalories();
    }
    if (w->TabPanel->Value() == 5 &&
        w->GraphTypePopup->Text().compare(QLatin1String("Calories Burned"), Qt::CaseInsensitive) == 0) {
        Globals::noGraphCanvasPaint = false;
        w->EraseWindow();
    }
}

} // namespace

CaloriesWindow::CaloriesWindow()
    : Window({.title = QStringLiteral("The Strivelog: Calorie Calculations"),
              .width = 517,
              .height = 362,
              .kind = Platform::WindowKind::Document,
              .visible = false,
              .closeBox = false,
              .minimizeBox = false,
              .menuBarVisible = false})
{
}

QString CaloriesWindow::NoFixedWeightMessage()
{
    return QStringLiteral("You haven't entered a fixed weight!");
}

QString CaloriesWindow::NoWeightKeywordMessage()
{
    return QStringLiteral("You haven't chosen a keyword to extract the weight with! Add a numeric keyword for "
                          "your weight, or use a fixed weight.");
}

QString CaloriesWindow::NoSportMessage()
{
    return QStringLiteral("You haven't chosen a sport for the calorie coefficient!");
}

QString CaloriesWindow::TableFullMessage(const QString& sportName)
{
    return QStringLiteral("The calorie table is full: there is no room to keep a coefficient for \"%1\".")
        .arg(sportName);
}

QString CaloriesWindow::WeightNotANumberMessage()
{
    return QStringLiteral("The fixed weight must be a number above 0!");
}

QString CaloriesWindow::CoefficientNotANumberMessage()
{
    return QStringLiteral("The calorie coefficient must be a number of 0 or more!");
}

void CaloriesWindow::CreateControls()
{
    // The two radio buttons are the window's only ones, so they form one choice.
    CalExtract = Make<Platform::RadioButton>("CalExtract", 34, 46, 271, 20);
    CalExtract->SetCaption(QStringLiteral("Extract weight from log using keyword:"));
    CalFixed = Make<Platform::RadioButton>("CalFixed", 34, 84, 139, 20);
    CalFixed->SetCaption(QStringLiteral("Use fixed weight:"));

    CalKeyword = Make<Platform::PopupMenu>("CalKeyword", 325, 45, 172, 20);

    CalGroup = Make<Platform::GroupBox>("CalGroup", 26, 37, 287, 80);
    CalWt = Make<Platform::EditField>("CalWt", CalGroup, 176, 83, 89, 22);

    StaticText1 = Make<Platform::StaticText>("StaticText1", 26, 136, 73, 20);
    StaticText1->SetText(QStringLiteral("Weight in:"));
    CalUnits = Make<Platform::PopupMenu>("CalUnits", 101, 137, 122, 20);
    for (const char* unit : {"lbs", "kg", "stone"})
        CalUnits->AddRow(QString::fromLatin1(unit));
    CalUnits->SetListIndex(0);

    CalOK = Make<Platform::PushButton>("CalOK", 218, 180, 80, 20);
    CalOK->SetCaption(QStringLiteral("OK"));
    CalOK->SetDefault(true);
    WIRE_DIALOG(CaloriesWindow, CalOK, Action);

    // A plain button, not the cancel button: Escape does not press it.
    CalCancel = Make<Platform::PushButton>("CalCancel", 417, 180, 80, 20);
    CalCancel->SetCaption(QStringLiteral("Cancel"));
    WIRE_DIALOG(CaloriesWindow, CalCancel, Action);

    Line1 = Make<Platform::Line>("Line1", 20, 219, 477, 2);
    Line1->SetBorderWidth(2);
    Line1->SetPoints(20, 220, 497, 220);

    StaticText2 = Make<Platform::StaticText>("StaticText2", 20, 237, 153, 20);
    StaticText2->SetText(QStringLiteral("Calorie coefficient for:"));
    CalorieSportPopup = Make<Platform::PopupMenu>("CalorieSportPopup", 186, 238, 219, 20);
    WIRE_DIALOG(CaloriesWindow, CalorieSportPopup, Change);

    CalorieCoefficient = Make<Platform::EditField>("CalorieCoefficient", 22, 281, 80, 22);
    StaticText3 = Make<Platform::StaticText>("StaticText3", 114, 282, 79, 20);
    StaticText3->SetText(QStringLiteral("calories per"));
    CoefficientTypePopup = Make<Platform::PopupMenu>("CoefficientTypePopup", 196, 281, 92, 20);
    CoefficientTypePopup->AddRow(QStringLiteral("Mile"));
    CoefficientTypePopup->AddRow(QStringLiteral("Hour"));
    CoefficientTypePopup->SetListIndex(0);
    StaticText4 = Make<Platform::StaticText>("StaticText4", 300, 282, 181, 20);
    StaticText4->SetText(QStringLiteral("per pound of body weight"));

    CoefficientSet = Make<Platform::PushButton>("CoefficientSet", 221, 322, 80, 20);
    CoefficientSet->SetCaption(QStringLiteral("Modify"));
    WIRE_DIALOG(CaloriesWindow, CoefficientSet, Action);
}

void CaloriesWindow::showEvent(QShowEvent* event)
{
    Window::showEvent(event);
    if (!event->spontaneous())
        loadOnActivate_ = true;
}

void CaloriesWindow::Activate()
{
    // A fresh showing shows the stored settings: what was changed in the upper part without "OK" and
    // then put away with "Cancel" is given up. Coming back to the open dialog (the user clicking into
    // it after one of its messages, or after working in the main window) loads nothing, so a refused
    // "OK" leaves everything as the user left it. When the stored keyword is none of the popup's, its
    // first row shows.
    if (!loadOnActivate_)
        return;
    loadOnActivate_ = false;
    ChooseRowOf(CalKeyword, Globals::weightKeyword);
    ChooseRowOf(CalUnits, Globals::weightUnits);
    if (Globals::fixedWeight == QLatin1String("-")) {
        CalExtract->SetValue(true);
        CalWt->SetText(QString());
    } else {
        CalFixed->SetValue(true);
        CalWt->SetText(Globals::fixedWeight);
    }
}

void CaloriesWindow::CalOK_Action()
{
    // Everything is checked before anything is stored: a refused "OK" leaves the stored settings as
    // they were, so the calories never turn to 0 for a weight that was not given.
    const bool extract = CalExtract->Value();
    const QString fixedWeight = extract ? QStringLiteral("-") : CalWt->Text();
    const QString keyword = CalKeyword->Text();
    if (fixedWeight.isEmpty()) {
        Platform::Prompt().MsgBox(NoFixedWeightMessage());
        return;
    }
    // A weight that is no number, or none above 0, would turn every calorie figure into 0.
    double weight = 0;
    if (!extract && (!Calories::ReadTypedNumber(fixedWeight, weight) || weight <= 0)) {
        Platform::Prompt().MsgBox(WeightNotANumberMessage());
        return;
    }
    // Without a keyword every comment's "=" would be read as a weight.
    if (extract && keyword.isEmpty()) {
        Platform::Prompt().MsgBox(NoWeightKeywordMessage());
        return;
    }
    const QString unitsBefore = Globals::weightUnits;
    const QString keywordBefore = Globals::weightKeyword;
    const QString weightBefore = Globals::fixedWeight;
    Globals::weightUnits = CalUnits->Text();
    // A fixed weight needs no keyword: a log without a numeric keyword keeps the stored one.
    if (!keyword.isEmpty())
        Globals::weightKeyword = keyword;
    Globals::fixedWeight = fixedWeight;
    Hide();
    if (Globals::weightUnits != unitsBefore || Globals::weightKeyword != keywordBefore ||
        Globals::fixedWeight != weightBefore)
        RefreshCalorieView();
}

void CaloriesWindow::CalCancel_Action()
{
    Hide();
}

void CaloriesWindow::CalorieSportPopup_Change()
{
    // The popup is refilled without a chosen row; nothing is shown until the user picks a sport.
    const int row = CalorieSportPopup->ListIndex();
    if (row < 0 || row > Globals::kMaxSports)
        return;
    const QString& coefficient = Globals::sport[size_t(row)][Globals::kSportCalorieCoefficient];
    const bool perMile = coefficient.right(3).compare(QLatin1String("/mi"), Qt::CaseInsensitive) == 0;
    CoefficientTypePopup->SetListIndex(perMile ? 0 : 1);
    CalorieCoefficient->SetText(coefficient.size() > 3 ? coefficient.chopped(3) : QString());
}

void CaloriesWindow::CoefficientSet_Action()
{
    const int row = CalorieSportPopup->ListIndex();
    if (row < 0 || row > Globals::kMaxSports) {
        Platform::Prompt().MsgBox(NoSportMessage());
        return;
    }
    double rate = 0;
    if (!Calories::ReadTypedNumber(CalorieCoefficient->Text(), rate) || rate < 0) {
        Platform::Prompt().MsgBox(CoefficientNotANumberMessage());
        return;
    }
    const QString coefficient =
        Calories::CoefficientText(CalorieCoefficient->Text(), CoefficientTypePopup->ListIndex() == 0);
    if (!Calories::StoreCoefficient(row, coefficient)) {
        Platform::Prompt().MsgBox(TableFullMessage(Globals::sport[size_t(row)][Globals::kSportName]));
        return;
    }
    RefreshCalorieView();
}

} // namespace Totals

Totals::CaloriesWindow* CaloriesWindow()
{
    return Platform::SharedWindow<Totals::CaloriesWindow>();
}

void KOVX::FillCalorieKeywordPopup(const QStringList& abbreviations)
{
    Totals::CaloriesWindow* dialog = CaloriesWindow();
    dialog->CalKeyword->DeleteAllRows();
    for (const QString& abbreviation : abbreviations)
        dialog->CalKeyword->AddRow(abbreviation);
    dialog->Hide();
}
