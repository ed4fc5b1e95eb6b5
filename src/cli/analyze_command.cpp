// zelvanor-cli analyze: the personas' hits, stakes and returns as the verification counts them,
// broken down by one property of the races.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "arguments.hpp"
#include "commands.hpp"
#include "core/records/display_width.hpp"
#include "core/shell/constants.hpp"
#include "core/shell/data_session.hpp"
#include "core/store/store.hpp"
#include "core/views/analysis.hpp"
#include "core/export/analysis_csv.hpp"
#include "terminal.hpp"
#include "text_columns.hpp"

namespace zelvanor::cli {

namespace {

// The JSON names of the bet types, in BetType order.
constexpr std::array<const char*, kBetTypes> kBetKeys = {"win", "place", "bracket", "quinella"};

// Joins each dimension's name with its caption in parentheses, separated by the Japanese list
// comma. Both the --by help text and the message for an unknown dimension use it, so the two
// always list the same choices.
std::string dimensionList() {
    std::string list;
    for (std::size_t i = 0; i < kAnalysisDimensionNames.size(); ++i) {
        list += (i ? "、" : "") + std::string(kAnalysisDimensionNames[i]) + " (" +
                std::string(kAnalysisDimensionCaptions[i]) + ")";
    }
    return list;
}

// YYYY-MM-DD as yyyymmdd, or nothing when the text is no such date.
std::optional<int> isoDate(const std::string& text) {
    // The length and dash positions are checked first, so the substrings below always hold exactly
    // four, two and two digit characters, and std::stoi cannot fail on them.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Only the eight digit positions are tested; positions 4 and 7 already had to be dashes.
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    // February is given 29 days here, and the leap test below rejects the 29th in common years.
    // For example, 1900-02-29 fails because 1900 is divisible by 100 but not by 400, while
    // 2000-02-29 passes.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap)) {
        return std::nullopt;
    }
    // The date packed as one number, so dates compare in calendar order; 1998-10-03 becomes
    // 19981003.
    return year * 10000 + month * 100 + day;
}

// Unpacks a yyyymmdd number from isoDate back to text; 19981003 splits into 1998, 10 and 3 and
// prints as 1998-10-03. The 16-byte buffer holds the ten characters and the terminator.
std::string isoText(int yyyymmdd) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100,
                  yyyymmdd % 100);
    return text;
}

nlohmann::ordered_json groupJson(const AnalysisGroup& g,
                                 const std::array<std::string, kPersonaCount>& personas,
                                 bool total) {
    nlohmann::ordered_json out;
    // The total row stands for no group, so its key is written as JSON null instead of the group
    // key it carries.
    out["key"] = total ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(g.key);
    out["label"] = g.label;
    out["races"] = g.races;
    out["few"] = g.few;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        nlohmann::ordered_json persona;
        persona["name"] = personas[p];
        for (std::size_t b = 0; b < kBetTypes; ++b) {
            const BetFigures& f = g.figures[p][b];
            // Each bet type's figures go under its JSON name from kBetKeys, indexed by the same b
            // as the figures, so the two arrays must stay in BetType order.
            persona[kBetKeys[b]] = {{"hits", f.hits},
                                    {"stake", f.stake},
                                    {"return", f.returns},
                                    {"hitRate", f.hitRate},
                                    {"returnRate", f.returnRate},
                                    {"returnLow", f.returnLow},
                                    {"returnHigh", f.returnHigh}};
        }
        list.push_back(std::move(persona));
    }
    out["personas"] = std::move(list);
    return out;
}

