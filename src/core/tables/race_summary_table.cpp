/*
 * Keeps per-race summaries of the personas' bet results in tran: one row per race, keyed by
 * meeting table name and race number, beside a table recording which meetings were summarised
 * under which version. readRaceSummaries loads only the rows of meetings recorded with the current
 * kRaceSummaryVersion, sorted by meeting and then race. RaceSummaryWriter prepares its statements
 * once the tables exist, and replace removes a meeting's rows and record before writing new ones.
 * Reading and writing both walk the column order summaryColumns gives, so the loops must follow it
 * exactly.
 */
#include "core/tables/race_summary_table.hpp"

#include <algorithm>
#include <tuple>

#include "core/store/store.hpp"

namespace zelvanor {

namespace {

// Bet stems in the order of the b index of hits and returns.
constexpr std::array<std::string_view, kSummaryBets> kBetColumns = {"Tan", "Fuk", "Wak", "Uma"};

// The columns before the personas' figures, in row order.
constexpr std::array<std::string_view, 11> kRaceColumns = {
    "raceTable", "bango", "date",  "course", "surface",   "weekday",
    "tousuu",    "good",  "kyori", "class",  "selections"};

// Every column name of 予想成績, in order.
std::vector<std::string> summaryColumns() {
    // Persona 0 with "Tan" gives "p1TanHits" then "p1TanAm", so there are 11 + kSummaryPersonas ×
    // kSummaryBets × 2 names in all.
    std::vector<std::string> names(kRaceColumns.begin(), kRaceColumns.end());
    for (std::size_t p = 0; p < kSummaryPersonas; ++p) {
        for (const std::string_view bet : kBetColumns) {
            const std::string stem = "p" + std::to_string(p + 1) + std::string(bet);
            names.push_back(stem + "Hits");
            names.push_back(stem + "Am");
        }
    }
    return names;
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        if (!list.empty()) list += ", ";
        list += quoteIdentifier(name);
    }
    return list;
}

std::string placeholders(std::size_t n) {
    std::string marks;
    // For n = 3 this gives "?1, ?2, ?3": numbered marks, so each bind position is its column's
    // place in summaryColumns.
    for (std::size_t i = 1; i <= n; ++i) marks += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return marks;
}

std::string rowTable() {
    return quoteIdentifier(kRaceSummaryTable);
}

std::string meetingTable() {
    return quoteIdentifier(kSummarisedMeetingsTable);
}

void createTables(Database& tran) {
    const std::vector<std::string> names = summaryColumns();
    // Only raceTable is text; every other column, good included as 0 or 1, is an integer.
    std::string definitions = quoteIdentifier(names[0]) + " TEXT NOT NULL";
    for (std::size_t i = 1; i < names.size(); ++i)
        definitions += ", " + quoteIdentifier(names[i]) + " INTEGER NOT NULL";
    // Ordinary tables, with rowids, as every table here: other programs may read them so.
    tran.exec("CREATE TABLE IF NOT EXISTS " + rowTable() + " (" + definitions +
              ", PRIMARY KEY (raceTable, bango))");
    // One row per meeting, holding the version its rows were made under. IF NOT EXISTS lets
    // prepare run on tables that are already there.
    tran.exec("CREATE TABLE IF NOT EXISTS " + meetingTable() +
              " (raceTable TEXT NOT NULL PRIMARY KEY, version INTEGER NOT NULL)");
}

}  // namespace

