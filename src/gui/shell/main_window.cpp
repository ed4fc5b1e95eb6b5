/*
 * The main window. Its menus and four buttons open the program's other windows, and it runs
 * imports and backups on worker threads under a progress bar that sits in one fixed-height line.
 * Work done on this thread reports through startProgress, which processes pending events itself;
 * code run by runInBackground reports through workerProgress. Both kinds end in endProgress, which
 * restores the override cursor that startProgress set. Open windows are tracked by QPointer in
 * openWindows_, so closing this window closes them too. Which commands are available is shared
 * state: the "ready" property on buttons and the enabled flags of the import actions decide what
 * setCommandButtonsEnabled and updateBatchCommand allow.
 */
#include "gui/shell/main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/import/import_report.hpp"
#include "core/shell/backup.hpp"
#include "gui/about/about_window.hpp"
#include "gui/common/background_run.hpp"
#include "gui/common/display_text.hpp"
#include "gui/common/twips.hpp"
#include "gui/common/user_dialogs.hpp"
#include "gui/jockey/jockey_window.hpp"
#include "gui/options/options_dialog.hpp"
#include "gui/race_card/race_card_window.hpp"
#include "gui/race_day/race_day_selection.hpp"
#include "gui/shell/dialog_notifier.hpp"
#include "gui/shell/help_window.hpp"
#include "gui/shell/logo_widget.hpp"
#include "gui/trainer/trainer_window.hpp"
#include "gui/verify/verification_window.hpp"
#include "gui/analysis/analysis_window.hpp"