// One table per bet type: a row per group, the races, then per persona its hit rate and its
// return rate with the interval; groups too few to judge are marked.
void printText(std::ostream& out, const Breakdown& b,
               const std::array<std::string, kPersonaCount>& personas) {
    bool anyFew = false;
    for (std::size_t bet = 0; bet < kBetTypes; ++bet) {
        if (bet > 0) out << "\n";
        // The bet type's heading is printed without its first character, inside the full-width
        // brackets.
        out << "【" << std::string(kBetTypeHeadings[bet].substr(1)) << "】\n";
        Columns table;
        std::vector<std::string> heading = {
            std::string(kAnalysisDimensionCaptions[static_cast<std::size_t>(b.dimension)]),
            "レース数"};
        for (const std::string& p : personas) {
            heading.push_back(p + " 的中率");
            heading.push_back(p + " 回収率 (95%区間)");
        }
        table.add(heading);
        // The same row builder serves every group and the total. The race count carries "*" for a
        // group too few to judge, or a space otherwise, so the counts stay aligned; anyFew records
        // whether the footnote is needed.
        const auto row = [&](const AnalysisGroup& g) {
            std::vector<std::string> cells = {g.label,
                                              std::to_string(g.races) + (g.few ? "*" : " ")};
            anyFew = anyFew || g.few;
            for (std::size_t p = 0; p < kPersonaCount; ++p) {
                const BetFigures& f = g.figures[p][bet];
                // A group with no races gets empty cells rather than rates computed from nothing.
                cells.push_back(g.races > 0 ? rateText(f.hitRate) : "");
                cells.push_back(g.races > 0 ? returnRateText(f) : "");
            }
            table.add(std::move(cells));
        };
        for (const AnalysisGroup& g : b.groups) row(g);
        row(b.total);
        // Every column is right-aligned except the first, which holds the group labels; all
        // columns are separated by two spaces.
        std::vector<bool> right(heading.size(), true);
        right[0] = false;
        std::vector<std::size_t> gaps(heading.size(), 2);
        table.print(out, right, gaps);
    }
    // The footnote is printed once after all bet tables, and only if some printed row, the total
    // included, was marked.
    if (anyFew) out << "\n* レース数が" << kFewRaces << "未満のため参考値です。\n";
}

}  // namespace

// Registers the analyze subcommand and binds its options into args. --courses, --select and
// --races fill args.verify, the verification's own argument set, so they are checked by
// verifyArgumentsProblem. --courses and --races take comma-separated lists.
void addAnalyzeCommand(CLI::App& app, AnalyzeArguments& args) {
    args.command = app.add_subcommand(
        "analyze",
        "成績分析: 予想の検証と同じ数え方の的中率と回収率 (95%区間つき) を、競馬場・距離・"
        "開催日などの区分ごとに表示する");
    args.command->add_option("--by", args.by, "区分: " + dimensionList())
        ->required()
        ->type_name("DIMENSION");
    args.command
        ->add_option("--courses", args.verify.courses, "競馬場のコード、省略時は全場 (例: 01,05)")
        ->delimiter(',')
        ->type_name("CODE");
    args.command
        ->add_option("--select", args.verify.select, "選択の条件 0～9、省略時は 3 (全レース)")
        ->type_name("0-9");
    args.command
        ->add_option("--races", args.verify.races, "--select 5 のときのレース番号 (例: 3,7,11)")
        ->delimiter(',')
        ->type_name("RACE");
    args.command->add_option("--from", args.from, "この日から (例: 1998-10-03)")
        ->type_name("YYYY-MM-DD");
    args.command->add_option("--to", args.to, "この日まで (例: 1999-12-26)")
        ->type_name("YYYY-MM-DD");
    args.command->add_flag("--json", args.json, "JSON で出力する");
    args.command->add_flag("--csv", args.csv, "CSV (UTF-8、BOM つき、見出しは日本語) で出力する");
}

// Returns the first problem found, or nullopt. The checks run in this order: the dimension, --json
// with --csv, the verification's choices, each date's form, and then the order of the two dates.
std::optional<std::string> analyzeArgumentsProblem(const AnalyzeArguments& args) {
    if (!analysisDimensionNamed(args.by)) {
        return "--by に指定された " + withReplacementCharacters(args.by) +
               " は区分ではありません。次のどれかを指定してください: " + dimensionList() + "。";
    }
    if (args.json && args.csv) return "--json と --csv はどちらか一方を指定してください。";
    // The choices are the verification's, and so are their checks; the example names this
    // command.
    if (auto problem = verifyArgumentsProblem(args.verify)) {
        const std::string verify = "zelvanor-cli verify ";
        // Only the first occurrence of the verify example is rewritten into an analyze example.
        if (const auto at = problem->find(verify); at != std::string::npos)
            problem->replace(at, verify.size(), "zelvanor-cli analyze --by course ");
        return problem;
    }
    for (const auto& [option, text] : {std::pair{"--from", &args.from}, {"--to", &args.to}}) {
        if (!text->empty() && !isoDate(*text)) {
            return std::string(option) + " に指定された " + withReplacementCharacters(*text) +
                   " は日付ではありません。YYYY-MM-DD の形で、例えば 1998-10-03 "
                   "のように指定してください。";
        }
    }
    // Both dates passed the loop above when given, so the optionals dereferenced here hold values.
    if (!args.from.empty() && !args.to.empty() && *isoDate(args.from) > *isoDate(args.to)) {
        return "--from の " + args.from + " が --to の " + args.to +
               " より後です。期間の始めと終わりを確かめてください。";
    }
    return std::nullopt;
}

