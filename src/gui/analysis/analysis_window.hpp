#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "core/views/analysis.hpp"

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace zelvanor::gui {

class AnalysisModel;
class WindowServices;

// 成績分析: the verification's hits and returns broken down by one property of the races, as a
// table and a chart. The races are read once (load, on a worker thread under the main window's
// progress bar); every choice afterwards regroups what was read, at once. Not modal.
class AnalysisWindow : public QWidget {
    Q_OBJECT
  public:
    explicit AnalysisWindow(WindowServices& main, QWidget* parent = nullptr);

    // Reads every race with results of the stored meetings, then shows the breakdown of the
    // choices. 読み直す does it again.
    void load();
    // The choices as shown, and the breakdown of them over what was read.
    AnalysisFilter filterShown() const;
    void regroup();

    const Breakdown& breakdown() const { return breakdown_; }

  private:
    QWidget* buildChoices();
    QWidget* buildResults();
    // Fixed widths from the texts: sizing the columns to their contents would measure every
    // row, a thousand race days on each regrouping.
    void sizeColumns();
    // The balance curve of every race day is drawn only while its tab is shown: redrawing it
    // on every change of bet would take longer than the rest of a regrouping.
    void drawBalanceIfShown();
    void saveCsv();
    void saveChart();

    WindowServices& main_;
    std::array<std::string, kPersonaCount> personas_;
    std::optional<AnalysisTable> table_;
    Breakdown breakdown_;
    // What the balance chart shows: it depends on the filter and the bet only, not on the
    // dimension, so changing the dimension leaves it alone.
    std::optional<std::pair<AnalysisFilter, BetType>> balanceShown_;

    QComboBox* dimension_ = nullptr;
    QComboBox* bet_ = nullptr;
    std::array<QCheckBox*, kVerifyCourses> courseChecks_{};
    QComboBox* selection_ = nullptr;
    std::array<QCheckBox*, kVerifyRaceNumbers> raceChecks_{};
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLabel* summary_ = nullptr;
    AnalysisModel* model_ = nullptr;
    QTableView* tableView_ = nullptr;
    QTabWidget* charts_ = nullptr;
    std::array<QChartView*, 2> chartViews_{};
};

}  // namespace zelvanor::gui
