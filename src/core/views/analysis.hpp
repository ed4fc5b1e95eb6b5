#pragma once

// The analysis of the personas' results: the verification's hits, stakes and returns per persona
// and bet type, broken down by one property of the races (course, surface, distance, going,
// class, field size, month, season, race number, weekday or race day). The database is read once
// into a compact table of what every race with results gives each persona; filtering and
// grouping that table is pure and takes milliseconds, so a window can regroup as the user clicks.
// Shared by the window and the command line.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/views/persona_ranking.hpp"
#include "core/views/verification.hpp"

namespace zelvanor {

class Database;

enum class AnalysisDimension {
    Course,
    Surface,
    Distance,
    Going,
    Class,
    Field,
    Month,
    Season,
    RaceNumber,
    Weekday,
    Date,
};
inline constexpr int kAnalysisDimensions = 11;
// The command line's names, in AnalysisDimension order.
inline constexpr std::array<std::string_view, kAnalysisDimensions> kAnalysisDimensionNames = {
    "course", "surface", "distance", "going",   "class", "field",
    "month",  "season",  "race",     "weekday", "date"};
// The window's captions, in AnalysisDimension order.
inline constexpr std::array<std::string_view, kAnalysisDimensions> kAnalysisDimensionCaptions = {
    "競馬場", "芝・ダート", "距離",       "馬場", "クラス", "頭数",
    "月",     "年",         "レース番号", "曜日", "開催日"};

// The dimension of a command-line name, nothing for any other text.
std::optional<AnalysisDimension> analysisDimensionNamed(std::string_view name);

// Groups of fewer races than this are too few to judge: shown, but marked.
inline constexpr int kFewRaces = 30;

// What one race with results gives the breakdowns: the properties they group and filter by, and
// what the verification's judgement of the race gave each persona.
struct AnalysedRace {
    int date = 0;                 // yyyymmdd, the two-digit year read as 00–68 20xx, 69–99 19xx
    std::int16_t course = 0;      // 1 … 10
    std::int16_t raceNumber = 0;  // 1 … 12
    std::int16_t surface = 0;    // 0 芝, 1 ダート, 2 障害, 3 none of them (by the track code)
    std::int16_t weekday = 0;    // the day's code 1 … 8, 0 for any other
    std::int16_t field = 0;      // tousuu
    bool goodGoing = true;       // RyoOmo is 1
    std::int32_t distance = 0;   // metres
    std::int32_t raceClass = 0;  // the class code as a number, 0 when none is given
    // Bit s set when the race passes race selection s (kRaceSelectionCaptions); the choice by
    // race number is judged from raceNumber instead.
    std::uint16_t selections = 0;
    RaceOutcome outcome;
    bool operator==(const AnalysedRace&) const = default;
};

// Every race with results of every stored meeting, in the verification's order (course, then
// date, then race number).
struct AnalysisTable {
    std::vector<AnalysedRace> races;
};

// Reads the table over tran.mdb: every race with results of every stored meeting of courses 1 …
// 10, in the verification's order. A meeting the race summary holds (core/tables/
// race_summary_table.hpp) is taken from there; any other is read as the verification reads it
// (walkCountedRaces), each race judged by judgeRace. `progress` as the verification's, over the
// meetings read from their own tables.
AnalysisTable readAnalysisTable(Database& tran, const VerifyProgressFn& progress = {});

// The same with every meeting read from its own tables, the summary left aside: what the
// summary must always equal.
AnalysisTable readAnalysisTableFromMeetings(Database& tran, const VerifyProgressFn& progress = {});

// Works the race summary of each meeting out again from its race and entries tables, in one
// transaction inside the caller's; a race table no longer stored loses its summary. Every write
// to a meeting's tables calls this before it commits, so the summary is never stale. A meeting
// whose tables cannot be judged (another program's, without the columns read) loses its summary
// instead of failing the write.
void keepRaceSummaries(Database& tran, std::span<const std::string> raceTables);

// The same for race tables made by the caller's transaction and holding no result yet (a race
// card import's new meetings): each is marked summarised with no race, nothing read.
void markRaceSummariesEmpty(Database& tran, std::span<const std::string> raceTables);

// The races a breakdown takes: the verification's choices (courses, the race selection and its
// race numbers) and a range of race days, both ends included.
struct AnalysisFilter {
    VerificationConditions conditions;
    int from = 0;  // yyyymmdd, 0: from the first
    int to = 0;    // yyyymmdd, 0: to the last
    bool operator==(const AnalysisFilter&) const = default;
};

bool analysisIncludes(const AnalysisFilter& filter, const AnalysedRace& race);

// One persona's figures on one bet type over a group's races.
struct BetFigures {
    std::int64_t hits = 0;
    std::int64_t stake = 0;    // yen: races × 100 (win, place) or × 600 (the pairs)
    std::int64_t returns = 0;  // yen
    double hitRate = 0;        // hits / races
    double returnRate = 0;     // returns / stake
    // The 95 % interval of the return rate (see returnRateInterval).
    double returnLow = 0;
    double returnHigh = 0;
};

struct AnalysisGroup {
    std::string key;    // what the command line prints: "05", "turf", "1998-10-03" …
    std::string label;  // what the window shows: "東京", "芝", "1998/10/03" …
    int races = 0;
    bool few = false;  // fewer than kFewRaces races
    std::array<std::array<BetFigures, kBetTypes>, kPersonaCount> figures{};
};

struct Breakdown {
    AnalysisDimension dimension = AnalysisDimension::Course;
    // The groups that hold a race, in the dimension's order (courses by code, days by date …).
    std::vector<AnalysisGroup> groups;
    // Every race the filter takes; label "合計", key "".
    AnalysisGroup total;
    // The race days those races were run on.
    int raceDays = 0;
};

inline constexpr std::string_view kTotalLabel = "合計";

// The races the filter takes, grouped by the dimension. Pure: the table is only read.
Breakdown breakDown(const AnalysisTable& table, AnalysisDimension dimension,
                    const AnalysisFilter& filter);

// The 95 % interval of a return rate, by the normal approximation to the mean return per race
// (central limit theorem): with the n races' returns x (yen, one value per race), their mean m
// and sample standard deviation s, the interval is (m ± 1.96 s / √n) / stake per race, its lower
// end never below 0. Payouts are skewed (rare long shots pay a lot), so for small groups the
// interval is too narrow; that is why groups under kFewRaces are marked. One race or none gives
// the rate itself at both ends.
struct ReturnInterval {
    double low = 0;
    double high = 0;
};
ReturnInterval returnRateInterval(int races, std::int64_t stakePerRace, std::int64_t returns,
                                  double returnSquares);

// Each persona's balance (returns − stakes, yen) on the bet after each group, accumulated in the
// groups' order: over a breakdown by race day, the curve of the money won and lost.
std::array<std::vector<std::int64_t>, kPersonaCount> runningBalance(const Breakdown& breakdown,
                                                                    BetType bet);

// The cell the window and the text table show: the return rate and its interval as whole
// percents, "83% (52〜118)"; the rate alone rounds as the verification's rateText.
std::string returnRateText(const BetFigures& figures);

}  // namespace zelvanor
