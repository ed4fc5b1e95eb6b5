// The analysis window over a generated weekend with results: opened once from the menu, its
// model checked by QAbstractItemModelTester, choices that regroup at once, a 合計 row that is the
// verification's, thin groups greyed, and the two saves through the file dialog.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "core/shell/data_session.hpp"
#include "core/store/store.hpp"
#include "core/views/analysis.hpp"
#include "core/views/verification.hpp"
#include "gui/analysis/analysis_model.hpp"
#include "gui/analysis/analysis_window.hpp"
#include "gui/shell/main_window.hpp"
#include "recording_dialogs.hpp"
#include "sample_weekend.hpp"
#include "widget_testing.hpp"

using namespace zelvanor;
using namespace zelvanor::gui;

namespace {

// Collects every top-level widget named AnalysisWindow through the shared helper. The tests count
// these to prove that the menu reuses one window, and cleanup closes them so that none carries
// over into the next test.
std::vector<QWidget*> openAnalysisWindows() {
    return zelvanor::testing::openWindows("AnalysisWindow");
}

using zelvanor::testing::child;

// Fetched through the view on every call, so each read sees the model the table holds at that
// moment, including after a regroup.
QAbstractItemModel* model(QWidget& w) {
    return child<QTableView>(w, QStringLiteral("groupTable"))->model();
}

// Reads one cell as text for any role, so the grey-group test can read the tool tip through the
// same path. An index outside the model gives an invalid value, which reads as an empty string.
QString cell(QWidget& w, int row, int column, int role = Qt::DisplayRole) {
    QAbstractItemModel* m = model(w);
    return m->index(row, column).data(role).toString();
}

}  // namespace

class AnalysisTest : public QObject {
    Q_OBJECT

    std::optional<fixture::ArchivedWeekend> weekend_;
    // The weekend stays empty until initTestCase builds it, so paths() is valid only from the
    // first test on. Every test then opens its windows over the same generated weekend.
    const AppPaths& paths() const { return weekend_->paths(); }

