#pragma once

// The race summary in tran.mdb: what each race with results gave the three personas' picks, with
// the race's properties the analysis groups by, so that a breakdown of many seasons reads one
// table instead of every meeting's entries. Derived data: a meeting's rows are worked out from
// its race and entries tables, and every write to those tables works them out again in the same
// transaction. Two tables beside the meetings' own, which keep their layout:
//   予想成績      one row per race with results (KekkaWakAm above 0), key (raceTable, bango);
//   予想成績開催  one row per meeting summarised, key raceTable, with the summary's version.
// The tables are made by the first meeting summarised.
// A meeting without a row in 予想成績開催 of kRaceSummaryVersion (a database from before the
// summary, or another program's change) is read from its own tables instead.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/store/statement.hpp"

namespace zelvanor {

class Database;

inline constexpr std::string_view kRaceSummaryTable = "予想成績";
inline constexpr std::string_view kSummarisedMeetingsTable = "予想成績開催";
// Raised whenever what a row means changes: rows of another version are worked out again.
inline constexpr int kRaceSummaryVersion = 1;

// The personas in display order; the bet types win, place, bracket quinella, quinella.
inline constexpr std::size_t kSummaryPersonas = 3;
inline constexpr std::size_t kSummaryBets = 4;

// One row of 予想成績. Columns, in order: raceTable, bango, date (yyyymmdd), course (1 … 10),
// surface (0 芝, 1 ダート, 2 障害, 3 other), weekday (the day's code 1 … 8, 0 other), tousuu,
// good (1 when RyoOmo is 1), kyori, class (the class code as a number, 0 when none), selections
// (bit s: the race passes race selection s), then per persona p = 1 … 3 and bet
// Tan, Fuk, Wak, Uma: p{p}{bet}Hits and p{p}{bet}Am (yen returned).
struct RaceSummaryRow {
    std::string raceTable;  // the meeting's race table, "D05981003"
    int bango = 0;
    int date = 0;
    int course = 0;
    int surface = 0;
    int weekday = 0;
    int tousuu = 0;
    bool good = true;
    int kyori = 0;
    int raceClass = 0;
    int selections = 0;
    std::array<std::array<std::int64_t, kSummaryBets>, kSummaryPersonas> hits{};
    std::array<std::array<std::int64_t, kSummaryBets>, kSummaryPersonas> returns{};
};

// What is stored of the current version.
struct StoredRaceSummaries {
    std::unordered_set<std::string> meetings;  // race tables summarised
    std::vector<RaceSummaryRow> rows;          // ordered by raceTable, then bango
};

// Nothing when the tables are not there (a database from before them, or no database).
StoredRaceSummaries readRaceSummaries(Database& tran);

// Replaces what is stored of meetings, creating the two tables the first time. Used inside the
// caller's transaction: construct, then replace or forget each meeting written.
class RaceSummaryWriter {
  public:
    explicit RaceSummaryWriter(Database& tran);
    // The meeting's rows become `rows` (all of that race table), and it counts as summarised.
    void replace(std::string_view raceTable, std::span<const RaceSummaryRow> rows);
    // The meeting's rows and its mark are removed: a meeting dropped.
    void forget(std::string_view raceTable);

  private:
    void prepare();  // makes the tables when they are missing
    Database& tran_;
    // Prepared once the tables exist: forgetting needs no table made.
    std::optional<Statement> deleteRows_, deleteMeeting_, insertRow_, insertMeeting_;
};

}  // namespace zelvanor
