// Consecutive seasons: years follow each other across 1999 → 2000, the horses carry on with
// their earlier runs in their histories, and the importers take the seasons one after another.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/import/archive_import.hpp"
#include "core/records/cp932.hpp"
#include "core/records/layout_den1.hpp"
#include "core/records/layout_sei1.hpp"
#include "core/records/layout_umaj.hpp"
#include "core/records/layouts.hpp"
#include "core/records/numeric.hpp"
#include "core/store/store.hpp"
#include "own_connections.hpp"
#include "record_reading.hpp"
#include "sampledata/generator.hpp"
#include "table_exists.hpp"
#include "temp_folder.hpp"

namespace zelvanor::sample {
namespace {

// Checks that generated seasons follow on from one another. Three weekend seasons from seed 5 are
// made once per suite and shared read-only by every test. The first test matches season one
// against the single-season generator, then checks years, two-digit year fields and runner ages
// across the century turn. The second matches each carried horse's newest history entry against
// its last result the season before. The third writes each season to its own folder and imports
// them in turn into one database. seasons keeps every SampleData the generator's callback hands
// over, in the order given.
std::vector<SampleData> seasons(SampleSize size, int count, std::uint32_t seed) {
    std::vector<SampleData> out;
    generateSeasons(size, count, seed, [&](const SampleData& data) { out.push_back(data); });
    return out;
}

// Horse code → its horse record.
std::map<std::string, std::string_view> horsesOf(const SampleData& data) {
    // A code that repeats keeps its first record, because emplace does not overwrite an existing
    // key.
    std::map<std::string, std::string_view> out;
    for (std::string_view r : recordsOf(data.umaj, kUmajLayout)) {
        out.emplace(text(r, kUmajLayout.field("umacode")), r);
    }
    return out;
}

class SeasonsTest : public ::testing::Test {
  protected:
    // All three tests read the same seasons, so generating them once saves repeating the slowest
    // step; TearDownTestSuite deletes the raw pointer again.
    static void SetUpTestSuite() {
        weekends_ = new std::vector<SampleData>(seasons(SampleSize::Weekend, 3, 5));
    }
    static void TearDownTestSuite() {
        delete weekends_;
        weekends_ = nullptr;
    }
    static const std::vector<SampleData>& weekends() { return *weekends_; }

