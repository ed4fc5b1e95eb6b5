/*
 * Drives the race-day selection window through real mouse, key and focus events over copies of a
 * generated sample weekend. It checks the window's lists, buttons, context menu and dialogs, and
 * the tables the window changes in tran.mdb. initTestCase builds the sample once into sample_, and
 * each case copies it through DataFolder, so deletions and recomputations stay inside that case.
 * Opened ties a main window, a RecordingDialogs that answers and records each dialog, and the
 * selection window together. The helpers find widgets by object name, so renaming one in the
 * window breaks these cases. The last two cases exercise runInBackground and WindowThreadNotifier
 * on plain widgets.
 */
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <sqlite3.h>

#include <future>
#include <memory>

#include "core/store/store.hpp"
#include "core/views/recompute.hpp"
#include "gui/common/background_run.hpp"
#include "gui/going/going_dialog.hpp"
#include "gui/race_day/race_day_selection.hpp"
#include "gui/shell/main_window.hpp"
#include "recording_dialogs.hpp"
#include "sample_weekend.hpp"

using namespace zelvanor;
using namespace zelvanor::gui;

namespace {

// A copy of the sample weekend's databases, so that each case may change them.
struct DataFolder {
    // Only these two databases are copied; any other file in the sample folder stays behind.
    explicit DataFolder(const QString& from) {
        for (const char* file : {"mast.mdb", "tran.mdb"}) {
            QFile::copy(from + "/" + file, dir.filePath(QString::fromLatin1(file)));
        }
    }
    QTemporaryDir dir;
    // Must stay declared after dir, because members are built in declaration order and this one
    // reads dir.path().
    AppPaths paths{dir.path().toStdString()};
};

// A race-day selection open over a copy of the sample weekend, dialogs answered by the test.
struct Opened {
    // Members are built in order data, main, answers, w, so the window opens over the copied files
    // with dialogs already routed to answers; destruction runs in reverse, removing the window
    // first and the temporary folder last.
    explicit Opened(const QString& sample) : data(sample), main(data.paths), w(main) { w.show(); }
    DataFolder data;
    MainWindow main;
    RecordingDialogs answers;
    RaceDaySelection w;
};

// The ten course lists are named meetingList0 to meetingList9 by course index, in heading order.
QListWidget* list(QWidget& w, int course) {
    return w.findChild<QListWidget*>(QStringLiteral("meetingList%1").arg(course));
}

QStringList entries(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// Gives "course:text" for each selected item across all ten lists, e.g. "4:981004" for the second
// entry of course 4; an empty result means nothing is selected anywhere, which is how the cases
// check that the window keeps at most one selection.
QStringList selectedEverywhere(QWidget& w) {
    QStringList out;
    for (int i = 0; i < 10; ++i) {
        for (const QListWidgetItem* item : list(w, i)->selectedItems()) {
            out << QStringLiteral("%1:%2").arg(i).arg(item->text());
        }
    }
    return out;
}

// Viewport coordinates, which is what a mouse event sent to the viewport expects.
QPoint centreOf(QListWidget* l, int row) {
    return l->visualItemRect(l->item(row)).center();
}

// Clicks instead of setting the selection in code, so the window's own click handling, which
// clears the other lists, runs.
void select(QWidget& w, int course, int row) {
    QListWidget* l = list(w, course);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centreOf(l, row));
}

// On a missing button QVERIFY2 returns from this helper only: the case is recorded as failed, but
// its remaining lines still run.
void click(QWidget& w, const char* name) {
    QPushButton* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Engine columns of every runner set to a value the engine never writes, to see which meetings a
// recomputation reached.
void markEngineColumns(const AppPaths& paths) {
    Database tran(paths.tranPath());
    for (const auto& t : tran.userTables()) {
        // Only tables whose names start with U are marked, e.g. U05981003 beside the race table
        // D05981003; markedRunners then counts the rows a recomputation left unwritten.
        if (t.front() == 'U') tran.exec("UPDATE " + quoteIdentifier(t) + " SET Nouryoku1 = -999");
    }
}

// Returns the first column of the first row, or -1 when the query yields no row; a count(*) query
// always yields one.
std::int64_t count(Database& db, const std::string& sql) {
    auto st = db.prepare(sql);
    return st.step() ? st.int64(0) : -1;
}

// The table name is joined into the SQL as given; callers pass fixed names.
std::int64_t markedRunners(Database& tran, const std::string& entriesTable) {
    return count(tran, "SELECT count(*) FROM " + entriesTable + " WHERE Nouryoku1 = -999");
}

// Matches on object name and visibility, so a window that was closed but not yet deleted is not
// counted.
std::vector<QWidget*> visibleTopLevels(const char* name) {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) out.push_back(w);
    }
    return out;
}

