/*
 * Turns every race with results into a compact AnalysedRace and sums these into breakdowns of the
 * three personas' hits and returns by one property. A race is either judged from its meeting's own
 * tables (analysedRace) or rebuilt from a stored summary row (fromSummary). summaryRow and
 * fromSummary map the same fields in opposite directions, so both routes give equal values.
 * readAnalysisTable merges the two sources in the walk's meeting order, and keepRaceSummaries and
 * markRaceSummariesEmpty rewrite the summary in their own transaction. breakDown filters with
 * analysisIncludes, sums into GroupSums per group and turns the sums into rates and intervals
 * through groupFrom and returnRateInterval.
 */
#include "core/views/analysis.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "core/records/numeric.hpp"
#include "core/shell/codes.hpp"
#include "core/store/store.hpp"
#include "core/tables/race_summary_table.hpp"
#include "core/tables/race_tables.hpp"

namespace zelvanor {

namespace {

// Sums of one group before its rates are worked out.
struct GroupSums {
    int races = 0;
    std::array<std::array<std::int64_t, kBetTypes>, kPersonaCount> hits{};
    std::array<std::array<std::int64_t, kBetTypes>, kPersonaCount> returns{};
    // Σ return² over the races, for the interval.
    std::array<std::array<double, kBetTypes>, kPersonaCount> squares{};

