// Where one command of the window meets a view it does not own: a merge while Totals, the Graph or
// the Calendar is on show; the entry lists refilled (a new date order, a resized window) while the
// Graph is on show; a day-first log opened while the entry form's date field has the focus. Every
// dialog is answered from a script; the canvases are read from a recording surface.

#include "ScenarioLog.h"
#include "app/App.h"
#include "app/Startup.h"
#include "dialogs/PrefsWindow.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Clock.h"
#include "model/Globals.h"
#include "model/LogModel.h"
#include "platform/PreferencesFolder.h"
#include "platform/RecordingGraphics.h"
#include "support/gui/ActiveWindow.h"
#include "support/gui/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kEntryTab = 0;
constexpr int kLogTab = 1;
constexpr int kCalendarTab = 3;
constexpr int kTotalsTab = 4;
constexpr int kGraphTab = 5;

const QString kOpenAnother = QStringLiteral("You have made changes to your log. Are you sure you want to open another "
                                            "file without saving your changes?");
const QString kDateQuestion = QStringLiteral("You are changing the date format.");

class SeamsScenario : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefsDir.isValid());
        ASSERT_TRUE(dataDir.isValid());
        Globals::Reset();
        Platform::SetPreferencesFolder(prefsDir.path());
        // Wednesday 16 December 2026.
        Clock::SetNow(QDateTime(QDate(2026, 12, 16), QTime(15, 30)));
        w = KOVX::Instance();
        w->LogOpenTimer->SetMode(0);
        app = Startup::_NewAppInstance();
        Startup::_ApplicationAddMenuHandlers();
        w->TotalsSelector->SetValue(0);
        w->GraphPeriodPopup->SetListIndex(0);
        {
            ScriptedPrompts quiet;
            app->Open();
            ASSERT_TRUE(quiet.Asked().isEmpty());
        }
        spring = dataDir.filePath(QStringLiteral("Spring.kov"));
        autumn = dataDir.filePath(QStringLiteral("Autumn.kov"));
        ScenarioLog::WriteAll(spring, ScenarioLog::Runs(Date(2026, 2, 2), 120, "Park", "2  1  1  1  1  0  0"));
        ScenarioLog::WriteAll(autumn, ScenarioLog::Runs(Date(2026, 8, 3), 112, "Park", "2  1  1  1  1  0  0"));
    }
    void TearDown() override
    {
        if (Platform::SharedWindowExists<Dialogs::PrefsWindow>())
            PrefsWindow()->Hide();
        w->TabPanel->SetValue(kEntryTab);
        w->LogOpenTimer->SetMode(0);
        KOVX::appQuitting = false;
        app.reset();
        Platform::SetPreferencesFolder(std::nullopt);
        Clock::SetNow(std::nullopt);
        Globals::Reset();
        w->LogListBox->SetRowCount(0);
        w->RecentEntriesListBox->SetRowCount(0);
        w->TotalsListBox->DeleteAllRows();
    }

    // The user opens a menu of the menu bar (its items are enabled as the log stands) and chooses
    // the item.
    static void Choose(const char* menu, const char* item)
    {
        QMenu* bar = MenuBar1Item(QLatin1String(menu))->menu();
        QAction* action = MenuBar1Item(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(bar->actions().contains(action)) << item;
        emit bar->aboutToShow();
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }

    void Open(const QString& path)
    {
        ScriptedPrompts prompts;
        if (Globals::modifiedLog)
            prompts.ExpectCaution(kOpenAnother, Platform::Choice::Alternate);
        prompts.ExpectOpenFile(path);
        Choose("FileMenu", "FileOpen");
        ASSERT_TRUE(prompts.Done());
        ASSERT_EQ(Globals::openFileInfo.absoluteFilePath(), QFileInfo(path).absoluteFilePath());
    }

    // The Graph with weekly periods, 26 of them, on show.
    void ShowWeeklyGraph()
    {
        w->TabPanel->SetValue(kGraphTab);
        w->GraphPeriodPopup->SetListIndex(1); // months, then back to weeks: the weekly rows
        w->GraphPeriodPopup->SetListIndex(0);
        w->GraphPeriodsPopup->SetListIndex(1);
        ASSERT_EQ(w->GraphPeriodsPopup->Text(), QStringLiteral("26"));
    }

    // What the Graph's canvas draws at its next paint, after the window lost and regained the
    // focus as it does when a menu or a dialog closes (nothing while its kept drawing stands).
    QStringList GraphPicture() const
    {
        w->Deactivate();
        w->Activate();
        Platform::RecordingGraphics g(w->GraphCanvas->width(), w->GraphCanvas->height());
        w->GraphCanvas_Paint(g);
        return Described(g, true);
    }
    // Its bars only.
    QStringList GraphBars() const { return GraphPicture().filter(QStringLiteral("bar ")); }
    QStringList CalendarPicture() const
    {
        Platform::RecordingGraphics g(w->WeekCanvas->width(), w->WeekCanvas->height());
        Globals::noWeekCanvasPaint = false;
        w->WeekCanvas_Paint(g);
        return Described(g, false);
    }
    static QStringList Described(const Platform::RecordingGraphics& g, bool bars)
    {
        QStringList out;
        for (const Platform::DrawOp& op : g.Ops()) {
            if (op.kind == Platform::DrawOp::Kind::DrawString)
                out << QStringLiteral("%1 @%2,%3").arg(op.text).arg(op.x).arg(op.y);
            else if (bars && op.kind == Platform::DrawOp::Kind::FillRect)
                out << QStringLiteral("bar %1,%2 %3x%4").arg(op.x).arg(op.y).arg(op.width).arg(op.height);
        }
        return out;
    }
    QStringList TotalsCells() const
    {
        QStringList cells;
        for (int r = 0; r < w->TotalsListBox->ListCount(); ++r)
            for (int c = 0; c <= 5; ++c)
                cells << w->TotalsListBox->Cell(r, c);
        return cells;
    }
    QStringList Read(int tab) const
    {
        return tab == kTotalsTab ? TotalsCells() : tab == kGraphTab ? GraphPicture() : CalendarPicture();
    }
    // What the tab shows when the user has just switched to it: the view it must show already.
    QStringList Revisited(int tab) const
    {
        w->TabPanel->SetValue(kLogTab);
        w->TabPanel->SetValue(tab);
        return Read(tab);
    }

    QTemporaryDir prefsDir;
    QTemporaryDir dataDir;
    std::unique_ptr<App> app;
    KOVX* w = nullptr;
    QString spring;
    QString autumn;
};

