/*
 * Presents a Breakdown as a flat Qt table for one bet type. setBreakdown copies the groups into
 * rows_ under a model reset and appends the total after them. data and headerData then work out
 * each cell from its row and column. After the group and races columns, the columns come in pairs,
 * one pair per persona: hit rate first, then return rate. The bet is kept as an index into each
 * persona's figures, so every persona column shows the same bet. Display text is rounded through
 * rateText and returnRateText, while UnderlyingDataRole returns the raw numbers.
 */
#include "gui/analysis/analysis_model.hpp"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace zelvanor::gui {

namespace {

// The explicit length is passed so a string_view that isn't null-terminated is read only up to its
// size.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

AnalysisModel::AnalysisModel(std::array<std::string, kPersonaCount> personas, QObject* parent)
    : QAbstractTableModel(parent), personas_(std::move(personas)) {}

// The total is appended after the groups, which is what makes totalRow() the last row.
// begin/endResetModel bracket the swap so attached views drop their cached indexes before rows_
// changes.
void AnalysisModel::setBreakdown(const Breakdown& breakdown, BetType bet) {
    beginResetModel();
    dimension_ = breakdown.dimension;
    bet_ = static_cast<std::size_t>(bet);
    rows_ = breakdown.groups;
    rows_.push_back(breakdown.total);
    endResetModel();
}

// The table is flat: only the invisible root has rows, and any valid parent has none.
int AnalysisModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int AnalysisModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant AnalysisModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns) return {};
    const AnalysisGroup& g = rows_[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const bool total = index.row() == totalRow();
    // Persona columns pair up from FirstPersonaColumn. For example, column 5 gives (5−2)/2 =
    // persona 1 and (5−2)%2 = 1, its return rate, and column 4 is persona 1's hit rate. For the
    // group and races columns these values are computed but never read, because those columns
    // return first.
    const auto persona = static_cast<std::size_t>((column - FirstPersonaColumn) / 2);
    const bool hitColumn = (column - FirstPersonaColumn) % 2 == 0;
    switch (role) {
        case Qt::DisplayRole:
            if (column == GroupColumn) return text(g.label);
            if (column == RacesColumn) return g.races;
            // A group with no races shows blank rate cells instead of rates over zero races.
            if (g.races == 0) return QString();
            if (hitColumn) return text(rateText(g.figures[persona][bet_].hitRate));
            return text(returnRateText(g.figures[persona][bet_]));
        case UnderlyingDataRole:
            if (column == GroupColumn) return text(g.key);
            if (column == RacesColumn) return g.races;
            return hitColumn ? g.figures[persona][bet_].hitRate
                             : g.figures[persona][bet_].returnRate;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(column == GroupColumn
                                           ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                           : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        case Qt::ForegroundRole:
            // Grey only when the group has races; an empty group keeps the default colour.
            if (g.few && g.races > 0) return QBrush(QColor(0x80, 0x80, 0x80));
            return {};
        case Qt::BackgroundRole:
            if (total) return QBrush(QColor(0xEE, 0xF2, 0xF8));
            return {};
        case Qt::FontRole:
            if (total) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::ToolTipRole:
            // In a few-races row, this tip takes precedence over the interval tip in every column.
            if (g.few) return QString::fromUtf8(kFewRacesTip);
            if (column >= FirstPersonaColumn && !hitColumn)
                return QStringLiteral("回収率と、その95%区間（正規近似）");
            return {};
        default:
            return {};
    }
}

QVariant AnalysisModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole) return {};
    // The caption follows the dimension of the last breakdown set, indexing the captions by the
    // enum's value.
    if (section == GroupColumn)
        return text(kAnalysisDimensionCaptions[static_cast<std::size_t>(dimension_)]);
    if (section == RacesColumn) return QStringLiteral("レース数");
    const auto persona = static_cast<std::size_t>((section - FirstPersonaColumn) / 2);
    const bool hitColumn = (section - FirstPersonaColumn) % 2 == 0;
    // The newline splits each persona heading into two lines, and the window's column sizing
    // measures each line separately.
    return text(personas_[persona]) +
           (hitColumn ? QStringLiteral("\n的中率") : QStringLiteral("\n回収率（95%区間）"));
}

}  // namespace zelvanor::gui
