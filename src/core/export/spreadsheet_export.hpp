#pragma once

// The stored meetings as tables for a spreadsheet: one row per runner shown on a race card, or
// one row per race with its result and payouts. Each race is read through the views the windows
// and the command line show (readRaceCard, the race row's results), so an export cannot disagree
// with them, and written a row at a time.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/export/csv_writer.hpp"
#include "core/views/meetings.hpp"

namespace zelvanor {

class Database;

// Which meetings are exported: dates as yyyymmdd numbers with the full year (meetingDateOrder),
// both ends included; courses "01" … "10", all when empty.
struct ExportSelection {
    int from = 0;
    int to = 99999999;
    std::vector<std::string> courses;
};

// The stored meetings the selection takes, by date, then by course.
std::vector<Meeting> exportedMeetings(Database& tran, const ExportSelection& selection);

// "1998-10-03" for the yymmdd of a meeting.
std::string isoDate(std::string_view yymmdd);

struct ExportCounts {
    std::size_t meetings = 0;
    std::size_t races = 0;
    std::size_t rows = 0;  // without the header
};

// Both read inside one transaction: every race of an export comes from the same state of the
// file, which is locked once rather than for every statement (with tens of thousands of races,
// taking and dropping the lock cost more than the reading).

// The header, then a row for every runner the race card of each race shows, in race and
// horse-number order: the race, the runner's cells, the figures behind 指数, each persona's
// value and mark on the race's going, and the finishing place when it is among the first three
// stored. userName names the third persona.
ExportCounts exportCards(Database& tran, std::span<const Meeting> meetings,
                         std::string_view userName, CsvWriter& out);

// The header, then a row for every race: the race, its conditions, the first three and every
// payout, blank where the race has no result stored (or the payout is 0, as the payback window
// shows it).
ExportCounts exportResults(Database& tran, std::span<const Meeting> meetings, CsvWriter& out);

}  // namespace zelvanor
