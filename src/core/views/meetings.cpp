/*
 * Turns race table names into meetings, and lists, deletes and re-goes the meetings stored in the
 * tran database. meetingOf derives a meeting's entries table, course and date from its race
 * table's name, and meetingDateOrder turns that date into a number for meetingsByCourse to sort
 * each course's list by. Both writes, deleteMeeting and setMeetingGoing, run in one transaction
 * and call keepRaceSummaries on the race table before committing, so the analysis's race summary
 * follows the change.
 */
#include "core/views/meetings.hpp"

#include <algorithm>

#include "core/records/numeric.hpp"
#include "core/shell/codes.hpp"
#include "core/store/store.hpp"
#include "core/tables/race_tables.hpp"
#include "core/tables/racing.hpp"
#include "core/views/analysis.hpp"

namespace zelvanor {

// Past the name check, the first character is dropped and the tail is reused: "D05981003" gives
// race table "D05981003", entries table "U05981003", course "05" and date "981003".
Meeting meetingOf(std::string_view raceTable) {
    if (!isRaceTableName(raceTable)) {
        throw StoreError("開催の表の名前ではありません: \"" + std::string(raceTable) + "\"");
    }
    const std::string tail(raceTable.substr(1));
    return {"D" + tail, "U" + tail, tail.substr(0, 2), tail.substr(2)};
}

// Each two-digit piece starts at a position clamped to the text's size, so a short text never
// reads out of range; with fullYear(98) as 1998, "981003" gives 19981003, which sorts as dates do.
int meetingDateOrder(std::string_view yymmdd) {
    const auto twoDigits = [&](std::size_t at) {
        return static_cast<int>(numericValue(yymmdd.substr(std::min(at, yymmdd.size()), 2)));
    };
    return fullYear(twoDigits(0)) * 10000 + twoDigits(2) * 100 + twoDigits(4);
}

std::array<std::vector<Meeting>, kCourseCount> meetingsByCourse(Database& tran) {
    std::array<std::vector<Meeting>, kCourseCount> lists;
    for (const auto& name : tran.userTables()) {
        if (!isRaceTableName(name)) continue;
        const Meeting m = meetingOf(name);
        const int course = std::stoi(m.course);
        // Courses outside 1 … kCourseCount are left out of every list.
        if (course >= 1 && course <= kCourseCount) lists[course - 1].push_back(m);
    }
    for (auto& list : lists) {
        // The sort is stable, so meetings of the same date keep the order the table list gave
        // them.
        std::stable_sort(list.begin(), list.end(), [](const Meeting& a, const Meeting& b) {
            return meetingDateOrder(a.date) < meetingDateOrder(b.date);
        });
    }
    return lists;
}

std::string deleteQuestion(const Meeting& meeting) {
    const std::string& d = meeting.date;
    return bashoLabel(meeting.course) + " " + d.substr(0, 2) + "/" + d.substr(2, 2) + "/" +
           d.substr(4, 2) + "の\r\r出馬表・競走馬データを削除します。宜しいですか？";
}

bool meetingStored(Database& tran, const Meeting& meeting) {
    // A statement checks the schema's version and rereads it when another connection changed
    // it; the parsed schema that hasTable consults is not brought up to date that way.
    auto st = tran.prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    st.bind(1, meeting.raceTable);
    // A returned row means the table exists; no row gives false.
    return st.step();
}

bool deleteMeeting(Database& tran, const Meeting& meeting) {
    // The transaction is opened before the check, so the check, the drops and the summary refresh
    // are one unit.
    Transaction tx(tran);
    if (!meetingStored(tran, meeting)) return false;
    tran.dropTable(meeting.raceTable);
    // A meeting may lack its entries table; only the race table is required.
    if (tran.hasTable(meeting.entriesTable)) tran.dropTable(meeting.entriesTable);
    // The race table is gone by now, so this drops its summary.
    keepRaceSummaries(tran, std::array{meeting.raceTable});
    tx.commit();
    return true;
}

int setMeetingGoing(Database& tran, const Meeting& meeting, Going going) {
    Transaction tx(tran);
    auto st = tran.prepare("UPDATE " + quoteIdentifier(meeting.raceTable) +
                           " SET RyoOmo = ?1 WHERE bango = ?2");
    int set = 0;
    // One statement is rebound for race 1 … kRacesPerMeeting and reset after each run; races the
    // table lacks change no row, so a meeting of 10 races returns 10.
    for (int n = 1; n <= kRacesPerMeeting; ++n) {
        // RyoOmo 1 is good going, 2 heavy.
        st.bind(1, std::int64_t{going == Going::Good ? 1 : 2}).bind(2, std::int64_t{n});
        st.run();
        set += static_cast<int>(tran.changes());
        st.reset();
    }
    keepRaceSummaries(tran, std::array{meeting.raceTable});
    tx.commit();
    return set;
}

std::string goingSetMessage(Going going) {
    return std::string(going == Going::Good
                           ? "選択された開催の全てのレースを良馬場に設定しました"
                           : "選択された開催の全てのレースを重馬場に設定しました") +
           "\r個別の（レースごと）設定が必要な場合は、予想画面から設定してください。";
}

}  // namespace zelvanor
