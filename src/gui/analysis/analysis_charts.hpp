#pragma once

#include <array>
#include <string>

#include "core/views/analysis.hpp"

class QChart;
class QColor;

namespace zelvanor::gui {

// The personas' colours in the charts, in display order.
QColor personaColour(std::size_t persona);

// Up to this many groups the return rates are bars with whiskers; above it (a season's race
// days) a line per persona: thousands of bars would be slow to draw and a smudge to read.
inline constexpr int kLabelledGroups = 40;

// The return rate (percent) of each group and persona as bars, the 95 % interval as a whisker
// over each bar, and the 100 % line (lines instead of bars above kLabelledGroups groups); the
// chart's series and axes are replaced.
void fillReturnChart(QChart& chart, const Breakdown& breakdown, BetType bet,
                     const std::array<std::string, kPersonaCount>& personas);

// Each persona's running balance (returns − stakes, yen) over the race days of `byDate`, a
// breakdown by date, on a date axis; the chart's series and axes are replaced.
void fillBalanceChart(QChart& chart, const Breakdown& byDate, BetType bet,
                      const std::array<std::string, kPersonaCount>& personas);

}  // namespace zelvanor::gui