namespace zelvanor::gui {

// session_ is given the member paths_, because the parameter has already been moved from at that
// point.
MainWindow::MainWindow(AppPaths paths, QWidget* parent)
    : QMainWindow(parent), paths_(std::move(paths)), session_(paths_) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("ＪＲＡ－ＶＡＮ 情報検索"));
    buildMenus();
    buildContent();
    move(twipsToPixels(this, 400), twipsToPixels(this, 400));
    // With many seasons stored, reading tran.mdb's schema takes a noticeable moment: done while
    // the user looks at the main window rather than when the first window needs it.
    session_.preload();
    // A window asked for before that is done waits for it under the busy pointer.
    session_.setWaitNotice([](bool waiting) {
        // Each notice of waiting pushes a wait cursor, and the notice that the wait has ended pops
        // it, so the two must come in pairs.
        if (waiting) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    });
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void MainWindow::buildMenus() {
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    QAction* raceDay = addItem(fileMenu, "raceDayAction", QStringLiteral("出馬情報の照会"));
    QAction* jockeyInfo = addItem(fileMenu, "jockeyInfoAction", QStringLiteral("騎手情報の照会"));
    QAction* trainerInfo =
        addItem(fileMenu, "trainerInfoAction", QStringLiteral("調教師情報の照会"));
    QAction* verify = addItem(fileMenu, "verifyAction", QStringLiteral("予想の検証"));
    QAction* analysis = addItem(fileMenu, "analysisAction", QStringLiteral("成績分析…"));
    fileMenu->addSeparator();
    QMenu* importMenu = fileMenu->addMenu(QStringLiteral("ＪＲＡデータの取り込み"));
    importMenu->setObjectName(QStringLiteral("importMenu"));
    QAction* horseImport =
        addItem(importMenu, "horseImportAction", QStringLiteral("競走馬データの取り込み"));
    importMenu->addSeparator();
    QAction* resultsImport =
        addItem(importMenu, "resultsImportAction", QStringLiteral("成績データの取り込み"));
    importMenu->addSeparator();
    QAction* jockeyImport =
        addItem(importMenu, "jockeyImportAction", QStringLiteral("騎手データの取り込み"));
    QAction* trainerImport =
        addItem(importMenu, "trainerImportAction", QStringLiteral("調教師データの取り込み"));
    importMenu->addSeparator();
    QAction* batch = addItem(importMenu, "batchImportAction", QStringLiteral("一括データ取込"));
    fileMenu->addSeparator();
    QAction* backup = addItem(fileMenu, "backupAction", QStringLiteral("バックアップ…"));
    fileMenu->addSeparator();
    QAction* quit = addItem(fileMenu, "quitAction", QStringLiteral("終了"));

    QMenu* optionsMenu = menuBar()->addMenu(QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
    optionsMenu->setObjectName(QStringLiteral("optionsMenu"));
    QAction* options = addItem(optionsMenu, "optionsAction", QStringLiteral("予想定数の設定"));

    QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    QAction* help = addItem(helpMenu, "helpAction", QStringLiteral("ﾍﾙﾌﾟ"));
    helpMenu->addSeparator();
    QAction* about = addItem(helpMenu, "aboutAction", QStringLiteral("バージョン情報…"));

    // These actions are kept because their enabled state changes later, when race cards and people
    // windows open and close.
    raceDayAction_ = raceDay;
    horseImportAction_ = horseImport;
    resultsImportAction_ = resultsImport;
    batchImportAction_ = batch;
    connect(raceDay, &QAction::triggered, this, &MainWindow::openRaceDaySelection);
    connect(options, &QAction::triggered, this, &MainWindow::openOptions);
    connect(verify, &QAction::triggered, this, &MainWindow::openVerification);
    connect(analysis, &QAction::triggered, this, &MainWindow::openAnalysis);
    // Row 0 is jockeys and row 1 is trainers; column 0 is the lookup and column 1 is the import,
    // which updateBatchCommand reads.
    peopleActions_[0][0] = jockeyInfo;
    peopleActions_[0][1] = jockeyImport;
    peopleActions_[1][0] = trainerInfo;
    peopleActions_[1][1] = trainerImport;
    connect(jockeyInfo, &QAction::triggered, this,
            [this] { openPeopleWindow(PersonKind::Jockey); });
    connect(trainerInfo, &QAction::triggered, this,
            [this] { openPeopleWindow(PersonKind::Trainer); });
    connect(horseImport, &QAction::triggered, this, [this] { archiveImport(ArchiveKind::Horses); });
    connect(resultsImport, &QAction::triggered, this,
            [this] { archiveImport(ArchiveKind::Results); });
    connect(jockeyImport, &QAction::triggered, this,
            [this] { archiveImport(ArchiveKind::Jockeys); });
    connect(trainerImport, &QAction::triggered, this,
            [this] { archiveImport(ArchiveKind::Trainers); });
    connect(batch, &QAction::triggered, this, &MainWindow::batchImport);
    connect(backup, &QAction::triggered, this, &MainWindow::backupDatabases);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    connect(help, &QAction::triggered, this, &MainWindow::showHelp);
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::buildContent() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(4);

    auto* head = new QGridLayout;
    head->setHorizontalSpacing(6);
    head->setVerticalSpacing(2);
    auto* logo = new LogoWidget(central);
    auto* forPanel = new QLabel(QStringLiteral("for"), central);
    forPanel->setObjectName(QStringLiteral("forPanel"));
    auto* platformPanel = new QLabel(QStringLiteral("Windows95･98/NT4.0"), central);
    platformPanel->setObjectName(QStringLiteral("platformPanel"));
    auto* copyrightPanel = new QLabel(QStringLiteral("© 2026 Zelvanor 開発チーム"), central);
    copyrightPanel->setObjectName(QStringLiteral("copyrightPanel"));
    for (QLabel* l : {forPanel, platformPanel, copyrightPanel}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        // Room between the sunken frame and the text, so no caption touches its frame.
        l->setContentsMargins(8, 2, 8, 2);
    }
    head->addWidget(logo, 0, 0, 2, 1);
    head->addWidget(forPanel, 0, 1);
    head->addWidget(platformPanel, 1, 1);
    head->addWidget(copyrightPanel, 2, 0, 1, 2);
    outer->addLayout(head);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    const struct {
        QPushButton** slot;
        const char* name;
        const char* caption;
    } defs[] = {{&jockeyButton_, "jockeyButton", "騎手情報"},
                {&trainerButton_, "trainerButton", "厩舎情報"},
                {&raceDayButton_, "raceDayButton", "出馬情報"},
                {&verifyButton_, "verifyButton", "予想検証"}};
    int column = 0;
    for (const auto& d : defs) {
        auto* b = new QPushButton(QString::fromUtf8(d.caption), central);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setMinimumHeight(32);
        // Cleared while the button's window is open (setPeopleWindowOpen), so that the end of
        // an import does not turn it back on.
        b->setProperty("ready", true);
        buttons->addWidget(b, 0, column++);
        *d.slot = b;
    }
    connect(jockeyButton_, &QPushButton::clicked, this,
            [this] { openPeopleWindow(PersonKind::Jockey); });
    connect(trainerButton_, &QPushButton::clicked, this,
            [this] { openPeopleWindow(PersonKind::Trainer); });
    connect(raceDayButton_, &QPushButton::clicked, this, &MainWindow::openRaceDaySelection);
    connect(verifyButton_, &QPushButton::clicked, this, &MainWindow::openVerification);
    outer->addLayout(buttons);

    // One line under the buttons for the work in hand: the progress bar, and while a batch runs
    // the path of its archive beside it. The line keeps its height when both are hidden, so the
    // window never changes size.
    auto* working = new QWidget(central);
    auto* workingRow = new QHBoxLayout(working);
    workingRow->setContentsMargins(0, 0, 0, 0);
    workingRow->setSpacing(4);
    // The batch import is reached from the menu, so its button stays out of sight.
    batchButton_ = new QPushButton(QStringLiteral("一括データ取込"), central);
    batchButton_->setObjectName(QStringLiteral("batchButton"));
    batchButton_->setVisible(false);
    connect(batchButton_, &QPushButton::clicked, this, &MainWindow::batchImport);
    batchArchive_ = new QLineEdit(working);
    batchArchive_->setObjectName(QStringLiteral("batchArchive"));
    batchArchive_->setReadOnly(true);
    batchArchive_->setFrame(false);
    batchArchive_->setVisible(false);
    workingRow->addWidget(batchArchive_, 3);
    progressBar_ = new QProgressBar(working);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(10);
    progressBar_->setVisible(false);
    workingRow->addWidget(progressBar_, 2, Qt::AlignVCenter);
    working->setFixedHeight(batchArchive_->sizeHint().height());
    outer->addWidget(working);

    setCentralWidget(central);
    // The designed size is converted from twips. expandedTo keeps the larger of the designed size
    // and the size hint in each dimension, so a larger font still fits.
    const QSize designed(twipsToPixels(this, 4515), twipsToPixels(this, 1905));
    central->setMinimumSize(designed.expandedTo(central->sizeHint()));
}

void MainWindow::showHelp() {
    // The help window is built once and shown again on later calls.
    if (!help_) help_ = new HelpWindow(this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void MainWindow::showAbout() {
    if (!about_) {
        about_ = new AboutWindow(paths_, this);
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (help_) help_->close();
    if (about_) about_->close();
    // A null QPointer means that window has already been deleted, and it is skipped.
    for (const QPointer<QWidget>& window : openWindows_) {
        if (window) window->close();
    }
    openWindows_.clear();
    QMainWindow::closeEvent(event);
}

void MainWindow::setCommandButtonsEnabled(bool enabled) {
    // A button whose window is open stays off (see setPeopleWindowOpen).
    for (QPushButton* b : {jockeyButton_, trainerButton_, raceDayButton_, verifyButton_}) {
        // A button whose "ready" mark is false stays off even when enabled is true.
        b->setEnabled(enabled && b->property("ready").toBool());
    }
}

ProgressFn MainWindow::startProgress() {
    progressBar_->setValue(0);
    progressBar_->setVisible(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return [this](int percent) {
        // Repeated values are skipped, because each call processes events. User input is excluded,
        // so clicks and keys are not handled in the middle of this thread's work, while painting
        // still happens.
        if (progressBar_->value() == percent && progressBar_->isVisible()) return;
        progressBar_->setVisible(true);
        progressBar_->setValue(percent);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

ProgressFn MainWindow::workerProgress() {
    // This callback is handed to code run by runInBackground; the lambda that touches the bar is
    // passed through postedProgress together with this window rather than being called directly.
    return postedProgress(this, [this](int percent) {
        progressBar_->setVisible(true);
        progressBar_->setValue(percent);
    });
}

void MainWindow::endProgress() {
    // Pops the single override cursor that startProgress pushed, so the two must be paired.
    QApplication::restoreOverrideCursor();
    progressBar_->setVisible(false);
    progressBar_->setValue(0);
}

void MainWindow::archiveImport(ArchiveKind kind) {
    const ArchiveFlow& flow = archiveFlow(kind);
    // The buttons go off before the file dialog opens and come back on at the end, including when
    // the dialog is cancelled.
    setCommandButtonsEnabled(false);
    const QString file = dialogs().openFileName(
        this, QString::fromUtf8(flow.dialogTitle.data(), static_cast<int>(flow.dialogTitle.size())),
        QStringLiteral("LZH (*.lzh *.LZH)"), lastArchiveFolder_);
    if (!file.isEmpty()) {
        // The import dialog opens in this folder the next time.
        lastArchiveFolder_ = QFileInfo(file).absolutePath();
        // The flow's last message waits for the import's report, to show it in the same box.
        DialogNotifier notifier(
            this, [this] { progressBar_->setVisible(false); }, true);
        WindowThreadNotifier fromImport(notifier, this);
        startProgress();
        const ProgressFn progress = workerProgress();
        ImportRun run;
        {
            // The block ends the work connections before the bar is taken down and the report is
            // shown.
            WorkConnections work(session_);
            guarded([&] {
                try {
                    runInBackground([&] {
                        run =
                            zelvanor::archiveImport(kind, std::filesystem::path(file.toStdString()),
                                                    work, fromImport, progress);
                    });
                } catch (...) {
                    // A failure finishes the notifier without a report first, then is rethrown for
                    // guarded to report; run is left as it was constructed.
                    notifier.finish();
                    throw;
                }
            });
        }
        endProgress();
        notifier.finish(importReportText(run.report));
    }
    setCommandButtonsEnabled(true);
}

void MainWindow::backupDatabases() {
    const QString folder = dialogs().folderName(
        this, QStringLiteral("バックアップを保存するフォルダの選択"), lastBackupFolder_);
    // A cancel leaves the remembered folder as it was and changes nothing.
    if (folder.isEmpty()) return;
    lastBackupFolder_ = folder;
    setCommandButtonsEnabled(false);
    std::vector<BackedUpFile> copies;
    startProgress();
    // done is false when guarded caught a failure, and only a completed backup gets its summary
    // message.
    const bool done = guarded([&] {
        const ProgressFn progress = workerProgress();
        runInBackground([&] {
            copies = zelvanor::backupDatabases(paths_, std::filesystem::path(folder.toStdString()),
                                               progress);
        });
    });
    endProgress();
    setCommandButtonsEnabled(true);
    if (done) {
        dialogs().message(this, QString::fromStdString(backupDoneText(copies)),
                          QStringLiteral("バックアップ"), UserDialogs::Icon::Information);
    }
}

void MainWindow::batchImport() {
    setCommandButtonsEnabled(false);
    DialogNotifier notifier(this, [this] { progressBar_->setVisible(false); });
    WindowThreadNotifier fromImport(notifier, this);
    startProgress();
    const ProgressFn progress = workerProgress();
    // The path box shows which archive is being worked on, for as long as the batch runs.
    batchArchive_->setVisible(true);
    BatchImport batch;
    {
        WorkConnections work(session_);
        guarded([&] {
            runInBackground([&] {
                batch = importBatch(
                    work, fromImport, progress, [this](const std::filesystem::path& archive) {
                        const QString path = QString::fromStdString(archive.string());
                        QMetaObject::invokeMethod(
                            this, [this, path] { showBatchArchive(path); }, Qt::QueuedConnection);
                    });
            });
        });
    }
    // The path and its tooltip are cleared, so the next batch starts with a blank box.
    batchArchive_->clear();
    batchArchive_->setToolTip(QString());
    batchArchive_->setVisible(false);
    endProgress();
    const std::string report = batchReportText(batch);
    // The batch report follows after a blank line only when it is not empty.
    dialogs().message(this,
                      QStringLiteral("出馬表・競走馬データの取込が終了しました。") +
                          (report.empty() ? QString() : "\n\n" + displayText(report)),
                      QString(), UserDialogs::Icon::None);
    setCommandButtonsEnabled(true);
}

void MainWindow::showBatchArchive(const QString& path) {
    batchArchive_->setVisible(true);
    // Laid out now, so the width measured is the one shown even on the box's first showing.
    batchArchive_->parentWidget()->layout()->activate();
    // A long path keeps its file name in sight: cut on the left, marked with "…", and shown
    // whole in the tooltip. The box keeps a few pixels of margin inside its contents.
    const int room =
        batchArchive_->contentsRect().width() - 4 * batchArchive_->fontMetrics().averageCharWidth();
    batchArchive_->setText(batchArchive_->fontMetrics().elidedText(path, Qt::ElideLeft, room));
    // Cursor at 0, so the line edit shows the start of the elided text rather than scrolling to
    // its end.
    batchArchive_->setCursorPosition(0);
    batchArchive_->setToolTip(path);
}

void MainWindow::keepWindow(QWidget* window) {
    // Deleted windows are pruned before each addition, so the list holds only live windows plus
    // the new one.
    std::erase_if(openWindows_, [](const QPointer<QWidget>& w) { return w.isNull(); });
    openWindows_.emplace_back(window);
}

void MainWindow::openRaceDaySelection() {
    // A closed one may wait for its deletion still.
    if (raceDaySelection_ && raceDaySelection_->isVisible()) {
        raceDaySelection_->raise();
        raceDaySelection_->activateWindow();
        return;
    }
    // If the constructor throws, nothing is kept and raceDaySelection_ keeps its old value.
    guarded([&] {
        auto* window = new RaceDaySelection(*this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        keepWindow(window);
        raceDaySelection_ = window;
        window->show();
    });
}

void MainWindow::openRaceCard(const Meeting& meeting) {
    // The window that asked may just have closed over this one: painted before the card is
    // built, which takes a moment.
    repaint();
    guarded([&] {
        auto* window = new RaceCardWindow(*this, meeting);
        window->setAttribute(Qt::WA_DeleteOnClose);
        keepWindow(window);
        window->show();
    });
}

void MainWindow::setRaceCardOpen(bool open) {
    // An open race card disables race-day selection, horse import and results import; the batch
    // command then follows from those.
    for (QAction* a : {raceDayAction_, horseImportAction_, resultsImportAction_})
        a->setEnabled(!open);
    raceDayButton_->setEnabled(!open);
    updateBatchCommand();
}

void MainWindow::enableRaceDayCommands() {
    // Only race-day selection and horse import come back here; results import is left as it is.
    for (QAction* a : {raceDayAction_, horseImportAction_}) a->setEnabled(true);
    raceDayButton_->setEnabled(true);
    updateBatchCommand();
}

void MainWindow::updateBatchCommand() {
    // Replacing the race cards, results or masters under an open race card or jockey or
    // trainer window would leave it showing rows that are gone.
    const bool all = horseImportAction_->isEnabled() && resultsImportAction_->isEnabled() &&
                     peopleActions_[0][1]->isEnabled() && peopleActions_[1][1]->isEnabled();
    // For example, an open jockey window disables the jockey import, and with it both the batch
    // action and the batch button.
    batchImportAction_->setEnabled(all);
    batchButton_->setEnabled(all);
}

void MainWindow::openOptions() {
    guarded([&] {
        // The constants are read before the dialog is created, so a failed read leaves no dialog.
        // They are also read on every call, so a reused dialog shows the stored values.
        const OptionsValues values = loadConstantsIntoOptions(session_.mast());
        if (!options_) {
            options_ = new OptionsDialog(session_, this);
            options_->setAttribute(Qt::WA_DeleteOnClose);
            keepWindow(options_);
        }
        options_->setValues(values);
        options_->show();
        options_->raise();
        options_->activateWindow();
    });
}

void MainWindow::openVerification() {
    guarded([&] {
        if (!verify_) {
            verify_ = new VerificationWindow(*this);
            verify_->setAttribute(Qt::WA_DeleteOnClose);
            keepWindow(verify_);
        }
        verify_->show();
        verify_->raise();
        verify_->activateWindow();
    });
}

void MainWindow::openAnalysis() {
    // An existing window is only shown again; its races are not read again here.
    if (analysis_) {
        analysis_->show();
        analysis_->raise();
        analysis_->activateWindow();
        return;
    }
    // analysis_ is assigned only when the constructor returns, so a throw leaves it null and load
    // is skipped.
    guarded([&] {
        analysis_ = new AnalysisWindow(*this);
        analysis_->setAttribute(Qt::WA_DeleteOnClose);
        keepWindow(analysis_);
        analysis_->show();
    });
    // Shown first, so the user sees the window while its races are read.
    if (analysis_) analysis_->load();
}

void MainWindow::openPeopleWindow(PersonKind kind) {
    // The slot is a reference into peopleWindows_, so the assignment further down records the new
    // window there.
    QPointer<QWidget>& slot = peopleWindows_[kind == PersonKind::Jockey ? 0 : 1];
    if (slot) {
        slot->raise();
        slot->activateWindow();
        return;
    }
    guarded([&] {
        std::vector<std::string> items;
        {
            // The bar and the pointer go away however the reading ends.
            struct Progress {
                MainWindow& main;
                ~Progress() { main.endProgress(); }
            } progress{*this};
            // startProgress is called as an argument, so the bar and wait cursor are up before the
            // list is read, and the Progress destructor takes them down even if the read throws.
            items = loadPeopleList(paths_, kind, startProgress());
        }
        PeopleWindow* window = kind == PersonKind::Jockey
                                   ? static_cast<PeopleWindow*>(new JockeyWindow(*this))
                                   : new TrainerWindow(*this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setList(items);
        // An empty list deletes the window unshown and shows the message, and showNormal brings
        // this window back from a minimised or maximised state.
        if (items.empty()) {
            delete window;
            dialogs().message(this, displayText(noPeopleMessage(kind)), QString(),
                              UserDialogs::Icon::Critical);
            showNormal();
            return;
        }
        keepWindow(window);
        slot = window;
        window->placeWindow();
        window->show();
    });
}

void MainWindow::setPeopleWindowOpen(PersonKind kind, bool open) {
    const int k = kind == PersonKind::Jockey ? 0 : 1;
    for (QAction* a : peopleActions_[k]) a->setEnabled(!open);
    QPushButton* button = k == 0 ? jockeyButton_ : trainerButton_;
    // An import running meanwhile turns the buttons back on by this mark.
    button->setProperty("ready", !open);
    // Disabled now as well as marked, so the button is off at once and not only after the next
    // import.
    button->setEnabled(!open);
    updateBatchCommand();
}

void MainWindow::reportFailure(const std::exception& failure) {
    // The operation is over: its bar must not stand behind the box as if it still ran, and the
    // pointer is an arrow while the user reads.
    progressBar_->setVisible(false);
    progressBar_->setValue(0);
    // The arrow is pushed over the current cursor for the box and popped right after it, so a wait
    // cursor underneath still remains for endProgress to restore.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    showOperationFailure(this, failure);
    QApplication::restoreOverrideCursor();
}

}  // namespace zelvanor::gui
