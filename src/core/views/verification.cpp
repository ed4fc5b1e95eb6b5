/*
 * Runs the verification and shares its walk with the analysis. walkCountedRaces lists the stored
 * meeting tables once and keeps those of the wanted courses. For each meeting, walkMeeting reads
 * the race rows, turns each into a VerifiedRace with raceFrom and keeps the selected races that
 * have results. Only then does it read the entries and hand each kept race, with its found
 * runners, to a callback. runVerification's callback passes each race to verifyRace, which adds
 * judgeRace's per-persona hits and returns to the totals, and verificationOf turns those totals
 * into rate texts.
 */
#include "core/views/verification.hpp"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>
#include <utility>

#include "core/records/format.hpp"
#include "core/records/numeric.hpp"
#include "core/store/store.hpp"
#include "core/tables/race_row.hpp"
#include "core/tables/race_tables.hpp"
#include "core/views/meeting_entries.hpp"
#include "core/views/meetings.hpp"

namespace zelvanor {

namespace {

// A ticket pays only when it is a pair: an empty label (a runner without a value, or a place
// beyond the field) and a ticket the field does not form never match a stored result, not even
// the blank a result column holds for a bet that was not run.
bool pays(std::string_view label, std::string_view result) {
    return !label.empty() && label != kNoTicket && label == result;
}

// Counts one hit and adds its payout in the same cell, so a race where two tickets of a bet hit
// adds two hits and both payouts.
void add(RaceOutcome& outcome, std::size_t persona, BetType bet, std::int64_t payout) {
    const auto b = static_cast<std::size_t>(bet);
    ++outcome.hits[persona][b];
    outcome.returns[persona][b] += payout;
}

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> values) {
    return std::find(values.begin(), values.end(), text) != values.end();
}

// Copies the columns the run needs out of a race row. The results' payouts sit in a fixed order:
// index 0 win, 1 to 3 the three place payouts, 4 the bracket quinella and 5 the quinella.
VerifiedRace raceFrom(const RaceRow& row) {
    VerifiedRace r;
    r.raceNumber = row.bango;
    r.jouken41 = row.jouken41;
    r.jouken42 = row.jouken42;
    r.track = row.track;
    r.grade = row.grade;
    r.runnerCount = numericValue(row.tousuu);
    r.goodGoing = row.ryoOmo == 1;
    for (std::size_t i = 0; i < 3; ++i) r.placed[i] = row.results.placed[i];
    r.winPayout = row.results.payouts[0];
    for (std::size_t i = 0; i < 3; ++i) r.placePayouts[i] = row.results.payouts[i + 1];
    r.bracketPair = row.results.bracketPair;
    r.bracketPayout = row.results.payouts[4];
    r.quinellaPair = row.results.quinellaPair;
    r.quinellaPayout = row.results.payouts[5];
    r.distance = numericValue(row.kyori);
    r.youbi = row.youbi;
    // The first of the four condition codes whose numeric value is not 0 becomes the class; when
    // all four are 0, raceClass stays empty.
    for (const std::string* code : {&row.jouken41, &row.jouken42, &row.jouken43, &row.jouken44}) {
        if (numericValue(*code) == 0) continue;
        r.raceClass = *code;
        break;
    }
    return r;
}

// A race that counts, with the horse codes of its entries.
struct CountedRace {
    VerifiedRace race;
    RaceUmacodes umacodes;
};

}  // namespace

bool raceSelected(const VerificationConditions& conditions, const VerifiedRace& race) {
    const int r = race.raceNumber;
    switch (conditions.selection) {
        // Selections 0 to 2 go by race number alone: 1 to 5, 6 and up, or 8 to 11.
        case 0:
            return r <= 5;
        case 1:
            return r >= 6;
        case 2:
            return r >= 8 && r <= 11;
        case 3:
            return true;
        case 4: {
            const auto excluded = [](std::string_view jouken) {
                return isOneOf(jouken, {"701", "702", "703"});
            };
            // The track code compares as text, so "23" passes and "51" does not; a race is left
            // out when either of its first two condition codes is 701, 702 or 703.
            return !excluded(race.jouken41) && !excluded(race.jouken42) && race.track < "50";
        }
        case 5:
            // The ticked boxes are indexed from race 1 at 0, and a race number outside 1 to
            // kVerifyRaceNumbers never passes, so the index stays in range.
            return r >= 1 && r <= kVerifyRaceNumbers &&
                   conditions.raceNumbers[static_cast<std::size_t>(r - 1)];
        case 6:
            return race.jouken42 == "005";
        case 7:
            return race.jouken42 == "009";
        case 8:
            return race.jouken42 == "999";
        case 9:
            return isOneOf(race.grade, {"A", "B", "C"});
        // A selection outside 0 to 9 passes no race.
        default:
            return false;
    }
}

