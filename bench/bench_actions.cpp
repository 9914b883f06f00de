// What a user waits for, on the real window with a generated log: each action is started the way the
// user starts it (a menu item, a tab, a key, a click) and timed until the window is idle again (every
// posted event, repaint included, handled). The program is run once per measurement round in a
// process of its own, so "first visit" means the first visit of a fresh start; the table gives the
// minimum, median and maximum over the rounds.
//
//   bench_actions [--entries N] [--runs R]        (defaults: 1,000,000 entries, 3 runs)
//
// Build it in Release (make bench) and run it on a quiet machine; it runs headless unless
// QT_QPA_PLATFORM says otherwise (QT_QPA_PLATFORM=xcb with DISPLAY set times a real X server).

#include "LogFileGenerator.h"
#include "app/App.h"
#include "app/Startup.h"
#include "mainwindow/KOVX.h"
#include "mainwindow/MenuBar1.h"
#include "model/Globals.h"
#include "platform/PreferencesFolder.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// Answers every question the way that changes nothing and never shows a window: a driver that met a
// real dialog would wait for nobody.
class SilentPrompts final : public Platform::Prompts
{
public:
    void MsgBox(const QString& text) override { std::fprintf(stderr, "message: %s\n", qUtf8Printable(text)); }
    bool OkCancel(const QString&) override { return false; }
    bool YesNo(const QString&) override { return false; }
    Platform::Choice Caution(const Platform::CautionDialog& dialog) override
    {
        std::fprintf(stderr, "question: %s\n", qUtf8Printable(dialog.message));
        return Platform::SafeChoice(dialog);
    }
    std::optional<QString> OpenFile(const Platform::FileRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(const Platform::FileRequest&) override { return std::nullopt; }
    std::optional<QString> ChooseFolder(const Platform::FileRequest&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(const QColor&, const QString&) override { return std::nullopt; }
    bool PageSetup(QPrinter&) override { return false; }
    bool PrintDialog(QPrinter&) override { return false; }
    void Beep() override {}
    void ShowURL(const QUrl&) override {}
};

// Runs the event loop until nothing is left to do: a zero-time timer fires only once the events
// posted before it were handled, and handling them may post more (a repaint asks for another pass).
void WaitUntilIdle()
{
    for (int pass = 0; pass < 3; ++pass) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QAction* MenuItem(const char* name)
{
    return MenuBar1()->findChild<QAction*>(QString::fromLatin1(name));
}

struct Timing
{
    QString action;
    double ms;
};

// What a round does after opening the log: the Totals visited first (and every other action after
// them), the Graph visited first, or a workout entered straight away (dated in the log's later or
// earlier half).
enum class RoundKind { TotalsFirst = 0, GraphFirst = 1, FirstInsertion = 2, FirstEarlyInsertion = 3 };

// Types a workout into the Data Entry form the way the user does, field by field.
void TypeWorkout(KOVX* window, const QString& date)
{
    window->DateField->SetFocus();
    WaitUntilIdle();
    QTest::keyClicks(window->DateField, date);
    QTest::keyClick(window->DateField, Qt::Key_Tab);
    QTest::keyClicks(window->SportField, QStringLiteral("r"));
    window->DistanceField->SetFocus();
    QTest::keyClicks(window->DistanceField, QStringLiteral("6.2"));
    window->TimeFIeld->SetFocus();
    QTest::keyClicks(window->TimeFIeld, QStringLiteral("50:00"));
    WaitUntilIdle();
}

// One fresh start of the program on the log at `path`, timing each action in turn.
std::vector<Timing> OneRound(const QString& path, RoundKind kind)
{
    std::vector<Timing> timings;
    auto timed = [&timings](const QString& action, const std::function<void()>& start) {
        QElapsedTimer clock;
        clock.start();
        start();
        WaitUntilIdle();
        timings.push_back({action, double(clock.nsecsElapsed()) / 1e6});
    };

    Globals::Reset();
    std::unique_ptr<App> app = Startup::_NewAppInstance();
    Startup::_ApplicationAddMenuHandlers();
    KOVX* window = nullptr;
    timed(QStringLiteral("start: window and open event"), [&window, &app] {
        Startup::_MakeDefaultView();
        window = KOVX::Instance();
        app->Open();
    });
    timed(QStringLiteral("open the log (open-document event)"), [&app, &path] {
        app->HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("odoc"));
        app->OpenDocument(QFileInfo(path));
    });
    window->activateWindow();
    WaitUntilIdle();

    auto tab = [&timed, window](const QString& name, int number) {
        timed(name, [window, number] { window->TabPanel->SetValue(number); });
    };
    // The first workout entered after opening, dated in the log's later or earlier half (neither of
    // the list's ends), with the Enter button: the first change of the list as the reader left it.
    if (kind == RoundKind::FirstInsertion || kind == RoundKind::FirstEarlyInsertion) {
        const bool early = kind == RoundKind::FirstEarlyInsertion;
        window->TabPanel->SetValue(0);
        TypeWorkout(window, early ? QStringLiteral("06/15/90") : QStringLiteral("06/15/10"));
        const int before = Globals::numEntries;
        timed(early ? QStringLiteral("first insertion after opening, earlier half (Enter button)")
                    : QStringLiteral("first insertion after opening (Enter button)"),
              [window] { QTest::mouseClick(window->SaveButton, Qt::LeftButton); });
        if (Globals::numEntries != before + 1)
            std::fprintf(stderr, "the first workout was not entered\n");
        Globals::modifiedLog = false;
        KOVX::appQuitting = true;
        window->hide();
        return timings;
    }
    // Totals and Graph share their periods' pass: a round that shows the Graph first times the Graph's
    // own first visit.
    if (kind == RoundKind::GraphFirst) {
        tab(QStringLiteral("Graph tab, first visit (before the Totals)"), 5);
        tab(QStringLiteral("Totals tab, first visit (after the Graph)"), 4);
        KOVX::appQuitting = true;
        window->hide();
        return timings;
    }
    tab(QStringLiteral("Log tab"), 1);
    timed(QStringLiteral("Log list: page down"),
          [window] { window->LogListBox->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); });
    tab(QStringLiteral("Totals tab, first visit"), 4);
    timed(QStringLiteral("Totals: Monthly"), [window] { window->TotalsSelector->SetValue(1); });
    timed(QStringLiteral("Totals: Weekly"), [window] { window->TotalsSelector->SetValue(0); });
    // A new selection while the tab stays: the totals are made again at the period in view.
    window->TotalsListBox->SetScrollPosition(window->TotalsListBox->ListCount() / 2);
    timed(QStringLiteral("Totals: Select > Races Only (the tab stays)"), [] {
        if (QAction* item = MenuItem("SelectRaces"))
            item->trigger();
    });
    timed(QStringLiteral("Totals: Select > All (the tab stays)"), [] {
        if (QAction* item = MenuItem("SelectAll"))
            item->trigger();
    });
    tab(QStringLiteral("Graph tab, first visit"), 5);
    timed(QStringLiteral("Graph: next number of periods"), [window] {
        const int rows = window->GraphPeriodsPopup->ListCount();
        window->GraphPeriodsPopup->SetListIndex((window->GraphPeriodsPopup->ListIndex() + 1) % std::max(rows, 1));
    });
    window->GraphScroll->SetValue(window->GraphScroll->Value() - 3);
    timed(QStringLiteral("Graph: Select > Races Only (the tab stays)"), [] {
        if (QAction* item = MenuItem("SelectRaces"))
            item->trigger();
    });
    timed(QStringLiteral("Graph: Select > All (the tab stays)"), [] {
        if (QAction* item = MenuItem("SelectAll"))
            item->trigger();
    });
    tab(QStringLiteral("Journal tab"), 2);
    timed(QStringLiteral("Journal: previous entry"), [window] {
        QTest::mouseClick(window->DayScroll, Qt::LeftButton, {}, QPoint(window->DayScroll->width() / 2, 2));
    });
    tab(QStringLiteral("Calendar tab"), 3);
    timed(QStringLiteral("Calendar: four weeks"), [window] { window->NumWeeksSelector->SetValue(1); });
    timed(QStringLiteral("Calendar: one week"), [window] { window->NumWeeksSelector->SetValue(0); });
    tab(QStringLiteral("Totals tab, later visit"), 4);
    tab(QStringLiteral("Graph tab, later visit"), 5);
    tab(QStringLiteral("Select tab"), 6);
    timed(QStringLiteral("Select > Races Only"), [] {
        if (QAction* item = MenuItem("SelectRaces"))
            item->trigger();
    });
    timed(QStringLiteral("Select > All"), [] {
        if (QAction* item = MenuItem("SelectAll"))
            item->trigger();
    });
    tab(QStringLiteral("Data Entry tab"), 0);

    // A workout of long ago, typed as the user types it; the clock runs from the Return.
    TypeWorkout(window, QStringLiteral("03/14/94"));
    const int before = Globals::numEntries;
    timed(QStringLiteral("enter a past-dated workout (Return)"),
          [window] { QTest::keyClick(window->TimeFIeld, Qt::Key_Return); });
    if (Globals::numEntries != before + 1)
        std::fprintf(stderr, "the workout was not entered\n");
    timed(QStringLiteral("typing a key in the route field"), [window] {
        window->RouteField->SetFocus();
        QTest::keyClick(window->RouteField, Qt::Key_A);
    });
    timed(QStringLiteral("File > Save (window busy)"), [] {
        if (QAction* item = MenuItem("FileSave"))
            item->trigger();
    });
    // A save that goes on away from the window must be done before the program goes.
    for (int i = 0; i < 600 && Globals::modifiedLog; ++i)
        QTest::qWait(20);
    if (Globals::modifiedLog)
        std::fprintf(stderr, "the save did not finish\n");

    // Leave without questions: the log was saved.
    KOVX::appQuitting = true;
    window->hide();
    return timings;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto i = std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList args = QApplication::arguments();
    int entries = 1000000;
    int runs = 3;
    QString oneRoundLog;
    RoundKind kind = RoundKind::TotalsFirst;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--entries"))
            entries = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--one-round"))
            oneRoundLog = args[i + 1];
        else if (args[i] == QLatin1String("--round"))
            kind = RoundKind(std::clamp(args[i + 1].toInt(), 0, 3));
    }