  private slots:
    // The font is set before any window exists, so every window in the run is laid out in that
    // face. The weekend is generated once here rather than once per test.
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
        weekend_.emplace();
    }

    // Closing alone may leave a window waiting for its deferred delete. Flushing the posted
    // DeferredDelete events lets such windows go now, so the next test's count of open analysis
    // windows starts clean.
    void cleanup() {
        for (QWidget* w : openAnalysisWindows()) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void opensOnceFromTheMenuAndReadsTheRaces() {
        MainWindow main(paths());
        auto* item = main.findChild<QAction*>("analysisAction");
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(openAnalysisWindows().size(), size_t{1});
        QWidget* first = openAnalysisWindows().front();
        QCOMPARE(first->windowTitle(), QStringLiteral("成績分析"));
        QVERIFY(!first->isModal());
        QVERIFY(first->isEnabled());
        // Read as it opened: the courses of the weekend and the total.
        QVERIFY(model(*first)->rowCount() >= 4);
        // A second trigger must raise the window already open. Comparing pointers proves it is the
        // same object and not a new window with the same title.
        item->trigger();
        QCOMPARE(openAnalysisWindows().size(), size_t{1});
        QCOMPARE(openAnalysisWindows().front(), first);
        QVERIFY(!main.progressBar()->isVisible());
    }

    void modelPassesTheTesterAndEveryDimensionRegroups() {
        MainWindow main(paths());
        AnalysisWindow w(main);
        // The tester is attached before load(), so it checks every signal that loading and each
        // later regroup emit. It reports any breach as a QtTest failure.
        QAbstractItemModelTester tester(model(w),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.load();
        auto* dimension = child<QComboBox>(w, QStringLiteral("dimensionCombo"));
        QCOMPARE(dimension->count(), kAnalysisDimensions);
        QCOMPARE(dimension->itemText(0), QStringLiteral("競馬場"));
        QCOMPARE(dimension->itemText(10), QStringLiteral("開催日"));
        // The total race count is taken once. Regrouping only changes how the races are split, so
        // every dimension must report the same total.
        const int total = w.breakdown().total.races;
        QVERIFY(total > 0);
        for (int d = 0; d < kAnalysisDimensions; ++d) {
            dimension->setCurrentIndex(d);
            QCOMPARE(static_cast<int>(w.breakdown().dimension), d);
            QCOMPARE(w.breakdown().total.races, total);
            const int rows = model(w)->rowCount();
            // There is one row per group plus a trailing 合計 row, so with N groups the model has
            // N+1 rows and the total row is always at rows - 1.
            QCOMPARE(rows, static_cast<int>(w.breakdown().groups.size()) + 1);
            QCOMPARE(
                model(w)->headerData(0, Qt::Horizontal).toString(),
                QString::fromUtf8(kAnalysisDimensionCaptions[static_cast<std::size_t>(d)].data()));
            QCOMPARE(cell(w, rows - 1, 0), QStringLiteral("合計"));
            QCOMPARE(cell(w, rows - 1, 1).toInt(), total);
        }
        // By race day: the weekend's two days, in order.
        dimension->setCurrentIndex(static_cast<int>(AnalysisDimension::Date));
        // Two race days plus the total give 3 rows. The first day's text must sort before the
        // second's.
        QCOMPARE(model(w)->rowCount(), 3);
        QVERIFY(cell(w, 0, 0) < cell(w, 1, 0));
        // The balance curve, drawn when its tab is shown, has a line per persona and the zero
        // line; a change of bet while it is shown draws it again for that bet.
        auto* balance = child<QChartView>(w, QStringLiteral("balanceChart"));
        // Nothing is plotted until the balance tab is shown. Index 1 of chartTabs is that tab.
        QVERIFY(balance->chart()->series().isEmpty());
        child<QTabWidget>(w, QStringLiteral("chartTabs"))->setCurrentIndex(1);
        QCOMPARE(balance->chart()->series().size(), qsizetype{4});
        auto* bet = child<QComboBox>(w, QStringLiteral("betCombo"));
        bet->setCurrentIndex(2);
        // The title starting with the new bet's caption shows the curve was redrawn for that bet,
        // not just kept.
        QVERIFY(balance->chart()->title().startsWith(bet->currentText()));
        QCOMPARE(balance->chart()->series().size(), qsizetype{4});
    }

    void theTotalRowIsTheVerificationsForTheSameChoices() {
        MainWindow main(paths());
        AnalysisWindow w(main);
        w.load();
        // 東京 unticked, the afternoon races, the quinella.
        child<QCheckBox>(w, QStringLiteral("courseCheck4"))->setChecked(false);
        child<QComboBox>(w, QStringLiteral("selectionCombo"))->setCurrentIndex(1);
        child<QComboBox>(w, QStringLiteral("betCombo"))->setCurrentIndex(3);

        // The same choices are rebuilt as conditions: courses[4] off matches courseCheck4 and
        // selection 1 matches selectionCombo index 1. The bet, index 3, is not a condition; it
        // selects column [3] of each persona's rate tables below.
        VerificationConditions conditions;
        conditions.courses[4] = false;
        conditions.selection = 1;
        const Verification v = runVerification(main.session().tran(), "User", conditions);
        const int last = model(w)->rowCount() - 1;
        QCOMPARE(cell(w, last, 1).toInt(), v.totals.races);
        // Each persona has two adjacent columns starting at FirstPersonaColumn, hit rate then
        // return rate. Persona p therefore uses FirstPersonaColumn + 2p and + 2p + 1; for example,
        // persona 1 uses FirstPersonaColumn + 2 and + 3.
        for (int p = 0; p < kPersonaCount; ++p) {
            const auto& hit = v.hitRates[static_cast<std::size_t>(p)][3];
            const auto& ret = v.returnRates[static_cast<std::size_t>(p)][3];
            QCOMPARE(cell(w, last, AnalysisModel::FirstPersonaColumn + 2 * p),
                     QString::fromStdString(hit));
            // The return cell carries more after the rate, so only the prefix, the rate followed
            // by " (", is compared. The message shows the whole cell on failure.
            QVERIFY2(cell(w, last, AnalysisModel::FirstPersonaColumn + 2 * p + 1)
                         .startsWith(QString::fromStdString(ret) + " ("),
                     qPrintable(cell(w, last, AnalysisModel::FirstPersonaColumn + 2 * p + 1)));
        }

        // The race numbers: enabled only for their condition, and they narrow the races.
        auto* raceCheck = child<QCheckBox>(w, QStringLiteral("raceCheck10"));
        // The race-number boxes are disabled until selectionCombo is set to kRaceNumberSelection.
        QVERIFY(!raceCheck->isEnabled());
        child<QComboBox>(w, QStringLiteral("selectionCombo"))
            ->setCurrentIndex(kRaceNumberSelection);
        QVERIFY(raceCheck->isEnabled());
        // Under race-number selection with no number ticked, no race qualifies, so the total drops
        // to 0.
        QCOMPARE(w.breakdown().total.races, 0);
        raceCheck->setChecked(true);
        conditions.selection = kRaceNumberSelection;
        conditions.raceNumbers[10] = true;
        QCOMPARE(w.breakdown().total.races,
                 runVerification(main.session().tran(), "User", conditions).totals.races);
    }

    void thinGroupsAreGreyAndSayWhy() {
        MainWindow main(paths());
        AnalysisWindow w(main);
        w.load();
        // A weekend's races by number: six or so of each, too few to judge.
        child<QComboBox>(w, QStringLiteral("dimensionCombo"))
            ->setCurrentIndex(static_cast<int>(AnalysisDimension::RaceNumber));
        // A group flagged few has too few races to judge. The first race-number group must carry
        // that flag.
        QVERIFY(w.breakdown().groups.front().few);
        QCOMPARE(cell(w, 0, 2, Qt::ToolTipRole), QString::fromUtf8(kFewRacesTip));
        // A valid foreground role means the cell is given its own colour, which greys the thin
        // group.
        QVERIFY(model(w)->index(0, 2).data(Qt::ForegroundRole).isValid());
        // The weekend's total is enough.
        QVERIFY(!w.breakdown().total.few);
        QVERIFY(!model(w)->index(model(w)->rowCount() - 1, 2).data(Qt::ForegroundRole).isValid());
    }

    void theDateRangeNarrowsTheRaces() {
        MainWindow main(paths());
        AnalysisWindow w(main);
        w.load();
        auto* from = child<QDateEdit>(w, QStringLiteral("fromDate"));
        auto* to = child<QDateEdit>(w, QStringLiteral("toDate"));
        QVERIFY(from->isEnabled());
        QCOMPARE(from->date(), QDate(1998, 10, 3));
        QCOMPARE(to->date(), QDate(1998, 10, 4));
        const int both = w.breakdown().total.races;
        // Moving the start to the second day drops the first day's races, so the count must stay
        // above zero but fall below the two-day count.
        from->setDate(QDate(1998, 10, 4));
        const int second = w.breakdown().total.races;
        QVERIFY(second > 0 && second < both);
    }

    void savesTheTableAndTheChart() {
        MainWindow main(paths());
        AnalysisWindow w(main);
        w.load();
        QTemporaryDir out;
        RecordingDialogs answers;
        // File dialogs are answered in queue order, the CSV path first and then the PNG path. The
        // third save at the end finds the queue empty and is taken as cancelled.
        answers.files << out.filePath("table.csv") << out.filePath("chart.png");
        child<QPushButton>(w, QStringLiteral("saveCsvButton"))->click();
        child<QPushButton>(w, QStringLiteral("saveChartButton"))->click();
        QVERIFY(answers.shown.empty());
        QCOMPARE(answers.fileDialogTitles,
                 (QStringList{QStringLiteral("表を保存"), QStringLiteral("グラフを保存")}));
        QFile csv(out.filePath("table.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The CSV opens with the UTF-8 byte-order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The total row appears as a field of its own between commas.
        QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral(",合計,")));
        QImage chart(out.filePath("chart.png"));
        QVERIFY(!chart.isNull());
        // A width above 100 shows that a real picture was written, not an empty one.
        QVERIFY(chart.width() > 100);

        // Cancelled: nothing written, nothing said.
        child<QPushButton>(w, QStringLiteral("saveCsvButton"))->click();
        QVERIFY(answers.shown.empty());
    }
};

QTEST_MAIN(AnalysisTest)
#include "analysis_test.moc"
