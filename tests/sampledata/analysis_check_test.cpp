// Imports a generated weekend with its results and checks the analysis against the verification
// run (every race selection, course subsets, each course on its own) and its groups against a
// count made here from the stored race rows with queries of its own.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/store/store.hpp"
#include "core/views/analysis.hpp"
#include "core/views/verification.hpp"
#include "imported_weekend.hpp"
#include "temp_folder.hpp"

namespace {

using namespace zelvanor;

// Shares one imported weekend and the analysis table read from it across all the tests of the
// suite. The members are static because gtest's suite hooks are static functions.
class AnalysisCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        files_ = new TempFolder;
        data_ = new TempFolder;
        const AppPaths paths(data_->path());
        // importWeekend returns its problems as text; an empty string means it reported none.
        const std::string problems = sample::importWeekend(files_->path(), paths);
        ASSERT_EQ(problems, "");
        Database tran(paths.tranPath());
        // Read once; each test compares this table with verification runs made afresh on the same
        // store.
        table_ = new AnalysisTable(readAnalysisTable(tran));
    }
    static void TearDownTestSuite() {
        delete table_;
        delete files_;
        delete data_;
    }

    // Opens its own connection on each call, so every verification reads the stored rows directly.
    static Verification verify(const VerificationConditions& conditions) {
        Database tran(AppPaths(data_->path()).tranPath());
        return runVerification(tran, "User", conditions);
    }

    // The group's figures are the verification's totals, cell by cell, and its rates rounded as
    // the verification rounds them are the verification's cells.
    static void expectSame(const AnalysisGroup& group, const Verification& v) {
        EXPECT_EQ(group.races, v.totals.races);
        for (std::size_t p = 0; p < kPersonaCount; ++p) {
            for (std::size_t b = 0; b < kBetTypes; ++b) {
                SCOPED_TRACE("persona " + std::to_string(p) + " bet " + std::to_string(b));
                const BetFigures& f = group.figures[p][b];
                EXPECT_EQ(f.hits, v.totals.hits[p][b]);
                EXPECT_EQ(f.returns, v.totals.returns[p][b]);
                // The stake is the bet type's per-race stake times the race count, widened to 64
                // bits before the multiplication; with 10 races it is 10 × kStakes[b].
                EXPECT_EQ(f.stake, std::int64_t{kStakes[b]} * v.totals.races);
                // With no race the rates are not compared; only the counts, returns and stake
                // above are checked.
                if (v.totals.races == 0) continue;
                EXPECT_EQ(rateText(f.hitRate), v.hitRates[p][b]);
                EXPECT_EQ(rateText(f.returnRate), v.returnRates[p][b]);
            }
        }
    }

    static TempFolder* files_;
    static TempFolder* data_;
    static AnalysisTable* table_;
};

TempFolder* AnalysisCheck::files_ = nullptr;
TempFolder* AnalysisCheck::data_ = nullptr;
AnalysisTable* AnalysisCheck::table_ = nullptr;

TEST_F(AnalysisCheck, TotalsAndEachCourseAreTheVerifications) {
    // Course subsets: all ten, one course, two, three, and none, each paired with every one of the
    // ten selections.
    const std::vector<std::vector<int>> subsets = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {5}, {4, 8}, {1, 2, 3}, {}};
    for (const auto& subset : subsets) {
        for (int selection = 0; selection < 10; ++selection) {
            SCOPED_TRACE("courses " + std::to_string(subset.size()) + " selection " +
                         std::to_string(selection));
            VerificationConditions conditions;
            // Cleared first, so that only the courses of the subset are ticked.
            conditions.courses = {};
            for (int code : subset) conditions.courses[static_cast<std::size_t>(code - 1)] = true;
            conditions.selection = selection;
            // Races 1, 4, 11 and 12 are chosen whenever the selection is by race number.
            if (selection == kRaceNumberSelection)
                conditions.raceNumbers = {true,  false, false, true,  false, false,
                                          false, false, false, false, true,  true};
            AnalysisFilter filter;
            filter.conditions = conditions;
            const Breakdown byCourse = breakDown(*table_, AnalysisDimension::Course, filter);
            expectSame(byCourse.total, verify(conditions));

            // Each course's group is what the verification of that course alone counts.
            for (const AnalysisGroup& group : byCourse.groups) {
                SCOPED_TRACE("course " + group.key);
                VerificationConditions one = conditions;
                one.courses = {};
                // The group key is the course code as text; for example "05" gives index 4.
                one.courses[std::stoul(group.key) - 1] = true;
                expectSame(group, verify(one));
            }
            // Every dimension splits the same races.
            for (int d = 0; d < kAnalysisDimensions; ++d) {
                const Breakdown b = breakDown(*table_, static_cast<AnalysisDimension>(d), filter);
                int races = 0;
                for (const AnalysisGroup& g : b.groups) races += g.races;
                EXPECT_EQ(races, byCourse.total.races) << kAnalysisDimensionNames[d];
                // One cell of the totals is spot-checked across dimensions: its returns must not
                // depend on the dimension the races are split by.
                EXPECT_EQ(b.total.figures[2][3].returns, byCourse.total.figures[2][3].returns);
            }
        }
    }
    // The weekend has races of several courses, so the comparison has groups to compare.
    EXPECT_GE(breakDown(*table_, AnalysisDimension::Course, {}).groups.size(), 3u);
}