TEST_F(SeamsScenario, MergeRefreshesTheTotalsGraphAndCalendarOnShow)
{
    for (const int tab : {kTotalsTab, kGraphTab, kCalendarTab}) {
        SCOPED_TRACE(tab);
        Open(spring);
        if (tab == kGraphTab)
            ShowWeeklyGraph();
        w->TabPanel->SetValue(tab);
        const QStringList before = Read(tab);
        ASSERT_FALSE(before.isEmpty());

        // File > Merge brings the autumn's entries into the spring's log.
        {
            ScriptedPrompts prompts;
            prompts.ExpectOpenFile(autumn);
            Choose("FileMenu", "MergeMenu");
            ASSERT_TRUE(prompts.Done());
            EXPECT_TRUE(prompts.Asked().size() == 1);
        }
        ASSERT_GT(Globals::numEntries, 100);
        EXPECT_EQ(w->TabPanel->Value(), tab) << "the view stays";
        const QStringList merged = Read(tab);
        EXPECT_NE(merged, before) << "the view shows the merged entries";
        EXPECT_EQ(merged, Revisited(tab));
        const QString text = merged.join(u'\n');
        if (tab == kTotalsTab) {
            EXPECT_TRUE(text.contains(QStringLiteral("11/16/26"))) << "the autumn's last week";
        } else if (tab == kCalendarTab) {
            EXPECT_TRUE(text.contains(QStringLiteral("November 16, 2026"))) << "the merged log's newest week";
            EXPECT_TRUE(text.contains(QStringLiteral("(45:00)")));
        } else {
            EXPECT_FALSE(merged.filter(QStringLiteral("bar ")).isEmpty());
        }
    }
}

