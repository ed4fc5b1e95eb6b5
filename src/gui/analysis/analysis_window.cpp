/*
 * Builds the analysis window: a fixed-width column of choices (dimension, bet, courses, race
 * selection, period) beside a table and two chart tabs. load() reads the whole analysis table from
 * the tran database on a background thread. After that, every change to a choice only calls
 * regroup(), which breaks the stored table_ down again in memory and refreshes the model, the
 * column widths, the return chart and the summary. The balance chart is drawn lazily: only while
 * its tab is current, and only when the filter or bet differ from what was last drawn. Until a
 * load succeeds, regroup returns without doing anything.
 */
#include "gui/analysis/analysis_window.hpp"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/export/analysis_csv.hpp"
#include "core/shell/codes.hpp"
#include "core/shell/constants.hpp"
#include "core/shell/data_session.hpp"
#include "core/store/store.hpp"
#include "gui/analysis/analysis_charts.hpp"
#include "gui/analysis/analysis_model.hpp"
#include "gui/common/background_run.hpp"
#include "gui/common/display_text.hpp"
#include "gui/common/user_dialogs.hpp"
#include "gui/common/window_services.hpp"

namespace zelvanor::gui {

namespace {

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Object names such as courseCheck3: the name followed by the decimal index.
QString indexed(const char* name, int index) {
    return QString::fromLatin1(name) + QString::number(index);
}

// Packs a date as year × 10000 + month × 100 + day, so later days compare greater as plain
// integers; the filter's from/to take this form.
int dayNumber(const QDate& d) {
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// The inverse of dayNumber: yyyymmdd / 10000 is the year, the middle two digits the month, and the
// last two digits the day.
QDate dateOf(int yyyymmdd) {
    return QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
}

QGroupBox* frame(const char* title, const char* name, QWidget* parent) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QGridLayout* compactGrid(QWidget* box) {
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(8, 4, 8, 6);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    return grid;
}

QChart* styledChart() {
    auto* chart = new QChart;
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QChartView* chartView(const char* name, QWidget* parent) {
    auto* view = new QChartView(styledChart(), parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(300);
    return view;
}

// A new chart in the view, the old one deleted: emptying a chart of its series and axes and
// filling it again leaves some of Qt Charts' bookkeeping behind, so regroupings grew slower
// and slower.
QChart* freshChart(QChartView* view) {
    // QChartView::setChart doesn't delete the previous chart, so it is deleted here, after the
    // view has switched to the new one.
    QChart* old = view->chart();
    QChart* chart = styledChart();
    view->setChart(chart);
    delete old;
    return chart;
}

}  // namespace

AnalysisWindow::AnalysisWindow(WindowServices& main, QWidget* parent)
    : QWidget(parent), main_(main) {
    setObjectName(QStringLiteral("AnalysisWindow"));
    setWindowTitle(QStringLiteral("成績分析"));

    Database& mast = main_.session().mast();
    // The constants table is created if it is absent, so readConstants has a table to read; the
    // user's name read from it goes into the persona names.
    if (!mast.hasTable(kConstantsTable)) createConstantsTable(mast);
    const std::string userName = personaName(readConstants(mast));
    // These names feed the model's headers, both charts and the CSV.
    for (std::size_t p = 0; p < kPersonaCount; ++p)
        personas_[p] = personaName(kPersonas[p], userName);

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(10, 8, 10, 10);
    columns->setSpacing(10);
    columns->addWidget(buildChoices());
    // Stretch 1 gives all extra width to the results; buildChoices fixes the width of the choices
    // column.
    columns->addWidget(buildResults(), 1);
    resize(1100, 780);
    // Centred on the window's screen when one is known.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

QWidget* AnalysisWindow::buildChoices() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* what = frame("集計の区分", "dimensionFrame", box);
    auto* whatGrid = compactGrid(what);
    dimension_ = new QComboBox(what);
    dimension_->setObjectName(QStringLiteral("dimensionCombo"));
    // regroup casts the combo's index straight to AnalysisDimension, so the items must follow the
    // enum's order.
    for (const std::string_view caption : kAnalysisDimensionCaptions)
        dimension_->addItem(text(caption));
    bet_ = new QComboBox(what);
    bet_->setObjectName(QStringLiteral("betCombo"));
    // The headings are added without their first character; regroup casts the index to BetType, so
    // the order must match that enum.
    for (const std::string_view heading : kBetTypeHeadings) bet_->addItem(text(heading.substr(1)));
    whatGrid->addWidget(new QLabel(QStringLiteral("区分"), what), 0, 0);
    whatGrid->addWidget(dimension_, 0, 1);
    whatGrid->addWidget(new QLabel(QStringLiteral("馬券"), what), 1, 0);
    whatGrid->addWidget(bet_, 1, 1);
    whatGrid->setColumnStretch(1, 1);
    column->addWidget(what);

    auto* courses = frame("場所の選択", "coursesFrame", box);
    auto* courseGrid = compactGrid(courses);
    for (int i = 0; i < kVerifyCourses; ++i) {
        // Course codes are 1-based and written as two digits: i = 10 gives code 11 and the string
        // "11". The check for index i is stored at courseChecks_[i], which filterShown maps to
        // conditions.courses[i].
        const int code = i + 1;
        const std::string c{static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10)};
        auto* check = new QCheckBox(QString::fromStdString(bashoLabel(c)), courses);
        check->setObjectName(indexed("courseCheck", i));
        check->setChecked(true);
        courseGrid->addWidget(check, i / 5, i % 5);
        courseChecks_[static_cast<std::size_t>(i)] = check;
    }
    column->addWidget(courses);

    auto* condition = frame("選択の条件", "conditionsFrame", box);
    auto* conditionGrid = compactGrid(condition);
    selection_ = new QComboBox(condition);
    selection_->setObjectName(QStringLiteral("selectionCombo"));
    for (const std::string_view caption : kRaceSelectionCaptions)
        selection_->addItem(text(caption));
    // The selection starts on all races. Its signal isn't connected yet, so this neither enables
    // the race checks nor regroups.
    selection_->setCurrentIndex(kAllRacesSelection);
    conditionGrid->addWidget(selection_, 0, 0, 1, 6);
    for (int i = 0; i < kVerifyRaceNumbers; ++i) {
        auto* check =
            new QCheckBox(text(kRaceNumberCaptions[static_cast<std::size_t>(i)]), condition);
        check->setObjectName(indexed("raceCheck", i));
        // The race-number checks stay disabled unless the selection is kRaceNumberSelection; the
        // handler below switches them.
        check->setEnabled(false);
        conditionGrid->addWidget(check, 1 + i / 6, i % 6);
        raceChecks_[static_cast<std::size_t>(i)] = check;
    }
    column->addWidget(condition);

    auto* period = frame("期間", "periodFrame", box);
    auto* periodGrid = compactGrid(period);
    from_ = new QDateEdit(period);
    from_->setObjectName(QStringLiteral("fromDate"));
    to_ = new QDateEdit(period);
    to_->setObjectName(QStringLiteral("toDate"));
    for (QDateEdit* edit : {from_, to_}) {
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
        // The dates stay disabled until load() finds race days, and filterShown leaves the period
        // unset while they are disabled.
        edit->setEnabled(false);
    }
    periodGrid->addWidget(from_, 0, 0);
    periodGrid->addWidget(new QLabel(QStringLiteral("〜"), period), 0, 1);
    periodGrid->addWidget(to_, 0, 2);
    column->addWidget(period);

    summary_ = new QLabel(box);
    summary_->setObjectName(QStringLiteral("summaryLabel"));
    summary_->setWordWrap(true);
    column->addWidget(summary_);
    auto* note = new QLabel(
        QStringLiteral("予想の検証と同じ数え方です（単勝・複勝は１点目を100円、枠連・馬連は"
                       "６点を600円購入）。回収率のかっこ内は95%区間（正規近似）、灰色の行は"
                       "レース数が30未満の参考値です。"),
        box);
    note->setObjectName(QStringLiteral("methodNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(1);

    auto* reload = new QPushButton(QStringLiteral("読み直す"), box);
    reload->setObjectName(QStringLiteral("reloadButton"));
    auto* close = new QPushButton(QStringLiteral("戻る"), box);
    close->setObjectName(QStringLiteral("backButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {reload, close}) {
        b->setMinimumHeight(28);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(reload, &QPushButton::clicked, this, &AnalysisWindow::load);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Every choice regroups what was read.
    const auto changed = [this] { regroup(); };
    connect(dimension_, &QComboBox::currentIndexChanged, this, changed);
    connect(bet_, &QComboBox::currentIndexChanged, this, changed);
    // Enables or disables the race checks before regrouping, so their state always follows the
    // combo.
    connect(selection_, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (QCheckBox* check : raceChecks_) check->setEnabled(index == kRaceNumberSelection);
        regroup();
    });
    for (QCheckBox* check : courseChecks_) connect(check, &QCheckBox::toggled, this, changed);
    for (QCheckBox* check : raceChecks_) connect(check, &QCheckBox::toggled, this, changed);
    // Each date edit regroups at once; load() blocks these signals while it sets range and dates,
    // so it regroups only once.
    for (QDateEdit* edit : {from_, to_}) connect(edit, &QDateEdit::dateChanged, this, changed);

    // The column is fixed to the width it needs, and all the rest goes to the results.
    box->setFixedWidth(box->sizeHint().width() + 8);
    return box;
}

QWidget* AnalysisWindow::buildResults() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The model is parented to the window and gets its own copy of the persona names.
    model_ = new AnalysisModel(personas_, this);
    tableView_ = new QTableView(box);
    tableView_->setObjectName(QStringLiteral("groupTable"));
    tableView_->setModel(model_);
    tableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView_->verticalHeader()->setVisible(false);
    // Rows are single-line (word wrap off), so the row height is the font height plus 6 px.
    tableView_->verticalHeader()->setDefaultSectionSize(tableView_->fontMetrics().height() + 6);
    // The sections are fixed because sizeColumns sets every width after each regroup.
    tableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableView_->horizontalHeader()->setStretchLastSection(false);
    tableView_->setAlternatingRowColors(false);
    tableView_->setWordWrap(false);
    column->addWidget(tableView_, 2);

    charts_ = new QTabWidget(box);
    charts_->setObjectName(QStringLiteral("chartTabs"));
    // Index 0 is the return chart and index 1 the balance chart, in tab order. saveChart relies on
    // the tab index equalling the array index, and drawBalanceIfShown relies on chartViews_[1]
    // being the balance chart.
    chartViews_[0] = chartView("returnChart", charts_);
    chartViews_[1] = chartView("balanceChart", charts_);
    charts_->addTab(chartViews_[0], QStringLiteral("回収率"));
    charts_->addTab(chartViews_[1], QStringLiteral("収支の推移"));
    column->addWidget(charts_, 3);
    // Switching to the balance tab draws it if the current choices aren't drawn yet.
    connect(charts_, &QTabWidget::currentChanged, this, [this] { drawBalanceIfShown(); });

    auto* csv = new QPushButton(QStringLiteral("表を保存…"), box);
    csv->setObjectName(QStringLiteral("saveCsvButton"));
    auto* png = new QPushButton(QStringLiteral("グラフを保存…"), box);
    png->setObjectName(QStringLiteral("saveChartButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {csv, png}) {
        b->setMinimumHeight(28);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(csv, &QPushButton::clicked, this, &AnalysisWindow::saveCsv);
    connect(png, &QPushButton::clicked, this, &AnalysisWindow::saveChart);
    return box;
}

// The read runs on a thread of its own over the session's connection to tran.mdb, as the
// verification's run does: many seasons take a while, and the windows must keep painting.
void AnalysisWindow::load() {
    QProgressBar* bar = main_.progressBar();
    bar->setValue(0);
    bar->setVisible(true);
    setEnabled(false);
    setCursor(Qt::WaitCursor);
    // Repaints at once so the disabled window and the bar are on screen before the read starts.
    repaint();

    std::optional<AnalysisTable> read;
    main_.guarded([&] {
        Database& tran = main_.session().tran();
        const ProgressFn progress =
            postedProgress(bar, [bar](int percent) { bar->setValue(percent); });
        runInBackground([&] {
            read = readAnalysisTable(
                tran, [&](int done, int total) { progress(total > 0 ? done * 100 / total : 0); });
        });
    });

    // The window is restored whether or not a table came back. Without one, the function returns
    // here and keeps the previous table_.
    unsetCursor();
    setEnabled(true);
    bar->setValue(100);
    bar->setVisible(false);
    bar->setValue(0);
    if (!read) return;
    table_ = std::move(read);

    // The period spans what was read; the ends are the first and last race day.
    int first = 0, last = 0;
    // first uses 0 as "not yet set". With no races, both first and last stay 0 and the dates stay
    // disabled.
    for (const AnalysedRace& r : table_->races) {
        if (first == 0 || r.date < first) first = r.date;
        last = std::max(last, r.date);
    }
    for (QDateEdit* edit : {from_, to_}) {
        // Signals are blocked because setting the range can move the date; without the block, each
        // step would regroup. regroup() runs once at the end instead.
        const QSignalBlocker quiet(edit);
        edit->setEnabled(first != 0);
        if (first == 0) continue;
        edit->setDateRange(dateOf(first), dateOf(last));
    }
    if (first != 0) {
        const QSignalBlocker quietFrom(from_), quietTo(to_);
        from_->setDate(dateOf(first));
        to_->setDate(dateOf(last));
    }
    regroup();
}

AnalysisFilter AnalysisWindow::filterShown() const {
    AnalysisFilter f;
    for (std::size_t i = 0; i < courseChecks_.size(); ++i)
        f.conditions.courses[i] = courseChecks_[i]->isChecked();
    f.conditions.selection = selection_->currentIndex();
    for (std::size_t i = 0; i < raceChecks_.size(); ++i)
        f.conditions.raceNumbers[i] = raceChecks_[i]->isChecked();
    // The period is set only while the dates are enabled, which is after a load that found race
    // days; otherwise f.from and f.to keep their defaults.
    if (from_->isEnabled()) {
        f.from = dayNumber(from_->date());
        f.to = dayNumber(to_->date());
    }
    return f;
}

void AnalysisWindow::regroup() {
    if (!table_) return;
    const AnalysisFilter filter = filterShown();
    // Combo indices are cast straight to the enums, so the combo items are in enum order.
    const auto dimension = static_cast<AnalysisDimension>(dimension_->currentIndex());
    const auto bet = static_cast<BetType>(bet_->currentIndex());
    // breakdown_ is kept for sizeColumns, the CSV, and the balance chart when the grouping is by
    // date.
    breakdown_ = breakDown(*table_, dimension, filter);
    model_->setBreakdown(breakdown_, bet);
    sizeColumns();
    QChart* returnChart = freshChart(chartViews_[0]);
    fillReturnChart(*returnChart, breakdown_, bet, personas_);
    // Runs after breakdown_ is updated, so a by-date breakdown can be reused for the balance
    // chart.
    drawBalanceIfShown();
    const QString betName = bet_->currentText();
    returnChart->setTitle(betName + QStringLiteral("の回収率（") + dimension_->currentText() +
                          QStringLiteral("別）"));

    const int days = breakdown_.raceDays;
    // Shows the total races and race days, or the no-race text when the filter leaves none.
    summary_->setText(
        breakdown_.total.races == 0
            ? displayText(kVerifyNoRaceText)
            : QStringLiteral("該当レース数 %1（%2日）").arg(breakdown_.total.races).arg(days));
}

void AnalysisWindow::drawBalanceIfShown() {
    if (!table_ || charts_->currentWidget() != chartViews_[1]) return;
    const AnalysisFilter filter = filterShown();
    const auto bet = static_cast<BetType>(bet_->currentIndex());
    // Skips the redraw when the same filter and bet are already drawn. The dimension is not
    // compared because the balance is always by date. balanceShown_ is set only after a draw.
    if (balanceShown_ && balanceShown_->first == filter && balanceShown_->second == bet) return;
    // Reuses breakdown_ when it is already by date, saving a second pass over the table.
    const Breakdown byDate = breakdown_.dimension == AnalysisDimension::Date
                                 ? breakdown_
                                 : breakDown(*table_, AnalysisDimension::Date, filter);
    QChart* balanceChart = freshChart(chartViews_[1]);
    fillBalanceChart(*balanceChart, byDate, bet, personas_);
    balanceChart->setTitle(bet_->currentText() +
                           QStringLiteral("の収支の推移（開催日ごとの累計）"));
    balanceShown_.emplace(filter, bet);
}

void AnalysisWindow::sizeColumns() {
    const QFontMetrics metrics(tableView_->font());
    QFont boldFont = tableView_->font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const QFontMetrics heading(tableView_->horizontalHeader()->font());
    // The width is the widest header line in the header font or the widest sample in bold, plus 12
    // px. Bold is used because the total row is bold.
    const auto widest = [&](int column, std::initializer_list<QString> texts) {
        int width = 0;
        for (const QString& line :
             model_->headerData(column, Qt::Horizontal).toString().split('\n'))
            width = std::max(width, heading.horizontalAdvance(line));
        for (const QString& t : texts) width = std::max(width, bold.horizontalAdvance(t));
        return width + 12;
    };
    // kTotalLabel is measured in bold like the total row; the group labels are measured in the
    // normal font.
    int labels = bold.horizontalAdvance(QString::fromUtf8(kTotalLabel.data()));
    for (const AnalysisGroup& g : breakdown_.groups)
        labels = std::max(labels, metrics.horizontalAdvance(QString::fromStdString(g.label)));
    QHeaderView* header = tableView_->horizontalHeader();
    header->resizeSection(AnalysisModel::GroupColumn,
                          std::max(labels + 16, widest(AnalysisModel::GroupColumn, {})));
    // The sample texts fit the widest expected values: a six-digit race count, a 100% hit rate,
    // and a return rate with an interval of three digits each.
    header->resizeSection(AnalysisModel::RacesColumn,
                          widest(AnalysisModel::RacesColumn, {QStringLiteral("000000")}));
    for (int p = 0; p < kPersonaCount; ++p) {
        const int hit = AnalysisModel::FirstPersonaColumn + 2 * p;
        header->resizeSection(hit, widest(hit, {QStringLiteral("100%")}));
        header->resizeSection(hit + 1, widest(hit + 1, {QStringLiteral("000% (000〜000)")}));
    }
}

void AnalysisWindow::saveCsv() {
    const QString name = dialogs().saveFileName(
        this, QStringLiteral("表を保存"), QStringLiteral("CSV (*.csv)"),
        QStringLiteral("成績分析_") + dimension_->currentText() + QStringLiteral(".csv"));
    if (name.isEmpty()) return;
    // Writes the last breakdown in its current grouping. QSaveFile writes to a temporary file and
    // only commit() replaces the target, so a failed save leaves an existing file as it was.
    const std::string csv = breakdownCsv(breakdown_, personas_);
    QSaveFile file(name);
    // The checks stop at the first failure. A short write counts as a failure, and errorString
    // gives the reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(csv.data(), static_cast<qint64>(csv.size())) !=
            static_cast<qint64>(csv.size()) ||
        !file.commit()) {
        dialogs().message(
            this, QStringLiteral("%1 に書き込めませんでした: %2").arg(name, file.errorString()),
            QString::fromLatin1(kAppTitle), UserDialogs::Icon::Critical);
    }
}

void AnalysisWindow::saveChart() {
    const QString name = dialogs().saveFileName(
        this, QStringLiteral("グラフを保存"), QStringLiteral("PNG (*.png)"),
        QStringLiteral("成績分析_") + charts_->tabText(charts_->currentIndex()) +
            QStringLiteral(".png"));
    if (name.isEmpty()) return;
    // The current tab's index picks the view, since the tabs were added in chartViews_ order.
    // grab() captures the view as it is on screen, at its current size.
    QChartView* view = chartViews_[static_cast<std::size_t>(charts_->currentIndex())];
    if (!view->grab().save(name, "PNG")) {
        dialogs().message(this, QStringLiteral("%1 に書き込めませんでした。").arg(name),
                          QString::fromLatin1(kAppTitle), UserDialogs::Icon::Critical);
    }
}

}  // namespace zelvanor::gui
