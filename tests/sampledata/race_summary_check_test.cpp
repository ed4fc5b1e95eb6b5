// The race summary the analysis reads is never stale: after every kind of write to the meetings
// (imports, recomputation, result entry, going, deletion, a write rolled back) it holds every
// stored meeting and equals the analysis worked out from the meetings' own tables. A database
// without it, or with another version's rows, is read from the meetings.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/import/horse_import.hpp"
#include "core/store/store.hpp"
#include "core/tables/constants_table.hpp"
#include "core/tables/race_row.hpp"
#include "core/tables/race_summary_table.hpp"
#include "core/tables/race_tables.hpp"
#include "core/views/analysis.hpp"
#include "core/views/meeting_entries.hpp"
#include "core/views/meetings.hpp"
#include "core/views/race_card.hpp"
#include "core/views/race_result.hpp"
#include "core/views/recompute.hpp"
#include "imported_weekend.hpp"
#include "temp_folder.hpp"

namespace {

using namespace zelvanor;

std::set<std::string> storedRaceTables(Database& tran) {
    std::set<std::string> names;
    for (const std::string& name : tran.userTables()) {
        if (isRaceTableName(name)) names.insert(name);
    }
    return names;
}

std::vector<Meeting> allMeetings(Database& tran) {
    std::vector<Meeting> all;
    for (const auto& course : meetingsByCourse(tran))
        all.insert(all.end(), course.begin(), course.end());
    return all;
}

// The meeting and race of the first race in the table whose first persona's win ticket paid.
std::pair<Meeting, int> firstPayingRace(Database& tran, const AnalysisTable& table) {
    for (const AnalysedRace& r : table.races) {
        if (r.outcome.returns[0][0] == 0) continue;
        for (const Meeting& m : allMeetings(tran)) {
            if (std::stoi(m.course) == r.course && meetingDateOrder(m.date) == r.date)
                return {m, r.raceNumber};
        }
    }
    ADD_FAILURE() << "no race paid the first persona's win ticket";
    return {};
}

class RaceSummaryCheck : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(sample::importWeekend(files.path(), paths), ""); }

    // Every stored meeting is summarised, and what the analysis reads through the summary is
    // what it reads from the meetings themselves.
    void expectInStep(const std::string& after) {
        SCOPED_TRACE(after);
        Database tran(paths.tranPath());
        EXPECT_EQ(readRaceSummaries(tran).meetings.size(), storedRaceTables(tran).size());
        for (const std::string& name : storedRaceTables(tran))
            EXPECT_TRUE(readRaceSummaries(tran).meetings.contains(name)) << name;
        const AnalysisTable fromMeetings = readAnalysisTableFromMeetings(tran);
        EXPECT_TRUE(readAnalysisTable(tran).races == fromMeetings.races);
        EXPECT_FALSE(fromMeetings.races.empty());
    }

    AnalysisTable fromMeetings() {
        Database tran(paths.tranPath());
        return readAnalysisTableFromMeetings(tran);
    }

    TempFolder files, data;
    AppPaths paths{data.path()};
};