void closeTopLevels(const char* name) {
    for (QWidget* w : visibleTopLevels(name)) w->close();
    // Flushes pending deletions so that windows deleted on close are gone before the next case
    // looks for top-level windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The critical notice every action expects when no meeting is selected.
const QString kNothingSelected = QStringLiteral("なんか選択してね！");

}  // namespace

// Each private slot is one QtTest case, run in declaration order after initTestCase; sample_ holds
// the generated weekend for the whole class.
class RaceDayTest : public QObject {
    Q_OBJECT

    QTemporaryDir sample_;

  private slots:
    void initTestCase() {
        // Sets one application font before any window of the class is built.
        QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
        // Seed 7 makes the weekend the same on every run; RaceCards runs the first three import
        // steps, so no results are stored.
        fixture::importSampleWeekend(AppPaths(sample_.path().toStdString()),
                                     {.seed = 7, .imported = fixture::Imported::RaceCards});
    }

    void listsHeadingsAndControls() {
        DataFolder data(sample_.path());
        MainWindow main(data.paths);
        // Opens the window the way a user does, through the main window's button, rather than
        // constructing it here.
        main.findChild<QPushButton*>("raceDayButton")->click();
        const auto windows = visibleTopLevels("RaceDaySelection");
        QCOMPARE(windows.size(), size_t{1});
        QWidget& w = *windows.front();
        QCOMPARE(w.windowTitle(), QStringLiteral("予想する開催の選択"));
        // Centred before the window system adds its frame, so off by the frame's width at most.
        const QPoint offCentre =
            w.frameGeometry().center() - w.screen()->availableGeometry().center();
        // Bounds the sum of the x and y offsets: 4 and 4 passes, 5 and 4 fails.
        QVERIFY2(offCentre.manhattanLength() <= 8,
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

        const QStringList courses{"札幌", "函館", "福島", "新潟", "東京",
                                  "中山", "中京", "京都", "阪神", "小倉"};
        const QStringList weekend{"981003", "981004"};
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("courseHeading%1").arg(i))->text(),
                     courses[i]);
            auto* check = w.findChild<QCheckBox*>(QStringLiteral("courseCheck%1").arg(i));
            QCOMPARE(check->text(), courses[i]);
            // Every course starts unticked.
            QVERIFY(!check->isChecked());
            // 新潟, 東京 and 京都 hold the weekend; the other courses stand empty.
            QCOMPARE(entries(list(w, i)), (i == 3 || i == 4 || i == 7) ? weekend : QStringList{});
        }
        QStringList buttons;
        for (const char* name : {"predictButton", "backButton", "deleteButton", "paybackButton",
                                 "recomputeButton", "goingButton"}) {
            buttons << w.findChild<QPushButton*>(name)->text();
        }
        QCOMPARE(buttons, (QStringList{"予想する", "戻る", "削除する", "払い戻し", "再計算する",
                                       "馬場設定"}));
        QVERIFY(w.findChild<QPushButton*>("paybackButton")->isEnabled());
        QCOMPARE(w.findChild<QGroupBox*>("recomputeFrame")->title(),
                 QStringLiteral("再計算Ｏｐｔｉｏｎ"));
        QCOMPARE(w.findChild<QPushButton*>("recomputeAllButton")->text(),
                 QStringLiteral("全レースの再計算"));
        QCOMPARE(w.findChild<QLabel*>("counter")->text(), QStringLiteral("処理件数"));

        // Separators are recorded as "-" so that the whole menu layout compares as one list.
        QStringList menu;
        for (QAction* a : w.findChild<QMenu*>("meetingMenu")->actions()) {
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        QCOMPARE(menu, (QStringList{"払い戻し", "-", "再計算する", "馬場設定", "予想する", "-",
                                    "削除する", "-", "キャンセル"}));
        QVERIFY(w.findChild<QAction*>("paybackAction")->isEnabled());
        // Closes the window the button opened so that later cases looking for it do not find this
        // one.
        closeTopLevels("RaceDaySelection");
    }

    void anUnreadableStoreIsToldAndOpensNothing() {
        QTemporaryDir dir;
        QFile tran(dir.filePath("tran.mdb"));
        QVERIFY(tran.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' stand where tran.mdb should be, and no mast.mdb is written beside it.
        tran.write(QByteArray(4096, 'x'));
        tran.close();
        MainWindow main(AppPaths(dir.path().toStdString()));
        RecordingDialogs answers;
        main.findChild<QPushButton*>("raceDayButton")->click();
        // Told once the start's read of the file ends, which may come after the click.
        QTRY_COMPARE(answers.shown.size(), size_t{1});
        // The notice is critical and names the damaged file.
        QVERIFY(answers.shown[0].icon == UserDialogs::Icon::Critical);
        QVERIFY2(answers.shown[0].text.startsWith(QStringLiteral("tran.mdb が壊れています")),
                 qPrintable(answers.shown[0].text));
        // Polls as well, since the window's state settles only after the failed read ends.
        QTRY_VERIFY(visibleTopLevels("RaceDaySelection").empty());
    }

    void oneEntrySelectedInTheWholeWindow() {
        Opened opened(sample_.path());
        auto& w = opened.w;
        // Waits for exposure so item rectangles are valid before any click.
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        select(w, 4, 1);
        QCOMPARE(selectedEverywhere(w), QStringList{"4:981004"});
        // The second entry of course 4 gives D05981004; in each table name used here the two
        // digits after the letter are the course index plus one.
        QCOMPARE(QString::fromStdString(w.selectedMeeting()->raceTable),
                 QStringLiteral("D05981004"));
        select(w, 7, 0);
        QCOMPARE(selectedEverywhere(w), QStringList{"7:981003"});

        // A right click in another list opens the menu and leaves the selection alone.
        QListWidget* niigata = list(w, 3);
        // Right click on the second entry of course 3 while course 7 holds the selection.
        QTest::mouseClick(niigata->viewport(), Qt::RightButton, {}, centreOf(niigata, 1));
        auto* menu = w.findChild<QMenu*>("meetingMenu");
        // Polled, because the menu appears through the event loop rather than within the click.
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        QCOMPARE(selectedEverywhere(w), QStringList{"7:981003"});

        // Moving into a list, even an empty one, clears the others.
        list(w, 0)->setFocus(Qt::TabFocusReason);
        // Focus given with a tab reason runs the window's focus-in handling, which drops every
        // selection.
        QCOMPARE(selectedEverywhere(w), QStringList{});
        QVERIFY(!w.selectedMeeting());
    }

    void theFirstArrowSelectsTheFirstEntry() {
        Opened opened(sample_.path());
        auto& w = opened.w;
        // Waits for activation, not just exposure, because the check below reads the focus widget.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The keyboard starts in the first course holding meetings.
        QCOMPARE(QApplication::focusWidget(), list(w, 3));
        // With no current item, the first Down selects row 0 rather than moving to row 1.
        QTest::keyClick(list(w, 3), Qt::Key_Down);
        QCOMPARE(selectedEverywhere(w), QStringList{"3:981003"});
        QListWidget* tokyo = list(w, 4);
        tokyo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tokyo, Qt::Key_Down);
        QCOMPARE(selectedEverywhere(w), QStringList{"4:981003"});
        // Now that an item is current, Down moves to the next row.
        QTest::keyClick(tokyo, Qt::Key_Down);
        QCOMPARE(selectedEverywhere(w), QStringList{"4:981004"});
        // Another list takes the selection; back here, the first arrow selects the entry that
        // was current rather than moving past it.
        select(w, 7, 0);
        tokyo->setFocus(Qt::TabFocusReason);
        // Up would move to 981003 if it stepped; the expected 981004 shows the first arrow only
        // re-selects the current item.
        QTest::keyClick(tokyo, Qt::Key_Up);
        QCOMPARE(selectedEverywhere(w), QStringList{"4:981004"});
    }

    // With many seasons stored, the start's read of the race database's schema takes seconds:
    // the window shows at once, empty under the busy pointer, and fills its lists when the read
    // ends. Another program holding the file makes the read wait here.
    void aSlowSchemaReadShowsTheWindowAtOnce() {
        DataFolder data(sample_.path());
        sqlite3* holder = nullptr;
        QCOMPARE(sqlite3_open(data.paths.tranPath().c_str(), &holder), SQLITE_OK);
        // An exclusive transaction on a separate connection keeps every other connection from
        // reading the file until it ends.
        QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        MainWindow main(data.paths);
        main.findChild<QPushButton*>("raceDayButton")->click();
        const auto windows = visibleTopLevels("RaceDaySelection");
        QCOMPARE(windows.size(), size_t{1});
        QWidget& w = *windows.front();
        // The window is already shown, still empty, while the read waits on the lock.
        QCOMPARE(w.cursor().shape(), Qt::BusyCursor);
        QVERIFY(entries(list(w, 4)).isEmpty());
        // Confirms the schema read has not finished, so the empty lists are not a coincidence.
        QVERIFY(!main.session().schemaRead());

        // Rolling back writes nothing and releases the lock, letting the waiting read go on.
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        // Waits up to 10 s, longer than the default, for the lists to fill once the read ends.
        QTRY_COMPARE_WITH_TIMEOUT(entries(list(w, 4)), (QStringList{"981003", "981004"}), 10000);
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        closeTopLevels("RaceDaySelection");
    }

    void actionsWithoutASelectionSayNothingIsSelected() {
        Opened opened(sample_.path());
        // Binds the four members of Opened by declaration order.
        auto& [data, main, answers, w] = opened;
        for (const char* button :
             {"predictButton", "deleteButton", "recomputeButton", "goingButton"}) {
            // Cleared on each round so the count covers only this button's notice.
            answers.shown.clear();
            click(w, button);
            QCOMPARE(answers.shown.size(), size_t{1});
            QCOMPARE(answers.shown[0].text, kNothingSelected);
            QVERIFY(answers.shown[0].icon == UserDialogs::Icon::Critical);
        }
        for (const char* item :
             {"recomputeAction", "goingAction", "predictAction", "deleteAction"}) {
            answers.shown.clear();
            w.findChild<QAction*>(item)->trigger();
            QCOMPARE(answers.shown.size(), size_t{1});
            QCOMPARE(answers.shown[0].text, kNothingSelected);
        }
        // None of these actions showed the progress bar.
        QVERIFY(!main.progressBar()->isVisible());

        // A double click on an empty part of a list, or Enter without a selection, does nothing.
        answers.shown.clear();
        QListWidget* tokyo = list(w, 4);
        // A point 10 px from the left and 5 px above the bottom of the viewport, meant to land
        // below the two entries.
        QTest::mouseDClick(tokyo->viewport(), Qt::LeftButton, {},
                           QPoint(10, tokyo->viewport()->height() - 5));
        tokyo->setFocus();
        QTest::keyClick(tokyo, Qt::Key_Return);
        QVERIFY(answers.shown.empty());
        QVERIFY(w.isVisible());
        // Neither gesture opened a race card.
        QVERIFY(visibleTopLevels("RaceCardWindow").empty());
    }

    void deleteAsksAndDropsBothTablesUnlessNo() {
        Opened opened(sample_.path());
        auto& [data, main, answers, w] = opened;
        select(w, 4, 0);

        // The next question is answered No.
        answers.confirmAnswer = false;
        click(w, "deleteButton");
        QCOMPARE(answers.shown.size(), size_t{1});
        QCOMPARE(
            answers.shown[0].text,
            QStringLiteral("東京 98/10/03の\n\n出馬表・競走馬データを削除します。宜しいですか？"));
        // confirm stores an empty title in shown, so the question's title is checked here.
        QCOMPARE(answers.confirmTitles, QStringList{"置き換えの確認"});
        QCOMPARE(answers.shown[0].icon, UserDialogs::Icon::None);
        {
            // The braces end this connection before the window is used again.
            Database tran(data.paths.tranPath());
            QVERIFY(tran.hasTable("D05981003"));
            QVERIFY(tran.hasTable("U05981003"));
        }
        QCOMPARE(entries(list(w, 4)), (QStringList{"981003", "981004"}));

        answers.confirmAnswer = true;
        // Deletes through the menu with a Yes answer; the question is recorded again, making two.
        w.findChild<QAction*>("deleteAction")->trigger();
        QCOMPARE(answers.shown.size(), size_t{2});
        {
            Database tran(data.paths.tranPath());
            QVERIFY(!tran.hasTable("D05981003"));
            QVERIFY(!tran.hasTable("U05981003"));
            QVERIFY(tran.hasTable("D05981004"));
        }
        // The list drops the deleted entry while the window stays open.
        QCOMPARE(entries(list(w, 4)), QStringList{"981004"});
        QVERIFY(w.isVisible());
    }

    void deletingAMeetingAlreadyGoneSaysNothing() {
        Opened opened(sample_.path());
        auto& [data, main, answers, w] = opened;
        select(w, 7, 1);
        {
            Database other(data.paths.tranPath());
            // Only the race table goes, so the selected meeting no longer exists when delete runs.
            other.dropTable("D08981004");
        }
        click(w, "deleteButton");
        QVERIFY(answers.shown.empty());
        Database tran(data.paths.tranPath());
        // Deleting did not ask a question or touch the remaining runner table.
        QVERIFY(tran.hasTable("U08981004"));
    }

    void predictDoubleClickAndEnterOpenTheRaceCard() {
        enum class Way { Button, MenuItem, DoubleClick, Enter };
        // Each way gets fresh data, dialogs and window, so no round sees another's changes.
        for (const Way way : {Way::Button, Way::MenuItem, Way::DoubleClick, Way::Enter}) {
            DataFolder data(sample_.path());
            MainWindow main(data.paths);
            RecordingDialogs answers;
            // Heap-allocated with delete-on-close and watched by QPointer, so the check below
            // holds whether opening the race card hides or deletes this window.
            QPointer<RaceDaySelection> w = new RaceDaySelection(main);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            QListWidget* niigata = list(*w, 3);
            select(*w, 3, 1);
            switch (way) {
                case Way::Button:
                    click(*w, "predictButton");
                    break;
                case Way::MenuItem:
                    w->findChild<QAction*>("predictAction")->trigger();
                    break;
                case Way::DoubleClick:
                    QTest::mouseDClick(niigata->viewport(), Qt::LeftButton, {},
                                       centreOf(niigata, 1));
                    break;
                case Way::Enter:
                    niigata->setFocus();
                    // Key_Enter here, while other cases use Key_Return, so both keys are covered.
                    QTest::keyClick(niigata, Qt::Key_Enter);
                    break;
            }
            QVERIFY(answers.shown.empty());
            QCOMPARE(visibleTopLevels("RaceCardWindow").size(), size_t{1});
            QVERIFY(!w || !w->isVisible());
            // Closes the race card so the next round again expects exactly one.
            closeTopLevels("RaceCardWindow");
        }
    }

    void backTurnsTheMainCommandsOnAndCloses() {
        Opened opened(sample_.path());
        auto& [data, main, answers, w] = opened;
        // Marks a race card open first; the checks below then show back turns the three main
        // commands on.
        main.setRaceCardOpen(true);
        click(w, "backButton");
        QVERIFY(!w.isVisible());
        QVERIFY(main.findChild<QAction*>("raceDayAction")->isEnabled());
        QVERIFY(main.findChild<QAction*>("horseImportAction")->isEnabled());
        QVERIFY(main.findChild<QPushButton*>("raceDayButton")->isEnabled());
    }

    void recomputeOneMeeting() {
        Opened opened(sample_.path());
        auto& [data, main, answers, w] = opened;
        // Marks every runner so only rows the recomputation rewrites lose -999.
        markEngineColumns(data.paths);
        main.show();
        // Second entry of course 3, whose tables end in 04981004.
        select(w, 3, 1);
        QList<int> progress;
        // Records each value the bar takes, in order.
        connect(main.progressBar(), &QProgressBar::valueChanged, this,
                [&](int v) { progress << v; });
        w.findChild<QAction*>("recomputeAction")->trigger();

        QCOMPARE(answers.shown.size(), size_t{1});
        QCOMPARE(answers.shown[0].text,
                 QStringLiteral("設定されている予想定数の内容で再計算が終了しました。\n"
                                "再計算された内容は予想画面又は予想検証画面で確認できます。"));
        QVERIFY(answers.shown[0].icon == UserDialogs::Icon::None);
        // r/12 of the way before race r, then back to 0 once hidden.
        QCOMPARE(progress, (QList<int>{8, 17, 25, 33, 42, 50, 58, 67, 75, 83, 92, 100, 0}));
        QVERIFY(!main.progressBar()->isVisible());
        for (const char* b : {"predictButton", "backButton", "deleteButton", "paybackButton",
                              "recomputeButton", "goingButton"}) {
            QVERIFY2(w.findChild<QPushButton*>(b)->isEnabled(), b);
        }
        Database tran(data.paths.tranPath());
        // Only the selected meeting was rewritten; the same course's other day and the other
        // course's same day stay marked.
        QCOMPARE(markedRunners(tran, "U04981004"), std::int64_t{0});
        QVERIFY(markedRunners(tran, "U04981003") > 0);
        QVERIFY(markedRunners(tran, "U05981004") > 0);
    }

    void recomputeEveryMeetingOfTheTickedCourses() {
        Opened opened(sample_.path());
        auto& [data, main, answers, w] = opened;
        markEngineColumns(data.paths);
        main.show();
        auto* counter = w.findChild<QLabel*>("counter");

        // Nothing ticked: nothing computed, the counter keeps its text.
        click(w, "recomputeAllButton");
        QCOMPARE(counter->text(), QStringLiteral("処理件数"));

        // Courses 3 and 4, two days each, make four meetings, so each adds 25 to the bar.
        w.findChild<QCheckBox*>("courseCheck3")->setChecked(true);
        w.findChild<QCheckBox*>("courseCheck4")->setChecked(true);
        QStringList counts;
        QList<int> progress;
        // Reads the counter at every bar change to show the two move together.
        connect(main.progressBar(), &QProgressBar::valueChanged, this, [&](int v) {
            progress << v;
            counts << counter->text();
        });
        click(w, "recomputeAllButton");

        QVERIFY(answers.shown.empty());
        QCOMPARE(counter->text(), QStringLiteral("4/4"));
        // Each meeting's share is shown as it starts; the counter follows the bar.
        QCOMPARE(progress, (QList<int>{25, 50, 75, 100, 0}));
        // The counter keeps 4/4 when the bar resets to 0.
        QCOMPARE(counts, (QStringList{"1/4", "2/4", "3/4", "4/4", "4/4"}));
        QVERIFY(!main.progressBar()->isVisible());
        Database tran(data.paths.tranPath());
        for (const char* done : {"U04981003", "U04981004", "U05981003", "U05981004"}) {
            QVERIFY2(markedRunners(tran, done) == 0, done);
        }
        // Course 7 was not ticked, so its runners stay marked.
        for (const char* untouched : {"U08981003", "U08981004"}) {
            QVERIFY2(markedRunners(tran, untouched) > 0, untouched);
        }
        QVERIFY(w.isVisible());
    }

    void aFailingRecomputationIsToldAndChangesNothing() {
        Opened opened(sample_.path());
        auto& [data, main, answers, w] = opened;
        markEngineColumns(data.paths);
        // With the session's connections closed (as after a restore) the recomputation opens
        // mast.mdb itself; one that cannot be opened fails it.
        main.session().close();
        QFile::remove(QString::fromStdString(data.paths.mastPath().string()));
        // A folder under the database's name makes the open fail.
        QDir(data.dir.path()).mkdir("mast.mdb");

        select(w, 4, 0);
        click(w, "recomputeButton");
        // One critical notice per failure, ending with the cancellation sentence.
        QCOMPARE(answers.shown.size(), size_t{1});
        QVERIFY(answers.shown[0].icon == UserDialogs::Icon::Critical);
        QVERIFY2(answers.shown[0].text.endsWith(QStringLiteral("この操作は取り消されました。")),
                 qPrintable(answers.shown[0].text));
        // The buttons come back after the failure.
        QVERIFY(w.findChild<QPushButton*>("predictButton")->isEnabled());

        w.findChild<QCheckBox*>("courseCheck7")->setChecked(true);
        // The whole-course recomputation fails the same way, with a second notice and the bar
        // hidden.
        click(w, "recomputeAllButton");
        QCOMPARE(answers.shown.size(), size_t{2});
        QVERIFY(answers.shown[1].icon == UserDialogs::Icon::Critical);
        QVERIFY(!main.progressBar()->isVisible());
        Database tran(data.paths.tranPath());
        // Neither run rewrote any runner.
        QVERIFY(markedRunners(tran, "U05981003") > 0);
        QVERIFY(markedRunners(tran, "U08981003") > 0);
    }

    void goingOpensModalOverTheSelection() {
        Opened opened(sample_.path());
        auto& [data, main, answers, w] = opened;
        select(w, 7, 0);
        click(w, "goingButton");
        // The dialog is found as a child of the selection window under its object name.
        auto* dialog = w.findChild<GoingDialog*>("GoingDialog");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* heavy = dialog->findChild<QRadioButton*>("heavyOption");
        // Clicks 8 px in from the left edge, at half the option's height.
        QTest::mouseClick(heavy, Qt::LeftButton, {}, QPoint(8, heavy->height() / 2));
        QTest::mouseClick(dialog->findChild<QPushButton*>("updateButton"), Qt::LeftButton);
        // One notice follows the update.
        QCOMPARE(answers.shown.size(), size_t{1});
        Database tran(data.paths.tranPath());
        // Every row of the selected meeting holds 2 after choosing the heavy option, and no row of
        // the other day does: only the selection changed.
        QCOMPARE(count(tran, "SELECT count(*) FROM D08981003 WHERE RyoOmo <> 2"), std::int64_t{0});
        QCOMPARE(count(tran, "SELECT count(*) FROM D08981004 WHERE RyoOmo = 2"), std::int64_t{0});
    }

    // The recomputation's wait: windows keep running their events, while the user's clicks, keys
    // and close box are dropped (not held back until the end) and a failure comes back to the
    // caller.
    void backgroundWorkDropsInputAndRethrows() {
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("x"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++clicks; });
        bool posted = false;

        std::promise<void> clicked;
        // The work must run off the window thread: it waits on the promise for a queued call that
        // only the window thread can run.
        runInBackground([&] {
            QMetaObject::invokeMethod(
                button,
                [&] {
                    // Input synthesized while the work waits; the case expects all of it to be
                    // dropped.
                    QTest::mouseClick(button, Qt::LeftButton);
                    button->setFocus();
                    QTest::keyClick(button, Qt::Key_Space);
                    window.windowHandle()->close();  // as the close box does
                    clicked.set_value();
                },
                Qt::QueuedConnection);
            // Blocks the work until the window thread has delivered those events.
            clicked.get_future().wait();
            // Queued after the input, so posted being true on return shows the window thread kept
            // running queued calls during the wait.
            QMetaObject::invokeMethod(
                button, [&] { posted = true; }, Qt::QueuedConnection);
        });
        QVERIFY(posted);
        QCOMPARE(clicks, 0);
        // Processing events afterwards still gives no click, so the input was dropped rather than
        // held back.
        QCoreApplication::processEvents();
        QCOMPARE(clicks, 0);
        QVERIFY(window.isVisible());
        // Once the wait ends, input reaches the button again.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        window.windowHandle()->close();
        QVERIFY(!window.isVisible());

        // An exception thrown by the work reaches the caller of runInBackground.
        QVERIFY_THROWS_EXCEPTION(StoreError, runInBackground([] { throw StoreError("x"); }));
    }

    // A notice of the work is a real message box on the window thread: the work waits for the
    // user's answer, and the box, alone among the windows, takes the keyboard meanwhile.
    void aNoticeOfBackgroundWorkIsAnsweredWhileTheWorkWaits() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        struct BoxNotifier final : Notifier {
            QWidget* parent = nullptr;
            void notify(const std::string& text, const std::string&, Icon) override {
                dialogs().message(parent, QString::fromStdString(text), QString(),
                                  UserDialogs::Icon::None);
            }
        } boxes;
        boxes.parent = &window;
        // Forwards notices raised by the work to boxes on the window's thread.
        WindowThreadNotifier fromWork(boxes, &window);
        QString answered;
        // Fires on the window thread while the work waits, reads the box's text through
        // QMessageBox's label object name and answers it with Return.
        QTimer::singleShot(50, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            answered = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        bool after = false;
        runInBackground([&] {
            fromWork.notify("成績データの取込が終了しました。", "", Notifier::Icon::None);
            // Set only after notify returns, that is, after the box was answered.
            after = true;
        });
        QCOMPARE(answered, QStringLiteral("成績データの取込が終了しました。"));
        QVERIFY(after);
        // The answered box is gone.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

// QTEST_MAIN builds the application object and runs every private slot as a case.
QTEST_MAIN(RaceDayTest)
#include "race_day_test.moc"