    if (!oneRoundLog.isEmpty()) {
        // A round of its own: a fresh preferences folder, every prompt answered silently.
        QTemporaryDir preferences;
        Platform::SetPreferencesFolder(preferences.path());
        SilentPrompts prompts;
        Platform::SetPrompts(&prompts);
        for (const Timing& t : OneRound(oneRoundLog, kind))
            std::printf("%s\t%.3f\n", qUtf8Printable(t.action), t.ms);
        std::fflush(stdout);
        Platform::SetPrompts(nullptr);
        return 0;
    }

    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Generated.kov"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(LogFileGenerator::Generate(entries)) < 0) {
            std::fprintf(stderr, "could not write %s\n", qUtf8Printable(path));
            return 1;
        }
    }
    std::printf("%d entries, %lld bytes, %d runs, platform %s\n", entries,
                static_cast<long long>(QFileInfo(path).size()), runs, qUtf8Printable(QApplication::platformName()));

    std::vector<QString> order;
    std::map<QString, std::vector<double>> measured;
    // Each run is four rounds: one that visits the Totals first, one that visits the Graph first and
    // two that enter a workout straight after opening (dated late, then early in the log).
    constexpr int kRoundsPerRun = 4;
    for (int round_ = 0; round_ < kRoundsPerRun * runs; ++round_) {
        const int run = round_ / kRoundsPerRun;
        QProcess round;
        round.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        round.start(
            QApplication::applicationFilePath(),
            {QStringLiteral("--one-round"), path, QStringLiteral("--round"), QString::number(round_ % kRoundsPerRun)});
        if (!round.waitForFinished(600000) || round.exitCode() != 0) {
            std::fprintf(stderr, "round %d failed\n", run + 1);
            return 1;
        }
        for (const QByteArray& line : round.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() != 2)
                continue;
            const QString action = QString::fromUtf8(parts[0]);
            if (measured.find(action) == measured.end())
                order.push_back(action);
            measured[action].push_back(parts[1].toDouble());
        }
    }

    std::printf("\n| action | min ms | median ms | max ms |\n|---|---:|---:|---:|\n");
    for (const QString& action : order) {
        const std::vector<double>& v = measured[action];
        std::printf("| %s | %.1f | %.1f | %.1f |\n", qUtf8Printable(action), Percentile(v, 0), Percentile(v, 0.5),
                    Percentile(v, 1));
    }
    return 0;
}
