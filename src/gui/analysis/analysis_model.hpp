#pragma once

#include <QAbstractTableModel>
#include <array>
#include <string>
#include <vector>

#include "core/views/analysis.hpp"

namespace zelvanor::gui {

// The groups of a breakdown for one bet type: a row per group and the 合計 row last; the group,
// its races, then per persona the hit rate and the return rate with its interval. Rows too few to
// judge are grey with a tooltip that says why. A snapshot: never reads the database.
class AnalysisModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The value behind a cell: the group's key (group column), races, or the unrounded rate.
    static constexpr int UnderlyingDataRole = Qt::UserRole;

    enum Column { GroupColumn, RacesColumn, FirstPersonaColumn };
    // Two columns per persona: 的中率, 回収率.
    static constexpr int kColumns = FirstPersonaColumn + 2 * kPersonaCount;

    // `personas`: the personas' names in display order.
    explicit AnalysisModel(std::array<std::string, kPersonaCount> personas,
                           QObject* parent = nullptr);

    // Replaces the rows: the breakdown's groups, then its total.
    void setBreakdown(const Breakdown& breakdown, BetType bet);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The row of the total: the last one.
    int totalRow() const { return static_cast<int>(rows_.size()) - 1; }

  private:
    std::array<std::string, kPersonaCount> personas_;
    AnalysisDimension dimension_ = AnalysisDimension::Course;
    std::size_t bet_ = 0;
    std::vector<AnalysisGroup> rows_;
};

// The tooltip of a group too few to judge.
inline constexpr const char* kFewRacesTip = "レース数が30未満のため参考値です。";

}  // namespace zelvanor::gui