TEST_F(RaceSummaryCheck, EveryKindOfWriteKeepsItInStep) {
    expectInStep("the weekend imported");

    struct Write {
        const char* what;
        std::function<void(Database& mast, Database& tran)> apply;
        bool changesTheAnalysis;  // so that a summary left as it was would be caught
    };
    const auto importAgain = [&](ArchiveKind kind, std::string_view archive) {
        struct Quiet final : Notifier {
            void notify(const std::string&, const std::string&, Icon) override {}
        } quiet;
        ASSERT_TRUE(archiveImport(kind, files.path() / std::string(archive), OwnConnections(paths),
                                  quiet, {}));
    };
    const Write writes[] = {
        {"race cards imported again",
         [&](Database&, Database&) {
             importAgain(ArchiveKind::Horses, sample::kHorsesAndCardsArchive);
         },
         false},
        {"results imported again",
         [&](Database&, Database&) { importAgain(ArchiveKind::Results, sample::kResultsArchive); },
         false},
        {"weights changed and every meeting recomputed",
         [](Database& mast, Database& tran) {
             writeWeightsAndName(mast, {9, 0, 0, 0, 0, 0, 9}, "User");
             recomputeMeetings(mast, tran, allMeetings(tran), ProgressFn{});
         },
         true},
        {"a win payout entered",
         [](Database&, Database& tran) {
             const auto [meeting, race] = firstPayingRace(tran, readAnalysisTable(tran));
             const RaceRow row = *readRaceRow(tran, meeting.raceTable, race, kResultsPart);
             RaceResultEntry entry;
             entry.placed = {row.results.placed[0], row.results.placed[1], row.results.placed[2]};
             entry.bracketPair = row.results.bracketPair;
             entry.quinellaPair = row.results.quinellaPair;
             for (std::size_t i = 0; i < entry.payouts.size(); ++i)
                 entry.payouts[i] = row.results.payouts[i];
             entry.payouts[0] += 10;
             ASSERT_TRUE(storeRaceResult(tran, meeting, race, entry));
         },
         true},
        {"a horse copied from the master into entries that lacked it",
         [&](Database&, Database& tran) {
             // The third of the first paying race loses its entries row (as another program
             // might delete it), then the copy brings it back without the engine's values.
             const auto [meeting, race] = firstPayingRace(tran, readAnalysisTable(tran));
             const RaceRow row =
                 *readRaceRow(tran, meeting.raceTable, race, kResultsPart | kEntriesPart);
             const std::string code =
                 raceUmacodes(row)[static_cast<std::size_t>(row.results.placed[2] - 1)];
             ASSERT_FALSE(code.empty());
             auto remove = tran.prepare("DELETE FROM " + quoteIdentifier(meeting.entriesTable) +
                                        " WHERE umacode = ?1");
             remove.bind(1, code).run();
             ASSERT_EQ(tran.changes(), 1);
             ASSERT_TRUE(copyHorseToEntries(OwnConnections(paths), meeting.entriesTable, code));
         },
         true},
        {"one race set heavy",
         [](Database&, Database& tran) {
             const Meeting m = allMeetings(tran).front();
             ASSERT_TRUE(storeRaceGoing(tran, m, 11, false));
         },
         true},
        {"a meeting set heavy",
         [](Database&, Database& tran) {
             setMeetingGoing(tran, allMeetings(tran).back(), Going::Heavy);
         },
         true},
        {"a meeting deleted",
         [](Database&, Database& tran) { ASSERT_TRUE(deleteMeeting(tran, allMeetings(tran)[1])); },
         true},
        {"a going written and rolled back",
         [](Database&, Database& tran) {
             Transaction tx(tran);
             setMeetingGoing(tran, allMeetings(tran).front(), Going::Heavy);
         },
         false},
    };
    for (const Write& w : writes) {
        const AnalysisTable before = fromMeetings();
        {
            Database mast(paths.mastPath());
            Database tran(paths.tranPath());
            w.apply(mast, tran);
        }
        if (w.changesTheAnalysis) EXPECT_FALSE(fromMeetings().races == before.races) << w.what;
        expectInStep(std::string("after: ") + w.what);
    }
}

TEST_F(RaceSummaryCheck, MeetingsItDoesNotHoldAreReadFromTheirTables) {
    Database tran(paths.tranPath());
    const AnalysisTable want = readAnalysisTableFromMeetings(tran);
    const auto read = [&] { return readAnalysisTable(tran).races; };

    // A row that disagrees is read as it stands: the comparison above can fail.
    tran.exec(
        "UPDATE " + quoteIdentifier(kRaceSummaryTable) +
        " SET p1TanAm = p1TanAm + 1 WHERE (raceTable, bango) = (SELECT raceTable, bango FROM " +
        quoteIdentifier(kRaceSummaryTable) + " LIMIT 1)");
    EXPECT_FALSE(read() == want.races);

    // Rows of another version are passed over, whatever they hold.
    tran.exec("UPDATE " + quoteIdentifier(kSummarisedMeetingsTable) + " SET version = 0");
    EXPECT_TRUE(readRaceSummaries(tran).meetings.empty());
    EXPECT_TRUE(read() == want.races);

    // A database from before the summary.
    tran.exec("DROP TABLE " + quoteIdentifier(kRaceSummaryTable));
    tran.exec("DROP TABLE " + quoteIdentifier(kSummarisedMeetingsTable));
    EXPECT_TRUE(read() == want.races);

    // Summarising some of its meetings leaves the others to be read: the two merge in order.
    const std::set<std::string> stored = storedRaceTables(tran);
    const std::vector<std::string> tables(stored.begin(), stored.end());
    ASSERT_GE(tables.size(), 3u);
    keepRaceSummaries(tran, std::vector<std::string>{tables[0], tables[2]});
    EXPECT_EQ(readRaceSummaries(tran).meetings.size(), 2u);
    EXPECT_TRUE(read() == want.races);
}

TEST_F(RaceSummaryCheck, AMeetingThatCannotBeJudgedLosesItsSummaryNotTheWrite) {
    Database tran(paths.tranPath());
    const Meeting odd = allMeetings(tran).front();
    // Another program's entries table, without the columns the judgement reads.
    tran.exec("DROP TABLE " + quoteIdentifier(odd.entriesTable));
    tran.exec("CREATE TABLE " + quoteIdentifier(odd.entriesTable) + " (umacode TEXT)");

    ASSERT_TRUE(storeRaceGoing(tran, odd, 11, false));
    EXPECT_EQ(readRaceRow(tran, odd.raceTable, 11, kRaceConditionsPart)->ryoOmo, 2);
    const StoredRaceSummaries stored = readRaceSummaries(tran);
    EXPECT_FALSE(stored.meetings.contains(odd.raceTable));
    EXPECT_EQ(stored.meetings.size(), storedRaceTables(tran).size() - 1);
    // The analysis reads that meeting itself, and fails there as the verification does.
    EXPECT_THROW(readAnalysisTable(tran), StoreError);
}

}  // namespace
