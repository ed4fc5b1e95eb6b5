#pragma once

// A breakdown of the analysis as CSV for spreadsheets, written by the export's CsvWriter (RFC 4180,
// UTF-8 with a byte order mark so that spreadsheet programs read the Japanese headings right).
// The command line's --csv and the window's 保存… both write this.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/views/analysis.hpp"

namespace zelvanor {

// A number as CSV and JSON write it: shortest text that reads back the same double.
std::string csvNumber(double value);

// The header (キー, 区分, レース数, 参考値, then per persona and bet type 的中数, 購入額, 払戻額,
// 的中率, 回収率, 回収率下限, 回収率上限), a record per group and the 合計 record; rates as
// ratios, unrounded. `personas` are the personas' names in display order.
std::string breakdownCsv(const Breakdown& breakdown,
                         const std::array<std::string, kPersonaCount>& personas);

}  // namespace zelvanor
