/*
 * Writes race cards and race results from the race database as CSV rows for spreadsheets.
 * exportedMeetings picks the meetings in a date range and an optional set of courses, and orders
 * them by date. exportCards then writes one row per shown runner, and exportResults one row per
 * race. Each writes its header first and counts meetings, races and rows. Each export reads inside
 * one Transaction, which is committed at the end only to close the read.
 */
#include "core/export/spreadsheet_export.hpp"

#include <algorithm>

#include "core/records/numeric.hpp"
#include "core/shell/codes.hpp"
#include "core/store/store.hpp"
#include "core/tables/race_row.hpp"
#include "core/views/persona_ranking.hpp"
#include "core/views/race_card.hpp"
#include "core/views/view_text.hpp"

namespace zelvanor {

namespace {

// The cells a spreadsheet should see without the blanks that align them on the card.
std::string_view bare(std::string_view text) {
    // Trims blanks on both sides.
    return trimLeft(trimRight(text));
}

// The going as the race card's button shows it: 良 for RyoOmo 1, 重 otherwise.
std::string_view goingLabel(int ryoOmo) {
    // Only 1 gives 良; 0 and any other value give 重.
    return ryoOmo == 1 ? "良" : "重";
}

std::string_view surfaceLabel(std::string_view track) {
    const std::string mark = shibaDertMark(track);
    if (mark == "芝") return "芝";
    if (mark == "ダ") return "ダート";
    if (mark == "障") return "障害";
    // A track whose mark is none of the three gives an empty cell.
    return "";
}

// The first three as the result frame shows them: "" for none.
void placeFields(CsvWriter& out, const RaceResults& results) {
    // A place with no horse (zero or less) gives an empty cell, so every row still has its three
    // place columns.
    for (const int number : results.placed) {
        if (number > 0) {
            out.field(std::int64_t{number});
        } else {
            out.field("");
        }
    }
}

}  // namespace

// Splits the eight digits of meetingDateOrder into year, month and day with hyphens: four, two,
// then two.
std::string isoDate(std::string_view yymmdd) {
    const int order = meetingDateOrder(yymmdd);
    const std::string digits = std::to_string(order);
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

std::vector<Meeting> exportedMeetings(Database& tran, const ExportSelection& selection) {
    std::vector<Meeting> meetings;
    for (const auto& list : meetingsByCourse(tran)) {
        for (const Meeting& m : list) {
            const int date = meetingDateOrder(m.date);
            // Both ends of the range are inclusive. An empty course list lets every course
            // through.
            if (date < selection.from || date > selection.to) continue;
            if (!selection.courses.empty() &&
                std::find(selection.courses.begin(), selection.courses.end(), m.course) ==
                    selection.courses.end()) {
                continue;
            }
            meetings.push_back(m);
        }
    }
    // Each course's list is in date order already; a stable sort by date keeps the courses in
    // code order within a day.
    std::stable_sort(meetings.begin(), meetings.end(), [](const Meeting& a, const Meeting& b) {
        return meetingDateOrder(a.date) < meetingDateOrder(b.date);
    });
    return meetings;
}

ExportCounts exportCards(Database& tran, std::span<const Meeting> meetings,
                         std::string_view userName, CsvWriter& out) {
    // The heading order must match the field order written for each runner below: these 22
    // headings, then a value and a mark per persona, then 着順.
    for (const char* heading :
         {"日付",       "場所",       "レース",     "馬番",    "枠",       "馬コード",
          "馬名",       "性",         "齢",         "重量",    "騎手",     "調教師",
          "脚質",       "3角",        "特性指数",   "成長率",  "前走指数", "前々走指数",
          "３走前指数", "４走前指数", "５走前指数", "馬場状態"}) {
        out.field(heading);
    }
    for (const Persona persona : kPersonas) {
        const std::string name = personaName(persona, userName);
        out.field(name + "の値").field(name + "の印");
    }
    out.field("着順");
    out.endRow();

    ExportCounts counts;
    Transaction snapshot(tran);
    for (const Meeting& meeting : meetings) {
        const std::string date = isoDate(meeting.date);
        const std::string course = bashoLabel(meeting.course);
        ++counts.meetings;
        // A meeting without its entries table has no card to show.
        if (!tran.hasTable(meeting.entriesTable)) continue;
        RaceCardReader reader(tran, meeting, userName);
        for (const int race : storedRaces(tran, meeting)) {
            const auto card = reader.read(race);
            if (!card) continue;
            ++counts.races;
            for (const RunnerLine& line : card->lines) {
                // Rows the card does not show are left out of the export.
                if (!line.shown) continue;
                out.field(date).field(course).field(std::int64_t{race});
                out.field(std::int64_t{line.number}).field(line.bracket).field(line.umacode);
                out.field(bare(line.name)).field(line.sex).field(bare(line.age));
                out.field(line.weight).field(line.jockey).field(line.trainer);
                out.field(bare(line.style)).field(line.corner);
                out.field(line.aptitudeIndex).field(line.growthRate);
                // One field per speed figure, filling the five 前走…５走前 columns.
                for (const auto& figure : line.speedFigures) out.field(figure);
                out.field(card->going);
                // The values are the cells the card shows for the personas: 指数, Ｓ指数, 穴指数.
                const std::string* values[] = {&line.index, &line.sIndex, &line.anaIndex};
                // The header named the personas in kPersonas order, so values[p] and marks[p] must
                // follow that same order. values has exactly three entries.
                for (std::size_t p = 0; p < kPersonaCount; ++p) {
                    out.field(*values[p]).field(line.marks[p]);
                }
                const auto placed =
                    std::find(card->placed.begin(), card->placed.end(), line.number);
                if (placed != card->placed.end()) {
                    out.field(static_cast<std::int64_t>(placed - card->placed.begin() + 1));
                } else {
                    out.field("");
                }
                out.endRow();
                ++counts.rows;
            }
        }
    }
    snapshot.commit();  // nothing was written: this ends the read
    return counts;
}

ExportCounts exportResults(Database& tran, std::span<const Meeting> meetings, CsvWriter& out) {
    for (const char* heading :
         {"日付", "場所", "レース", "レース名", "距離", "芝・ダート", "馬場状態", "頭数", "１着",
          "２着", "３着", "単勝払戻", "複勝払戻１着", "複勝払戻２着", "複勝払戻３着", "枠連組番",
          "枠連払戻", "馬連組番", "馬連払戻"}) {
        out.field(heading);
    }
    out.endRow();

    ExportCounts counts;
    Transaction snapshot(tran);
    for (const Meeting& meeting : meetings) {
        const std::string date = isoDate(meeting.date);
        const std::string course = bashoLabel(meeting.course);
        ++counts.meetings;
        // Reads the race and results parts of each stored race, one RaceRow per race.
        RaceRows rows(tran, meeting.raceTable, kRacePart | kResultsPart);
        for (RaceRow r; rows.next(r);) {
            ++counts.races;
            const RaceResults& results = r.results;
            out.field(date).field(course).field(std::int64_t{r.bango}).field(raceName(r));
            out.field(numericValue(r.kyori))
                .field(surfaceLabel(r.track))
                .field(goingLabel(r.ryoOmo));
            out.field(numericValue(r.tousuu));
            placeFields(out, results);
            // Payouts as numbers a spreadsheet sums, where the payback window groups thousands.
            const auto payout = [&](std::size_t k) {
                // A payout of zero or less is written as an empty cell rather than 0.
                if (results.payouts[k] > 0) {
                    out.field(results.payouts[k]);
                } else {
                    out.field("");
                }
            };
            // Indexes 0 to 3 are 単勝 and the three 複勝 payouts. Index 4 (枠連) and index 5 (馬連) each
            // follow their pair's cell, matching the heading order.
            for (std::size_t k = 0; k < 4; ++k) payout(k);
            out.field(bare(results.bracketPair));
            payout(4);
            out.field(bare(results.quinellaPair));
            payout(5);
            out.endRow();
            ++counts.rows;
        }
    }
    snapshot.commit();  // nothing was written: this ends the read
    return counts;
}

}  // namespace zelvanor