TEST_F(AnalysisCheck, GroupCountsAreThoseOfTheStoredRaceRows) {
    // Counted here: every race row with a bracket quinella payout, by the text of its columns.
    std::map<std::string, std::map<std::string, int>> want;
    Database tran(AppPaths(data_->path()).tranPath());
    std::vector<std::string> tables;
    // Every table whose name begins with D is a race table.
    auto list = tran.prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name LIKE 'D%' ORDER BY name");
    while (list.step()) tables.push_back(list.text(0));
    for (const std::string& table : tables) {
        auto rows = tran.prepare(
            "SELECT CAST(kyori AS INTEGER), track, RyoOmo, CAST(tousuu AS INTEGER), bango "
            "FROM \"" +
            table + "\" WHERE KekkaWakAm > 0 AND bango BETWEEN 1 AND 12");
        while (rows.step()) {
            const long kyori = rows.int64(0);
            const int track = std::stoi(rows.text(1));
            const long field = rows.int64(3);
            // For example kyori 1400 falls in "-1400", while 1401 falls in "1401-1800".
            want["distance"][kyori <= 1400   ? "-1400"
                             : kyori <= 1800 ? "1401-1800"
                             : kyori <= 2200 ? "1801-2200"
                                             : "2201-"]++;
            // Track codes of 51 and above count as jump, codes from 23 to 50 as dirt, and lower
            // codes as turf; for example 24 gives "dirt".
            want["surface"][track >= 51 ? "jump" : track >= 23 ? "dirt" : "turf"]++;
            // An RyoOmo of 1 counts as good; any other value counts as heavy.
            want["going"][rows.int64(2) == 1 ? "good" : "heavy"]++;
            want["field"][field <= 8    ? "-8"
                          : field <= 12 ? "9-12"
                          : field <= 16 ? "13-16"
                                        : "17-18"]++;
            want["race"][std::to_string(rows.int64(4))]++;
            // D + course + yymmdd; the generated seasons are of 19xx.
            want["date"]
                ["19" + table.substr(3, 2) + "-" + table.substr(5, 2) + "-" + table.substr(7, 2)]++;
            want["course"][table.substr(1, 2)]++;
        }
    }
    ASSERT_FALSE(want.empty());
    for (const auto& [name, counts] : want) {
        SCOPED_TRACE(name);
        // A name that no dimension carries fails the test at this point.
        const auto dimension = analysisDimensionNamed(name);
        ASSERT_TRUE(dimension);
        std::map<std::string, int> got;
        for (const AnalysisGroup& g : breakDown(*table_, *dimension, {}).groups)
            got[g.key] = g.races;
        // Comparing whole maps fails on a missing group, an extra group or a different count.
        EXPECT_EQ(got, counts);
    }
}

TEST_F(AnalysisCheck, TheDayCurveEndsOnTheTotals) {
    // Groups by day with no filter; at least two days are needed for a curve.
    const Breakdown byDay = breakDown(*table_, AnalysisDimension::Date, {});
    ASSERT_GE(byDay.groups.size(), 2u);
    // Strictly increasing keys show that the days are sorted and none repeats.
    for (std::size_t i = 1; i < byDay.groups.size(); ++i)
        EXPECT_LT(byDay.groups[i - 1].key, byDay.groups[i].key);
    for (int bet = 0; bet < kBetTypes; ++bet) {
        const auto balance = runningBalance(byDay, static_cast<BetType>(bet));
        for (std::size_t p = 0; p < kPersonaCount; ++p) {
            const BetFigures& total = byDay.total.figures[p][static_cast<std::size_t>(bet)];
            ASSERT_EQ(balance[p].size(), byDay.groups.size());
            // The balance accumulates day by day, so its last value must equal the whole weekend's
            // returns minus its stake.
            EXPECT_EQ(balance[p].back(), total.returns - total.stake);
        }
    }
}

}  // namespace