RaceOutcome judgeRace(const VerifiedRace& race, std::span<const VerifiedRunner> runners) {
    RaceOutcome outcome;
    // Small fields judge the quinella tickets against the bracket quinella result.
    const bool quinellaSold = race.runnerCount > 8;
    const std::string_view quinellaPair = quinellaSold ? race.quinellaPair : race.bracketPair;
    const std::int64_t quinellaPayout = quinellaSold ? race.quinellaPayout : race.bracketPayout;
    // Fields of 8 or more pay three places, smaller ones two. For example, with 7 runners a first
    // pick that finished third gets no place payout, because placed[2] is never looked at.
    const std::size_t placesPaid = race.runnerCount >= 8 ? 3 : 2;

    std::vector<RankedPlace> ranking;
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        // The one ranking vector is refilled for each persona, so each persona's picks are judged
        // from its own ranking only.
        rankField(runners, race.runnerCount, kPersonas[p], race.goodGoing, ranking);

        // A blank first place (no runner found) names no horse, even against a result of 0.
        const std::int64_t first = ranking.empty() ? 0 : ranking[0].horseNumber;
        if (first > 0) {
            // A first pick that won scores both a win and a place: the place loop below also
            // matches it against placed[0].
            if (race.placed[0] == first) add(outcome, p, BetType::Win, race.winPayout);
            for (std::size_t i = 0; i < placesPaid; ++i) {
                if (race.placed[i] == first) add(outcome, p, BetType::Place, race.placePayouts[i]);
            }
        }
        for (const std::string& label :
             ticketLabels(ranking, TicketGuard::Verification, TicketNumbers::Bracket)) {
            if (pays(label, race.bracketPair))
                add(outcome, p, BetType::BracketQuinella, race.bracketPayout);
        }
        for (const std::string& label :
             ticketLabels(ranking, TicketGuard::Verification, TicketNumbers::Horse)) {
            if (pays(label, quinellaPair)) add(outcome, p, BetType::Quinella, quinellaPayout);
        }
    }
    return outcome;
}

void verifyRace(const VerifiedRace& race, std::span<const VerifiedRunner> runners,
                VerificationTotals& totals) {
    // The race is counted even when no persona hits anything, so it still weighs in the rates'
    // divisor.
    ++totals.races;
    const RaceOutcome outcome = judgeRace(race, runners);
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        for (std::size_t b = 0; b < kBetTypes; ++b) {
            totals.hits[p][b] += outcome.hits[p][b];
            totals.returns[p][b] += outcome.returns[p][b];
        }
    }
}

std::string rateText(double ratio) {
    return formatNumber(ratio, "##0%");
}

std::array<std::string, kPersonaCount> verificationHeadings(std::string_view userName) {
    std::array<std::string, kPersonaCount> headings;
    for (std::size_t p = 0; p < kPersonaCount; ++p)
        headings[p] = " " + personaName(kPersonas[p], userName);
    return headings;
}

Verification verificationOf(const VerificationTotals& totals, std::string_view userName) {
    Verification v;
    v.totals = totals;
    v.personas = verificationHeadings(userName);
    // With no race counted, the rate texts stay empty instead of dividing by zero.
    if (totals.races == 0) return v;
    const auto races = static_cast<double>(totals.races);
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        for (std::size_t b = 0; b < kBetTypes; ++b) {
            v.hitRates[p][b] = rateText(static_cast<double>(totals.hits[p][b]) / races);
            // Returns are divided by what was staked over all races. For example, 10 races with
            // 3,000 yen back on the quinella give 3000 / (600 × 10) = 0.5, shown as "50%"; on win,
            // 1,500 yen back gives 1500 / (100 × 10) = "150%".
            v.returnRates[p][b] =
                rateText(static_cast<double>(totals.returns[p][b]) / (kStakes[b] * races));
        }
    }
    return v;
}