  private:
    static std::vector<SampleData>* weekends_;
};
std::vector<SampleData>* SeasonsTest::weekends_ = nullptr;

TEST_F(SeasonsTest, YearsFollowEachOtherAndTheFirstIsTheSingleSeason) {
    ASSERT_EQ(weekends().size(), 3u);
    const SampleData single = generateSample(SampleSize::Weekend, 5);
    // With the same size and seed, season one must match the single-season generator byte for
    // byte, field by field.
    EXPECT_EQ(weekends()[0].umaj, single.umaj);
    EXPECT_EQ(weekends()[0].den1, single.den1);
    EXPECT_EQ(weekends()[0].sei1, single.sei1);
    EXPECT_EQ(weekends()[0].kisi, single.kisi);

    for (int s = 0; s < 3; ++s) {
        const SampleData& season = weekends()[static_cast<std::size_t>(s)];
        const int year = kFirstSeason + s;
        EXPECT_EQ(season.year, year);
        EXPECT_EQ(season.firstRaceDay.substr(0, 5), std::to_string(year) + "-");
        EXPECT_EQ(season.races, 72);
        // Card and result files store the year in two digits, so 2000 must read as 0 here.
        for (std::string_view card : recordsOf(season.den1, kDen1Layout)) {
            ASSERT_EQ(value(card, kDen1Layout.field("year")), year % 100);
        }
        for (std::string_view result : recordsOf(season.sei1, kSei1Layout)) {
            ASSERT_EQ(value(result, kSei1Layout.field("year")), year % 100);
        }
        // Every runner is of racing age, counted modulo 100 across 1999 → 2000.
        const auto horses = horsesOf(season);
        for (std::string_view card : recordsOf(season.den1, kDen1Layout)) {
            const int runners = static_cast<int>(value(card, kDen1Layout.field("tousuu")));
            for (int k = 1; k <= runners; ++k) {
                const std::string code = text(card, den1RunnerSubField(k, "umacode"));
                const auto birth = numericValue(text(horses.at(code), kUmajLayout.field("seinen")));
                // Ages wrap at 100: in 2000 a horse whose seinen gives 97 is (0 - 97 + 100) % 100
                // = 3, where plain subtraction would give -97.
                const auto age = (year % 100 - birth / 10000 + 100) % 100;
                ASSERT_GE(age, 2) << code;
                ASSERT_LE(age, 10) << code;
            }
        }
    }
    // The same seed gives the same later seasons.
    EXPECT_EQ(seasons(SampleSize::Meeting, 2, 3)[1].umaj,
              seasons(SampleSize::Meeting, 2, 3)[1].umaj);
}

TEST_F(SeasonsTest, HorsesOfASeasonRunOnWithItsRunsInTheirHistories) {
    for (int s = 1; s < 3; ++s) {
        const SampleData& before = weekends()[static_cast<std::size_t>(s - 1)];
        const SampleData& now = weekends()[static_cast<std::size_t>(s)];
        const int yearBefore = before.year % 100;
        // Where each horse finished in the season before: its last run of that season.
        std::map<std::string, std::pair<std::int64_t, std::int64_t>> finished;  // day, position
        for (std::string_view result : recordsOf(before.sei1, kSei1Layout)) {
            const auto day = value(result, kSei1Layout.field("month")) * 100 +
                             value(result, kSei1Layout.field("day"));
            const int runners = static_cast<int>(value(result, kSei1Layout.field("tousuu")));
            for (int k = 1; k <= runners; ++k) {
                const std::string code = text(result, sei1RunnerSubField(k, "umacode"));
                const auto position = value(result, sei1RunnerSubField(k, "position"));
                auto& last = finished[code];
                // A new entry starts at (0, 0), so a horse's first run is always taken; >= lets a
                // later record on the same day replace it.
                if (day >= last.first) last = {day, position};
            }
        }
        const auto horsesBefore = horsesOf(before);
        int carried = 0;
        int youngsters = 0;
        for (const auto& [code, record] : horsesOf(now)) {
            const auto it = horsesBefore.find(code);
            if (it == horsesBefore.end()) {
                const auto birth = numericValue(text(record, kUmajLayout.field("seinen")));
                // A horse missing from the season before counts as a youngster only if it was born
                // two years earlier: season 2001 looks for (2001 - 2) % 100 = 99.
                if (birth / 10000 == (now.year - 2) % 100) ++youngsters;
                continue;
            }
            ++carried;
            EXPECT_EQ(text(record, kUmajLayout.field("seinen")),
                      text(it->second, kUmajLayout.field("seinen")));
            EXPECT_EQ(text(record, kUmajLayout.field("bamei")),
                      text(it->second, kUmajLayout.field("bamei")));
            // Its newest history entry is its last run of the season before, as the results
            // file of that season has it.
            const auto ran = finished.find(code);
            ASSERT_NE(ran, finished.end()) << code;
            const auto entry = [&](std::string_view name) {
                // Slot 1 of the history is the newest run; slot 2 is expected to hold what slot 1
                // held a season earlier.
                return value(record, umajHistoryField(1, name));
            };
            EXPECT_EQ(entry("year"), yearBefore) << code;
            EXPECT_EQ(entry("month") * 100 + entry("day"), ran->second.first) << code;
            EXPECT_EQ(entry("position"), ran->second.second) << code;
            // The older history moves down a place.
            EXPECT_EQ(text(record, umajHistoryField(2, "raceName")),
                      text(it->second, umajHistoryField(1, "raceName")))
                << code;
        }
        // These floors require most of the field to carry over while enough fresh two-year-olds
        // still join each season.
        EXPECT_GT(carried, 200) << now.year;
        EXPECT_GT(youngsters, 50) << now.year;
    }
}

TEST_F(SeasonsTest, TheImportsTakeTheSeasonsOneAfterAnother) {
    TempFolder out, data;
    const AppPaths paths(data.path());
    class Problems final : public Notifier {
      public:
        // Only Critical and Exclamation notices are kept, so problems.all stays empty unless an
        // import complained.
        void notify(const std::string& text, const std::string&, Icon icon) override {
            if (icon == Icon::Critical || icon == Icon::Exclamation) all += text + "\n";
        }
        std::string all;
    } problems;
    // Every season runs these four archives in this fixed order against the same database, the
    // later seasons on top of the earlier ones.
    const std::pair<ArchiveKind, std::string_view> order[] = {
        {ArchiveKind::Jockeys, kJockeysArchive},
        {ArchiveKind::Trainers, kTrainersArchive},
        {ArchiveKind::Horses, kHorsesAndCardsArchive},
        {ArchiveKind::Results, kResultsArchive},
    };
    std::vector<std::string> meetings;
    for (const SampleData& season : weekends()) {
        const auto folder = seasonFolder(out.path(), season.year);
        // seasonFolder gives each year its own folder, so one season's files never overwrite
        // another's.
        writeSample(season, folder, true);
        for (const auto& [kind, archive] : order) {
            const ImportRun run = archiveImport(kind, folder / std::string(archive),
                                                OwnConnections(paths), problems, {});
            ASSERT_TRUE(run) << season.year << " " << archive << "\n" << problems.all;
            for (const FileReport& file : run.report.files) {
                EXPECT_EQ(file.refused, 0u) << season.year << " " << file.file;
                // No record may be refused or dropped: each file must store exactly as many
                // records as it read.
                EXPECT_EQ(file.stored, file.read) << season.year << " " << file.file;
            }
        }
        const std::string_view card = recordsOf(season.den1, kDen1Layout).front();
        char name[16];
        // The expected meeting table is D, the course, then two-digit year, month and day of the
        // season's first card; course 05 on 8 January 2000 gives D05000108.
        std::snprintf(name, sizeof name, "D%s%02d%02d%02d",
                      text(card, kDen1Layout.field("basho")).c_str(),
                      static_cast<int>(value(card, kDen1Layout.field("year"))),
                      static_cast<int>(value(card, kDen1Layout.field("month"))),
                      static_cast<int>(value(card, kDen1Layout.field("day"))));
        meetings.push_back(name);
    }
    EXPECT_EQ(problems.all, "");
    ASSERT_EQ(meetings.size(), 3u);
    // Characters 3 and 4 hold the year, so the third season's meeting must read 00, the year after
    // the century turn.
    EXPECT_EQ(meetings[2].substr(3, 2), "00");
    for (const std::string& meeting : meetings) {
        EXPECT_TRUE(tableExists(paths.tranPath(), meeting)) << meeting;
    }
}

}  // namespace
}  // namespace zelvanor::sample