// A new date order (Configure > User Preferences) and a resized window refill the entry lists while
// the Graph is on show: the graph goes on drawing the periods of its bars.
TEST_F(SeamsScenario, RefillingTheEntryListsKeepsTheGraphsPeriodsAndBars)
{
    Open(autumn);
    ShowWeeklyGraph();
    const QStringList picture = GraphPicture();
    const QStringList bars = GraphBars();
    ASSERT_GE(bars.size(), 10) << picture.join(u'\n').toStdString();

    // The window made wider and back: the lists are laid out and the recent list refilled.
    const QSize size = w->size();
    w->resize(size.width() + 40, size.height() + 40);
    w->Resized();
    w->resize(size);
    w->Resized();
    EXPECT_EQ(GraphPicture(), picture) << "after a resize";

    // Day-first dates, confirmed.
    Choose("ConfigureMenu", "PrefsMenu");
    Dialogs::PrefsWindow* prefs = PrefsWindow();
    ASSERT_TRUE(ShowActive(prefs));
    QTest::mouseClick(prefs->DateFormatEuro, Qt::LeftButton, {}, QPoint(6, prefs->DateFormatEuro->height() / 2));
    {
        ScriptedPrompts prompts;
        prompts.ExpectCaution(kDateQuestion, Platform::Choice::Alternate);
        QTest::mouseClick(prefs->PrefsOK, Qt::LeftButton);
        ASSERT_TRUE(prompts.Done());
    }
    ASSERT_EQ(Globals::prefs[Globals::kDateFormat], 2);
    EXPECT_EQ(w->TabPanel->Value(), kGraphTab);
    const QStringList dayFirst = GraphPicture();
    EXPECT_EQ(dayFirst.filter(QStringLiteral("bar ")), bars) << "after a new date order";
    EXPECT_TRUE(dayFirst.join(u'\n').contains(QStringLiteral("12/10/26 @"))) << dayFirst.join(u'\n').toStdString();
    EXPECT_EQ(dayFirst, Revisited(kGraphTab));

    // Weeks from Sunday: the graph goes over to the new weeks and draws their bars.
    Choose("ConfigureMenu", "PrefsMenu");
    ASSERT_TRUE(ShowActive(prefs));
    QTest::mouseClick(prefs->StartSunday, Qt::LeftButton, {}, QPoint(6, prefs->StartSunday->height() / 2));
    {
        ScriptedPrompts prompts;
        QTest::mouseClick(prefs->PrefsOK, Qt::LeftButton);
        ASSERT_TRUE(prompts.Asked().isEmpty());
    }
    ASSERT_EQ(Globals::prefs[Globals::kStartWeek], 3);
    const QStringList sundays = GraphPicture();
    EXPECT_GE(sundays.filter(QStringLiteral("bar ")).size(), 10) << sundays.join(u'\n').toStdString();
    EXPECT_TRUE(sundays.join(u'\n').contains(QStringLiteral("15/11/26 @"))) << sundays.join(u'\n').toStdString();
    EXPECT_EQ(sundays, Revisited(kGraphTab));
}

// The form is emptied after every log is read; a day-first log read while a field of the form has
// the focus says nothing about what the field holds (the month-first date of the log that goes, a
// half-typed time), and the form shows today in the new order with the focus in its date.
TEST_F(SeamsScenario, ADayFirstLogOpenedWhileAFormFieldHasTheFocusReportsNothing)
{
    const QString dayFirst = dataDir.filePath(QStringLiteral("Europe.kov"));
    ScenarioLog::WriteAll(dayFirst, ScenarioLog::Runs(Date(2026, 8, 3), 112, "Park", "2  1  1  2  1  0  0"));
    struct Case
    {
        const char* field;
        const char* typed;
    };
    for (const Case& c : {Case{"DateField", ""}, Case{"TimeFIeld", "1:2:3:4"}}) {
        SCOPED_TRACE(c.field);
        // The form as start-up leaves it: today's date, month first.
        Globals::prefs[Globals::kDateFormat] = 1;
        w->ClearButton->Push();
        ASSERT_TRUE(ShowActive(w));
        w->TabPanel->SetValue(kEntryTab);
        ASSERT_EQ(w->DateField->Text(), QStringLiteral("12/16/26"));
        Platform::EditField* field = w->findChild<Platform::EditField*>(QLatin1String(c.field));
        ASSERT_NE(field, nullptr);
        field->SetFocus();
        ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(field->LineEditor()));
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));

        ScriptedPrompts prompts;
        prompts.ExpectOpenFile(dayFirst);
        Choose("FileMenu", "FileOpen");
        EXPECT_TRUE(prompts.Done());
        for (const AskedPrompt& asked : prompts.Asked())
            EXPECT_NE(asked.kind, PromptKind::MsgBox) << asked.text.toStdString();
        ASSERT_EQ(Globals::prefs[Globals::kDateFormat], 2);
        EXPECT_EQ(Globals::numEntries, 59);
        EXPECT_EQ(w->DateField->Text(), QStringLiteral("16/12/26"));
        EXPECT_TRUE(w->TimeFIeld->Text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w->DateField->LineEditor()));
        EXPECT_TRUE(Globals::lastErrorMessage.isEmpty()) << Globals::lastErrorMessage.toStdString();
        // The form goes on checking what the user types after the log is in.
        {
            ScriptedPrompts check;
            check.ExpectMsgBox(QStringLiteral("Error: Invalid Date entry!"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12/16/26"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_TRUE(check.Done());
        }
    }
}

} // namespace