namespace {

// What a walk keeps from meeting to meeting, so that a run over many reuses its storage.
struct WalkScratch {
    // Cleared at the start of each meeting. The runners vector is refilled for each race, so a
    // span handed to the callback holds only until the next race.
    std::vector<CountedRace> counted;
    MeetingEntries entries;
    std::vector<VerifiedRunner> runners;
    RaceRow row;
};

void walkMeeting(Database& tran, const Meeting& meeting, bool entriesStored,
                 const std::function<bool(const VerifiedRace&)>& selected,
                 const CountedRaceFn& each, WalkScratch& scratch) {
    scratch.counted.clear();
    // Most races of a narrow selection do not count: their entries are not read.
    RaceRows races(tran, meeting.raceTable,
                   kRaceDayPart | kRaceConditionsPart | kResultsPart | kEntriesOnDemandPart);
    // The horse codes are taken with raceUmacodes while the rows are still positioned on the row
    // just read.
    while (races.next(scratch.row)) {
        VerifiedRace race = raceFrom(scratch.row);
        // A race without a bracket quinella payout above 0 is treated as having no results and is
        // skipped.
        if (!selected(race) || race.bracketPayout <= 0) continue;
        scratch.counted.push_back({std::move(race), raceUmacodes(races)});
    }
    // The entries are read only for a meeting with a race that counts.
    if (scratch.counted.empty()) return;

    if (entriesStored) {
        scratch.entries.read(tran, meeting.entriesTable);
    } else {
        // With no entries table, the entries are emptied so that the previous meeting's rows
        // cannot be found as runners.
        scratch.entries.clear();
    }
    for (const CountedRace& c : scratch.counted) {
        findRunners(c.umacodes, scratch.entries, scratch.runners);
        each(meeting, c.race, scratch.runners);
    }
}

}  // namespace

int walkCountedRaces(Database& tran, const std::function<bool(const Meeting&)>& meetingWanted,
                     const std::function<bool(const VerifiedRace&)>& selected,
                     const CountedRaceFn& each, const VerifyProgressFn& progress) {
    // The schema is listed once; table names come in ascending order, which for meeting tables
    // is course code, then date.
    const std::vector<std::string> tables = tran.userTables();
    // The views point into tables, which lives until the function returns, so the set stays valid
    // for the whole walk.
    const std::unordered_set<std::string_view> stored(tables.begin(), tables.end());
    std::vector<Meeting> meetings;
    for (const std::string& name : tables) {
        if (!isRaceTableName(name)) continue;
        Meeting m = meetingOf(name);
        const int course = std::stoi(m.course);
        // Only courses 1 to kVerifyCourses reach meetingWanted, which lets runVerification use the
        // course as an index without its own check.
        if (course >= 1 && course <= kVerifyCourses && meetingWanted(m))
            meetings.push_back(std::move(m));
    }

    const int total = static_cast<int>(meetings.size());
    WalkScratch scratch;
    for (std::size_t m = 0; m < meetings.size(); ++m) {
        // Called before each meeting with the number already done. A last call with total, total
        // follows the loop, so a run with no meeting reports only 0, 0.
        if (progress) progress(static_cast<int>(m), total);
        const Meeting& meeting = meetings[m];
        walkMeeting(tran, meeting, stored.contains(meeting.entriesTable), selected, each, scratch);
    }
    if (progress) progress(total, total);
    // Counts every meeting walked, including those where no race counted.
    return total;
}

void walkMeetingRaces(Database& tran, const Meeting& meeting,
                      const std::function<bool(const VerifiedRace&)>& selected,
                      const CountedRaceFn& each) {
    WalkScratch scratch;
    // Checks for the entries table directly instead of going through a schema list, and applies no
    // course filter.
    walkMeeting(tran, meeting, tran.hasTable(meeting.entriesTable), selected, each, scratch);
}

Verification runVerification(Database& tran, std::string_view userName,
                             const VerificationConditions& conditions,
                             const VerifyProgressFn& progress) {
    VerificationTotals totals;
    totals.meetings = walkCountedRaces(
        tran,
        [&](const Meeting& m) {
            // Courses 1 to 10 map to indices 0 to 9, which are always in range because
            // walkCountedRaces has already filtered the course.
            return conditions.courses[static_cast<std::size_t>(std::stoi(m.course) - 1)];
        },
        [&](const VerifiedRace& race) { return raceSelected(conditions, race); },
        [&](const Meeting&, const VerifiedRace& race, std::span<const VerifiedRunner> runners) {
            verifyRace(race, runners, totals);
        },
        progress);
    return verificationOf(totals, userName);
}

}  // namespace zelvanor