    // races counts every race added, including those with no hits, because it is the divisor for
    // hit rates and the stake.
    void add(const RaceOutcome& o) {
        ++races;
        for (std::size_t p = 0; p < kPersonaCount; ++p) {
            for (std::size_t b = 0; b < kBetTypes; ++b) {
                hits[p][b] += o.hits[p][b];
                returns[p][b] += o.returns[p][b];
                // The square is taken in double. A return of 350 adds 122500, the sum
                // returnRateInterval needs for the variance.
                const auto r = static_cast<double>(o.returns[p][b]);
                squares[p][b] += r * r;
            }
        }
    }
};

// Codes 0 … 3 as stored in the summary's surface column. Any mark other than the three named falls
// into 3.
std::int16_t surfaceOf(std::string_view track) {
    const std::string mark = shibaDertMark(track);
    if (mark == "芝") return 0;
    if (mark == "ダ") return 1;
    if (mark == "障") return 2;
    return 3;
}

std::int16_t weekdayOf(std::string_view youbi) {
    // Only a single digit 1 … 8 is kept. An empty string, two characters, or any other character
    // such as 'A' (17 after subtracting '0') gives 0.
    const auto code = youbi.size() == 1 ? youbi[0] - '0' : 0;
    return static_cast<std::int16_t>(code >= 1 && code <= 8 ? code : 0);
}

// Bounds are inclusive: 1400 → 0, 1401 → 1, 2200 → 2, 2201 → 3, matching the labels in
// keyAndLabel.
int distanceBand(std::int32_t metres) {
    if (metres <= 1400) return 0;
    if (metres <= 1800) return 1;
    if (metres <= 2200) return 2;
    return 3;
}

// 8 → 0, 9 → 1, 12 → 1, 13 → 2, 16 → 2, 17 and above → 3.
int fieldBand(int runners) {
    if (runners <= 8) return 0;
    if (runners <= 12) return 1;
    if (runners <= 16) return 2;
    return 3;
}

// The group of a race as a number whose order is the groups' order.
int groupOf(AnalysisDimension d, const AnalysedRace& r) {
    switch (d) {
        case AnalysisDimension::Course:
            return r.course;
        case AnalysisDimension::Surface:
            return r.surface;
        case AnalysisDimension::Distance:
            return distanceBand(r.distance);
        case AnalysisDimension::Going:
            return r.goodGoing ? 0 : 1;
        case AnalysisDimension::Class:
            return r.raceClass;
        case AnalysisDimension::Field:
            return fieldBand(r.field);
        case AnalysisDimension::Month:
            // yyyymmdd divided by 100 leaves yyyymm, and the remainder by 100 is mm. Season
            // divides by 10000 and keeps yyyy.
            return r.date / 100 % 100;
        case AnalysisDimension::Season:
            return r.date / 10000;
        case AnalysisDimension::RaceNumber:
            return r.raceNumber;
        case AnalysisDimension::Weekday:
            // A day without a known code after the others.
            return r.weekday == 0 ? 9 : r.weekday;
        case AnalysisDimension::Date:
            return r.date;
    }
    return 0;
}

std::string twoDigits(int n) {
    // Only the last two decimal digits are kept, so 5 gives "05" and 123 gives "23". The Date case
    // relies on this to take mm out of yyyymm and dd out of yyyymmdd.
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

struct KeyAndLabel {
    std::string key, label;
};

// key is a stable ASCII identifier of the group; label is the text displayed.
KeyAndLabel keyAndLabel(AnalysisDimension d, int group) {
    switch (d) {
        case AnalysisDimension::Course: {
            const std::string code = twoDigits(group);
            return {code, bashoLabel(code)};
        }
        case AnalysisDimension::Surface: {
            static constexpr std::array<std::pair<const char*, const char*>, 4> kSurfaces = {
                {{"turf", "芝"}, {"dirt", "ダート"}, {"jump", "障害"}, {"other", "その他"}}};
            // The clamp keeps the array index in range for any group number.
            const auto& s = kSurfaces[static_cast<std::size_t>(std::clamp(group, 0, 3))];
            return {s.first, s.second};
        }
        case AnalysisDimension::Distance: {
            static constexpr std::array<std::pair<const char*, const char*>, 4> kBands = {
                {{"-1400", "〜1400m"},
                 {"1401-1800", "1401〜1800m"},
                 {"1801-2200", "1801〜2200m"},
                 {"2201-", "2201m〜"}}};
            const auto& b = kBands[static_cast<std::size_t>(std::clamp(group, 0, 3))];
            return {b.first, b.second};
        }
        case AnalysisDimension::Going:
            return group == 0 ? KeyAndLabel{"good", "良"} : KeyAndLabel{"heavy", "重"};
        case AnalysisDimension::Class: {
            if (group == 0) return {"none", "その他"};
            std::string code = std::to_string(group);
            // Class codes are padded to three digits, so 5 becomes "005", the form classLabel is
            // asked with.
            if (code.size() < 3) code.insert(0, 3 - code.size(), '0');
            std::string label = classLabel(code);
            // A label of a single space is replaced by the code itself, so the group still shows
            // something.
            if (label == " ") label = code;
            return {code, label};
        }
        case AnalysisDimension::Field: {
            static constexpr std::array<std::pair<const char*, const char*>, 4> kBands = {
                {{"-8", "〜8頭"},
                 {"9-12", "9〜12頭"},
                 {"13-16", "13〜16頭"},
                 {"17-18", "17〜18頭"}}};
            const auto& b = kBands[static_cast<std::size_t>(std::clamp(group, 0, 3))];
            return {b.first, b.second};
        }
        case AnalysisDimension::Month:
            return {twoDigits(group), std::to_string(group) + "月"};
        case AnalysisDimension::Season:
            return {std::to_string(group), std::to_string(group) + "年"};
        case AnalysisDimension::RaceNumber:
            return {std::to_string(group), std::to_string(group) + "R"};
        case AnalysisDimension::Weekday: {
            if (group == 9) return {"none", "その他"};
            std::string label = youbiLabel(std::to_string(group));
            // "（土曜日）" without its brackets.
            const std::string_view open = "（", close = "）";
            // Only a label wrapped in both fullwidth brackets is cut; any other label is shown as
            // it comes.
            if (label.starts_with(open) && label.ends_with(close))
                label = label.substr(open.size(), label.size() - open.size() - close.size());
            return {std::to_string(group), label};
        }
        case AnalysisDimension::Date: {
            const std::string year = std::to_string(group / 10000);
            const std::string month = twoDigits(group / 100), day = twoDigits(group);
            return {year + "-" + month + "-" + day, year + "/" + month + "/" + day};
        }
    }
    return {};
}

// Zero races leaves every rate and interval at its default, which avoids dividing by zero. few
// marks groups below kFewRaces so they can be shown as unreliable.
AnalysisGroup groupFrom(const GroupSums& sums, KeyAndLabel names) {
    AnalysisGroup g;
    g.key = std::move(names.key);
    g.label = std::move(names.label);
    g.races = sums.races;
    g.few = sums.races < kFewRaces;
    const auto races = static_cast<double>(sums.races);
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        for (std::size_t b = 0; b < kBetTypes; ++b) {
            BetFigures& f = g.figures[p][b];
            f.hits = sums.hits[p][b];
            f.returns = sums.returns[p][b];
            // The stake is the bet's per-race stake times the races. For a stake of 100 over 10
            // races it is 1000, and returns of 850 give a returnRate of 0.85.
            f.stake = std::int64_t{kStakes[b]} * sums.races;
            if (sums.races == 0) continue;
            f.hitRate = static_cast<double>(f.hits) / races;
            f.returnRate = static_cast<double>(f.returns) / static_cast<double>(f.stake);
            const ReturnInterval interval =
                returnRateInterval(sums.races, kStakes[b], f.returns, sums.squares[p][b]);
            f.returnLow = interval.low;
            f.returnHigh = interval.high;
        }
    }
    return g;
}

bool everyRace(const VerifiedRace&) {
    return true;
}

// Values are clamped to fit the compact fields: runners to 0 … 99 and distance to 0 … 99999. The
// class keeps its last three decimal digits.
AnalysedRace analysedRace(const Meeting& meeting, const VerifiedRace& race,
                          std::span<const VerifiedRunner> runners) {
    AnalysedRace a;
    a.date = meetingDateOrder(meeting.date);
    a.course = static_cast<std::int16_t>(std::stoi(meeting.course));
    a.raceNumber = static_cast<std::int16_t>(race.raceNumber);
    a.surface = surfaceOf(race.track);
    a.weekday = weekdayOf(race.youbi);
    a.field = static_cast<std::int16_t>(std::clamp<std::int64_t>(race.runnerCount, 0, 99));
    a.goodGoing = race.goodGoing;
    a.distance = static_cast<std::int32_t>(std::clamp<std::int64_t>(race.distance, 0, 99999));
    a.raceClass = static_cast<std::int32_t>(numericValue(race.raceClass) % 1000);
    VerificationConditions c;
    // Bit s is set when raceSelected passes with default conditions and only the selection set to
    // s. The race-number selection is skipped because analysisIncludes decides it from the race
    // number itself.
    for (int s = 0; s < static_cast<int>(kRaceSelectionCaptions.size()); ++s) {
        if (s == kRaceNumberSelection) continue;
        c.selection = s;
        if (raceSelected(c, race)) a.selections |= static_cast<std::uint16_t>(1u << s);
    }
    a.outcome = judgeRace(race, runners);
    return a;
}

// The hit and return arrays are copied whole between rows and races, which needs equal dimensions.
static_assert(kSummaryPersonas == kPersonaCount && kSummaryBets == kBetTypes);

// The summary's row of a race, its race table left to the caller.
RaceSummaryRow summaryRow(const AnalysedRace& a) {
    RaceSummaryRow r;
    r.bango = a.raceNumber;
    r.date = a.date;
    r.course = a.course;
    r.surface = a.surface;
    r.weekday = a.weekday;
    r.tousuu = a.field;
    r.good = a.goodGoing;
    r.kyori = a.distance;
    r.raceClass = a.raceClass;
    r.selections = a.selections;
    r.hits = a.outcome.hits;
    r.returns = a.outcome.returns;
    return r;
}

// The inverse of summaryRow. The stored ints are narrowed back to the 16-bit fields that
// analysedRace filled.
AnalysedRace fromSummary(const RaceSummaryRow& r) {
    AnalysedRace a;
    a.date = r.date;
    a.course = static_cast<std::int16_t>(r.course);
    a.raceNumber = static_cast<std::int16_t>(r.bango);
    a.surface = static_cast<std::int16_t>(r.surface);
    a.weekday = static_cast<std::int16_t>(r.weekday);
    a.field = static_cast<std::int16_t>(r.tousuu);
    a.goodGoing = r.good;
    a.distance = r.kyori;
    a.raceClass = r.raceClass;
    a.selections = static_cast<std::uint16_t>(r.selections);
    a.outcome.hits = r.hits;
    a.outcome.returns = r.returns;
    return a;
}

}  // namespace

// A dimension's index in kAnalysisDimensionNames is taken as its enum value, so that array must
// list names in enum order. An unknown name gives nullopt.
std::optional<AnalysisDimension> analysisDimensionNamed(std::string_view name) {
    for (std::size_t i = 0; i < kAnalysisDimensionNames.size(); ++i) {
        if (kAnalysisDimensionNames[i] == name) return static_cast<AnalysisDimension>(i);
    }
    return std::nullopt;
}

// Reads every meeting from its own tables and ignores the summary, so every meeting is judged
// afresh.
AnalysisTable readAnalysisTableFromMeetings(Database& tran, const VerifyProgressFn& progress) {
    AnalysisTable table;
    walkCountedRaces(
        tran, [](const Meeting&) { return true; }, everyRace,
        [&](const Meeting& meeting, const VerifiedRace& race,
            std::span<const VerifiedRunner> runners) {
            table.races.push_back(analysedRace(meeting, race, runners));
        },
        progress);
    return table;
}

AnalysisTable readAnalysisTable(Database& tran, const VerifyProgressFn& progress) {
    const StoredRaceSummaries stored = readRaceSummaries(tran);
    // The walk is offered every meeting in order, which gives the order to merge in; it reads
    // only those the summary does not hold.
    std::vector<std::string> order;
    std::unordered_map<std::string, std::vector<AnalysedRace>> read;
    std::size_t readRaces = 0;
    walkCountedRaces(
        tran,
        [&](const Meeting& meeting) {
            order.push_back(meeting.raceTable);
            // Returning false spares reading a meeting the summary already holds; its name is
            // still recorded for the merge.
            return !stored.meetings.contains(meeting.raceTable);
        },
        everyRace,
        [&](const Meeting& meeting, const VerifiedRace& race,
            std::span<const VerifiedRunner> runners) {
            read[meeting.raceTable].push_back(analysedRace(meeting, race, runners));
            ++readRaces;
        },
        progress);

    AnalysisTable table;
    table.races.reserve(stored.rows.size() + readRaces);
    const std::vector<RaceSummaryRow>& rows = stored.rows;
    // next only moves forward, so the merge is a single pass over rows. Rows of a name that comes
    // later are not lost, because the while loop stops before them.
    std::size_t next = 0;  // rows and order are both in the order of the race tables' names
    for (const std::string& name : order) {
        if (const auto found = read.find(name); found != read.end()) {
            table.races.insert(table.races.end(), found->second.begin(), found->second.end());
            continue;
        }
        // A meeting neither read with races nor summarised was read and had no counted race, so it
        // adds nothing.
        if (!stored.meetings.contains(name)) continue;  // read, and no race counted
        while (next < rows.size() && rows[next].raceTable < name) ++next;
        for (; next < rows.size() && rows[next].raceTable == name; ++next)
            table.races.push_back(fromSummary(rows[next]));
    }
    return table;
}

// The whole rewrite is one transaction, committed only after every name is handled. A name that is
// not a race table name is ignored, and a race table that no longer exists loses its rows and
// mark.
void keepRaceSummaries(Database& tran, std::span<const std::string> raceTables) {
    Transaction tx(tran);
    RaceSummaryWriter writer(tran);
    std::vector<RaceSummaryRow> rows;
    for (const std::string& name : raceTables) {
        if (!isRaceTableName(name)) continue;
        if (!tran.hasTable(name)) {
            writer.forget(name);
            continue;
        }
        rows.clear();
        try {
            walkMeetingRaces(tran, meetingOf(name), everyRace,
                             [&](const Meeting& meeting, const VerifiedRace& race,
                                 std::span<const VerifiedRunner> runners) {
                                 rows.push_back(summaryRow(analysedRace(meeting, race, runners)));
                                 // summaryRow leaves raceTable empty, so it is set once the row is
                                 // in place.
                                 rows.back().raceTable = name;
                             });
        } catch (const DamagedDatabaseError&) {
            // Listed before the StoreError handler so that, should it be a StoreError, a damaged
            // database still ends the write instead of being forgotten.
            throw;
        } catch (const StoreError&) {
            // Tables another program made without the columns the judgement reads: the write
            // goes on, and the analysis reads this meeting itself and says what is wrong there.
            writer.forget(name);
            continue;
        }
        // An empty rows still marks the meeting as summarised, so readAnalysisTable does not read
        // a meeting with no counted race again.
        writer.replace(name, rows);
    }
    tx.commit();
}

// Marks each named meeting as summarised with no rows, without reading its tables. Names that are
// not race table names are skipped.
void markRaceSummariesEmpty(Database& tran, std::span<const std::string> raceTables) {
    Transaction tx(tran);
    RaceSummaryWriter writer(tran);
    for (const std::string& name : raceTables) {
        if (isRaceTableName(name)) writer.replace(name, {});
    }
    tx.commit();
}

bool analysisIncludes(const AnalysisFilter& filter, const AnalysedRace& race) {
    const VerificationConditions& c = filter.conditions;
    // A course outside 1 … kVerifyCourses is excluded before it can index the courses flags.
    if (race.course < 1 || race.course > kVerifyCourses ||
        !c.courses[static_cast<std::size_t>(race.course - 1)]) {
        return false;
    }
    // A bound of 0 leaves that end of the date range open.
    if (filter.from != 0 && race.date < filter.from) return false;
    if (filter.to != 0 && race.date > filter.to) return false;
    if (c.selection == kRaceNumberSelection) {
        return race.raceNumber >= 1 && race.raceNumber <= kVerifyRaceNumbers &&
               c.raceNumbers[static_cast<std::size_t>(race.raceNumber - 1)];
    }
    // A selection out of range includes no race. Shift binds tighter than &, so this tests bit
    // c.selection.
    return c.selection >= 0 && c.selection < static_cast<int>(kRaceSelectionCaptions.size()) &&
           (race.selections >> c.selection & 1u) != 0;
}

Breakdown breakDown(const AnalysisTable& table, AnalysisDimension dimension,
                    const AnalysisFilter& filter) {
    // Few groups (at most a few thousand race days): a map keeps them in order as they come.
    std::map<int, GroupSums> groups;
    GroupSums total;
    // The day of each meeting taken; the races come by course, so one day recurs apart.
    std::vector<int> days;
    for (const AnalysedRace& race : table.races) {
        if (!analysisIncludes(filter, race)) continue;
        groups[groupOf(dimension, race)].add(race.outcome);
        total.add(race.outcome);
        // Only a change from the previous race's date is recorded. The sort and unique below
        // remove dates that recur further apart.
        if (days.empty() || days.back() != race.date) days.push_back(race.date);
    }
    Breakdown b;
    b.dimension = dimension;
    std::sort(days.begin(), days.end());
    b.raceDays = static_cast<int>(std::unique(days.begin(), days.end()) - days.begin());
    b.groups.reserve(groups.size());
    for (const auto& [group, sums] : groups)
        b.groups.push_back(groupFrom(sums, keyAndLabel(dimension, group)));
    b.total = groupFrom(total, {"", std::string(kTotalLabel)});
    return b;
}

// Mean return per race ± 1.96 standard errors, divided by the per-race stake. Returns 0, 0, 0 and
// 400 give a mean of 100 and squares of 160000. The variance is (160000 − 4·10000)/3 = 40000, the
// standard error 200/2 = 100 and half 196, so a stake of 100 gives 0 (clamped from −0.96) to 2.96.
ReturnInterval returnRateInterval(int races, std::int64_t stakePerRace, std::int64_t returns,
                                  double returnSquares) {
    if (races <= 0 || stakePerRace <= 0) return {};
    const auto n = static_cast<double>(races);
    const double stake = static_cast<double>(stakePerRace);
    const double mean = static_cast<double>(returns) / n;
    // With one race there is no sample variance, so the interval collapses to the single rate.
    if (races < 2) return {mean / stake, mean / stake};
    // The sample variance; rounding may leave a tiny negative for equal returns.
    const double variance = std::max(0.0, (returnSquares - n * mean * mean) / (n - 1));
    const double half = 1.96 * std::sqrt(variance / n);
    return {std::max(0.0, (mean - half) / stake), (mean + half) / stake};
}

// For each persona, the running total of returns minus stake over the groups in their order.
// Groups with returns of 150 and then 0 on stakes of 100 each give 50, then −50.
std::array<std::vector<std::int64_t>, kPersonaCount> runningBalance(const Breakdown& breakdown,
                                                                    BetType bet) {
    const auto b = static_cast<std::size_t>(bet);
    std::array<std::vector<std::int64_t>, kPersonaCount> balances;
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        std::int64_t balance = 0;
        balances[p].reserve(breakdown.groups.size());
        for (const AnalysisGroup& g : breakdown.groups) {
            balance += g.figures[p][b].returns - g.figures[p][b].stake;
            balances[p].push_back(balance);
        }
    }
    return balances;
}

// The rate, then its interval in brackets. The bounds are rounded as rateText rounds but shown
// without their percent sign.
std::string returnRateText(const BetFigures& figures) {
    const auto whole = [](double ratio) {
        // rateText without its percent sign: the same rounding.
        std::string text = rateText(ratio);
        if (!text.empty() && text.back() == '%') text.pop_back();
        return text;
    };
    return rateText(figures.returnRate) + " (" + whole(figures.returnLow) + "〜" +
           whole(figures.returnHigh) + ")";
}

}  // namespace zelvanor