StoredRaceSummaries readRaceSummaries(Database& tran) {
    StoredRaceSummaries stored;
    // Reading never creates the tables: when either is missing the result is empty.
    if (!tran.hasTable(kRaceSummaryTable) || !tran.hasTable(kSummarisedMeetingsTable))
        return stored;
    {
        // Meetings recorded under another version are not taken, and their rows are skipped below.
        auto st = tran.prepare("SELECT raceTable FROM " + meetingTable() + " WHERE version = ?1");
        st.bind(1, kRaceSummaryVersion);
        while (st.step()) stored.meetings.insert(st.text(0));
    }
    // One pass over the table in storage order, sorted here: cheaper than walking its key.
    auto st = tran.prepare("SELECT " + quotedList(summaryColumns()) + " FROM " + rowTable());
    const auto integer = [&](int column) { return static_cast<int>(st.int64(column)); };
    std::string raceTable;
    while (st.step()) {
        // The buffer is reused from row to row, and each kept row gets its own copy.
        raceTable.assign(st.textView(0));
        if (!stored.meetings.contains(raceTable)) continue;  // of another version
        RaceSummaryRow& r = stored.rows.emplace_back();
        r.raceTable = raceTable;
        r.bango = integer(1);
        r.date = integer(2);
        r.course = integer(3);
        r.surface = integer(4);
        r.weekday = integer(5);
        r.tousuu = integer(6);
        r.good = st.int64(7) != 0;
        r.kyori = integer(8);
        r.raceClass = integer(9);
        r.selections = integer(10);
        // The figures start after the race columns and go persona by persona, bet by bet, hits
        // before returns, as summaryColumns names them.
        int column = static_cast<int>(kRaceColumns.size());
        for (std::size_t p = 0; p < kSummaryPersonas; ++p) {
            for (std::size_t b = 0; b < kSummaryBets; ++b) {
                r.hits[p][b] = st.int64(column++);
                r.returns[p][b] = st.int64(column++);
            }
        }
    }
    // Rows come in storage order, so they are put in (raceTable, bango) order here.
    std::sort(stored.rows.begin(), stored.rows.end(),
              [](const RaceSummaryRow& a, const RaceSummaryRow& b) {
                  return std::tie(a.raceTable, a.bango) < std::tie(b.raceTable, b.bango);
              });
    return stored;
}

RaceSummaryWriter::RaceSummaryWriter(Database& tran) : tran_(tran) {
    // Statements are prepared only when both tables exist, so a writer that only forgets creates
    // nothing.
    if (tran.hasTable(kRaceSummaryTable) && tran.hasTable(kSummarisedMeetingsTable)) prepare();
}

// The tables must exist before statements on them can be prepared, so they are created first.
void RaceSummaryWriter::prepare() {
    createTables(tran_);
    deleteRows_.emplace(tran_.prepare("DELETE FROM " + rowTable() + " WHERE raceTable = ?1"));
    deleteMeeting_.emplace(
        tran_.prepare("DELETE FROM " + meetingTable() + " WHERE raceTable = ?1"));
    insertRow_.emplace(tran_.prepare("INSERT INTO " + rowTable() + " (" +
                                     quotedList(summaryColumns()) + ") VALUES (" +
                                     placeholders(summaryColumns().size()) + ")"));
    insertMeeting_.emplace(
        tran_.prepare("INSERT INTO " + meetingTable() + " (raceTable, version) VALUES (?1, ?2)"));
}

void RaceSummaryWriter::forget(std::string_view raceTable) {
    // With no prepared statements the tables were absent at construction and nothing has been
    // replaced since.
    if (!deleteRows_) return;  // nothing was ever summarised
    // Both the meeting's rows and its version record are removed.
    for (Statement* st : {&*deleteRows_, &*deleteMeeting_}) {
        StatementReset reset(*st);
        st->bind(1, raceTable);
        st->run();
    }
}

void RaceSummaryWriter::replace(std::string_view raceTable, std::span<const RaceSummaryRow> rows) {
    // The first replace on a store without the tables creates them.
    if (!deleteRows_) prepare();
    // The old rows go first, since the new ones share the primary key (raceTable, bango).
    forget(raceTable);
    Statement& insertRow = *insertRow_;
    for (const RaceSummaryRow& r : rows) {
        StatementReset reset(insertRow);
        insertRow.bind(1, raceTable);
        // Place 1 holds raceTable, places 2 to 11 the race fields, and the figures begin at 12.
        int column = 2;
        for (const int value : {r.bango, r.date, r.course, r.surface, r.weekday, r.tousuu,
                                r.good ? 1 : 0, r.kyori, r.raceClass, r.selections}) {
            insertRow.bind(column++, value);
        }
        for (std::size_t p = 0; p < kSummaryPersonas; ++p) {
            for (std::size_t b = 0; b < kSummaryBets; ++b) {
                insertRow.bind(column++, r.hits[p][b]);
                insertRow.bind(column++, r.returns[p][b]);
            }
        }
        insertRow.run();
    }
    // The meeting is recorded with the current version only after its rows, which makes them
    // visible to readRaceSummaries.
    StatementReset reset(*insertMeeting_);
    insertMeeting_->bind(1, raceTable).bind(2, kRaceSummaryVersion);
    insertMeeting_->run();
}

}  // namespace zelvanor