// Expects args that analyzeArgumentsProblem accepted: the dates, the dimension name and the codes
// are converted here without further checks. Returns 1 when no race falls within the breakdown,
// and 0 otherwise.
int analyzeCommand(DataSession& data, const AnalyzeArguments& args) {
    AnalysisFilter filter;
    const VerifyArguments& v = args.verify;
    if (!v.courses.empty()) {
        // Listed courses replace the default set, so only they count; without --courses the filter
        // keeps its default. Codes are 1-based, so "01,05" sets indices 0 and 4.
        filter.conditions.courses = {};
        for (const auto& c : v.courses) filter.conditions.courses[std::stoul(c) - 1] = true;
    }
    if (!v.select.empty()) filter.conditions.selection = std::stoi(v.select);
    // Race numbers 1 to 12 map to indices 0 to 11.
    for (const auto& r : v.races) filter.conditions.raceNumbers[std::stoul(r) - 1] = true;
    if (!args.from.empty()) filter.from = *isoDate(args.from);
    if (!args.to.empty()) filter.to = *isoDate(args.to);
    const AnalysisDimension dimension = *analysisDimensionNamed(args.by);

    // Reading creates nothing: without the databases there is no race.
    std::string userName = std::string(kDefaultUserName);
    // The user's persona name comes from the constants stored in the mast database when that
    // database exists, and otherwise from kDefaultUserName.
    if (Database* mast = data.existingMast()) userName = personaName(readConstants(*mast));
    std::array<std::string, kPersonaCount> personas;
    for (std::size_t p = 0; p < kPersonaCount; ++p)
        personas[p] = personaName(kPersonas[p], userName);
    AnalysisTable table;
    // Without the tran database the table stays empty, so the breakdown has no races and the
    // command ends with status 1.
    if (Database* tran = data.existingTran()) {
        const ProgressFn shown = terminalProgress("集計中");
        table = readAnalysisTable(*tran, [&](int done, int total) {
            // Progress is passed on as a percentage, for example 3 of 12 gives 25. A total of zero
            // is skipped, which avoids dividing by it.
            if (shown && total > 0) shown(done * 100 / total);
        });
        clearProgress();
    }
    const Breakdown b = breakDown(table, dimension, filter);

    if (args.json) {
        nlohmann::ordered_json out;
        out["by"] = args.by;
        out["select"] = filter.conditions.selection;
        // A filter date of 0 means no bound was given, and it is written as null.
        out["from"] = filter.from ? nlohmann::ordered_json(isoText(filter.from)) : nullptr;
        out["to"] = filter.to ? nlohmann::ordered_json(isoText(filter.to)) : nullptr;
        nlohmann::ordered_json groups = nlohmann::ordered_json::array();
        for (const AnalysisGroup& g : b.groups) groups.push_back(groupJson(g, personas, false));
        out["groups"] = std::move(groups);
        out["total"] = groupJson(b.total, personas, true);
        // The JSON is dumped with a two-space indent, and bytes that are not valid UTF-8 are
        // replaced instead of making the dump throw.
        std::cout << out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                  << "\n";
    } else if (args.csv) {
        std::cout << withReplacementCharacters(breakdownCsv(b, personas));
    } else {
        std::ostringstream text;
        printText(text, b, personas);
        std::cout << withReplacementCharacters(text.str());
    }
    // As verify: no race is the user's to know, on stderr and in the status.
    if (b.total.races == 0) {
        std::cerr << kVerifyNoRaceText << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zelvanor::cli
