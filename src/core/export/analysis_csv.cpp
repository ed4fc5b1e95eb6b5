/*
 * Lays out an analysis breakdown as CSV. The header has the four group columns, then seven figure
 * columns for each persona and each bet type, and is followed by one record per group, with the
 * total last. groupFields emits its figures in the same nesting as the header loops: persona on
 * the outside, bet type inside, seven figures each. The two must therefore change together. Rows
 * go through a UTF-8 CsvWriter into a string that is returned whole.
 */
#include "core/export/analysis_csv.hpp"

#include <charconv>
#include <sstream>

#include "core/export/csv_writer.hpp"

namespace zelvanor {

namespace {

// The bet names of the headings, without the grids' leading blank.
constexpr std::array<std::string_view, kBetTypes> kBetNames = {"単勝", "複勝", "枠連", "馬連"};

std::vector<std::string> groupFields(const AnalysisGroup& g) {
    // few is written as "1" or "0" under the 参考値 heading.
    std::vector<std::string> fields = {g.key, g.label, std::to_string(g.races), g.few ? "1" : "0"};
    for (const auto& persona : g.figures) {
        for (const BetFigures& f : persona) {
            fields.push_back(std::to_string(f.hits));
            fields.push_back(std::to_string(f.stake));
            fields.push_back(std::to_string(f.returns));
            fields.push_back(csvNumber(f.hitRate));
            fields.push_back(csvNumber(f.returnRate));
            fields.push_back(csvNumber(f.returnLow));
            fields.push_back(csvNumber(f.returnHigh));
        }
    }
    return fields;
}

}  // namespace

std::string csvNumber(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // std::to_chars with no format gives the shortest text that reads back as the same double. If
    // the buffer were too small, "0" is written instead.
    return error == std::errc{} ? std::string(buffer, end) : std::string("0");
}

std::string breakdownCsv(const Breakdown& breakdown,
                         const std::array<std::string, kPersonaCount>& personas) {
    std::vector<std::string> header = {"キー", "区分", "レース数", "参考値"};
    for (const std::string& persona : personas) {
        for (const std::string_view bet : kBetNames) {
            // Each heading reads, for example, "<persona> 単勝 的中数": the persona name, the bet name
            // and the figure, separated by spaces.
            const std::string prefix = persona + " " + std::string(bet) + " ";
            for (const char* what :
                 {"的中数", "購入額", "払戻額", "的中率", "回収率", "回収率下限", "回収率上限"})
                header.push_back(prefix + what);
        }
    }
    std::ostringstream out;
    CsvWriter csv(out, CsvEncoding::Utf8);
    const auto record = [&](const std::vector<std::string>& fields) {
        for (const std::string& field : fields) csv.field(field);
        csv.endRow();
    };
    record(header);
    for (const AnalysisGroup& g : breakdown.groups) record(groupFields(g));
    record(groupFields(breakdown.total));
    return out.str();
}

}  // namespace zelvanor
