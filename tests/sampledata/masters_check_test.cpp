// Checks the jockey and trainer masters that the command-line import builds from generated
// archives against rates worked out here straight from the record bytes, with the offsets
// written out by hand: an independent reading, not the layouts the import uses.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "core/import/archive_import.hpp"
#include "core/import/people_import.hpp"
#include "core/store/store.hpp"
#include "own_connections.hpp"
#include "sampledata/generator.hpp"
#include "temp_folder.hpp"

namespace {

using zelvanor::Database;

// Collects the text of Critical and Exclamation notices, each followed by a newline, and drops
// every other icon, so the test can require that no problem was reported by either import.
class SilentNotifier final : public zelvanor::Notifier {
  public:
    void notify(const std::string& text, const std::string&, Icon icon) override {
        if (icon == Icon::Critical || icon == Icon::Exclamation) problems += text + "\n";
    }
    std::string problems;
};

// Sum of counts `which` (1-based) of the groups at the given offsets: 3-digit fields.
int sumCounts(const std::string& rec, std::initializer_list<int> groups,
              std::initializer_list<int> which) {
    // Each group is a run of 3-digit fields, with count k at offset + 3 * (k - 1). For example,
    // groups {457} and which {1, 2} add the fields at 457–459 and 460–462. A field with no leading
    // digits adds 0 through atoi.
    int sum = 0;
    for (int offset : groups) {
        for (int k : which) sum += std::atoi(rec.substr(offset + 3 * (k - 1), 3).c_str());
    }
    return sum;
}

// Gives a percentage, and 0 when total is 0 so that empty counts never divide by zero; 3 of 12
// gives 25.0.
double rate(int top, int total) {
    return total == 0 ? 0.0 : double(top) / total * 100;
}

// Returns the stored values by key text and then by column name. Column i of the list is read from
// result index i + 1 because index 0 is the key. A repeated key overwrites the earlier row's
// values.
std::map<std::string, std::map<std::string, double>> storedRates(
    const std::filesystem::path& mast, const std::string& table, const std::string& key,
    const std::vector<std::string>& columns) {
    Database db(mast);
    std::string sql = "SELECT " + key;
    for (const auto& c : columns) sql += ", " + c;
    // The table name is quoted because the master tables have non-ASCII names.
    auto st = db.prepare(sql + " FROM " + zelvanor::quoteIdentifier(table));
    std::map<std::string, std::map<std::string, double>> out;
    while (st.step()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            out[st.text(0)][columns[i]] = st.real(static_cast<int>(i + 1));
        }
    }
    return out;
}

// Builds prefix + two-digit number + "ren": "k01ren" … "k09ren", then "k10ren", where the zero pad
// is dropped at 10.
std::vector<std::string> courseColumns(const char* prefix) {
    std::vector<std::string> cols;
    for (int c = 1; c <= 10; ++c)
        cols.push_back(prefix + std::string(c < 10 ? "0" : "") + std::to_string(c) + "ren");
    return cols;
}

// A weekend with seed 7 is written out, and only the jockey and trainer archives are imported.
// Every stored rate is then checked against counts read straight from the generated record
// strings.
TEST(GeneratedMasters, ImportedRatesMatchAnIndependentReadingOfTheFiles) {
    TempFolder out, data;
    const auto sample = zelvanor::sample::generateSample(zelvanor::sample::SampleSize::Weekend, 7);
    zelvanor::sample::writeSample(sample, out.path(), true);
    const zelvanor::AppPaths paths(data.path());
    SilentNotifier notifier;
    ASSERT_TRUE(zelvanor::archiveImport(zelvanor::ArchiveKind::Jockeys, out / "kisi.lzh",
                                        zelvanor::OwnConnections(paths), notifier, {}));
    ASSERT_TRUE(zelvanor::archiveImport(zelvanor::ArchiveKind::Trainers, out / "chok.lzh",
                                        zelvanor::OwnConnections(paths), notifier, {}));
    // Both imports must finish without any Critical or Exclamation notice.
    EXPECT_EQ(notifier.problems, "");

    // Jockeys: 1065-byte records.
    const std::array<int, 10> hCourse = {529, 541, 553, 577, 601, 625, 649, 673, 697, 721};
    // zCourse[c] pairs with hCourse[c]. Each course rate adds the counts of both groups.
    const std::array<int, 10> zCourse = {847, 859, 871, 895, 919, 943, 967, 991, 1015, 1039};
    std::vector<std::string> jockeyCols = {"KSougouRen",    "KShibaSougouRen", "KDertSougouRen",
                                           "KShiba1600Ren", "KShiba2200Ren",   "KShiba2201Ren",
                                           "KDert1600Ren",  "KDert2200Ren",    "KDert2201Ren"};
    const auto kCourses = courseColumns("k");
    jockeyCols.insert(jockeyCols.end(), kCourses.begin(), kCourses.end());
    const auto jockeys = storedRates(paths.mastPath(), "騎手マスタ", "KISCODE", jockeyCols);
    // There is one stored row per 1065-byte record. Rows are keyed by the first 4 bytes, so two
    // records sharing a code would collapse into one row and fail this count.
    ASSERT_EQ(jockeys.size(), sample.kisi.size() / 1065);
    int someRate = 0;
    for (std::size_t r = 0; r < sample.kisi.size() / 1065; ++r) {
        const std::string rec = sample.kisi.substr(r * 1065, 1065);
        // at() throws when a record's code has no stored row, which fails the test.
        const auto& got = jockeys.at(rec.substr(0, 4));
        // The six groups are three starting at 457 and three starting at 775. The overall rate
        // takes counts 1, 2, 5 and 6 over all eight. The Shiba rate takes 1–2 over 1–4, and the
        // Dert rate takes 5–6 over 5–8.
        const auto six = {457, 481, 505, 775, 799, 823};
        std::map<std::string, double> want = {
            {"KSougouRen", rate(sumCounts(rec, six, {1, 2, 5, 6}),
                                sumCounts(rec, six, {1, 2, 3, 4, 5, 6, 7, 8}))},
            {"KShibaSougouRen",
             rate(sumCounts(rec, six, {1, 2}), sumCounts(rec, six, {1, 2, 3, 4}))},
            {"KDertSougouRen",
             rate(sumCounts(rec, six, {5, 6}), sumCounts(rec, six, {5, 6, 7, 8}))},
        };
        // Band b adds one group from each set of three: for example, 481 with 799 for the second
        // band.
        const std::array<std::pair<int, int>, 3> bands = {{{457, 775}, {481, 799}, {505, 823}}};
        const char* bandNames[] = {"1600", "2200", "2201"};
        for (int b = 0; b < 3; ++b) {
            const auto pair = {bands[b].first, bands[b].second};
            want[std::string("KShiba") + bandNames[b] + "Ren"] =
                rate(sumCounts(rec, pair, {1, 2}), sumCounts(rec, pair, {1, 2, 3, 4}));
            want[std::string("KDert") + bandNames[b] + "Ren"] =
                rate(sumCounts(rec, pair, {5, 6}), sumCounts(rec, pair, {5, 6, 7, 8}));
        }
        // Each course rate adds counts 1–2 over 1–4 across the pair hCourse[c] and zCourse[c].
        for (int c = 0; c < 10; ++c) {
            const auto pair = {hCourse[c], zCourse[c]};
            want[kCourses[c]] =
                rate(sumCounts(rec, pair, {1, 2}), sumCounts(rec, pair, {1, 2, 3, 4}));
        }
        for (const auto& [column, value] : want) {
            // The tolerance allows for the store and this code reaching the same ratio by
            // different floating-point steps. The message names the jockey code and the column.
            EXPECT_NEAR(got.at(column), value, 1e-9) << rec.substr(0, 4) << " " << column;
            // Counts the nonzero expected rates over every jockey and column.
            if (value > 0) ++someRate;
        }
    }
    // Without this, records whose counts were all zero would pass trivially, since 0 == 0
    // everywhere.
    EXPECT_GT(someRate, 100);  // the generated counts are not all zero

    // Trainers: 811-byte records; the overall rate is taken over the twenty course groups.
    const std::array<int, 10> hc = {347, 359, 371, 395, 419, 443, 467, 491, 515, 539};
    // These are trainer offsets in the same pairing as hCourse and zCourse, now within 811-byte
    // records.
    const std::array<int, 10> zc = {593, 605, 617, 641, 665, 689, 713, 737, 761, 785};
    std::vector<std::string> trainerCols = {"CSougouRen"};
    const auto cCourses = courseColumns("c");
    trainerCols.insert(trainerCols.end(), cCourses.begin(), cCourses.end());
    const auto trainers = storedRates(paths.mastPath(), "調教師マスタ", "chocode", trainerCols);
    ASSERT_EQ(trainers.size(), sample.chok.size() / 811);
    for (std::size_t r = 0; r < sample.chok.size() / 811; ++r) {
        const std::string rec = sample.chok.substr(r * 811, 811);
        const auto& got = trainers.at(rec.substr(0, 4));
        // The overall rate is the ratio of the summed counts, not the mean of the course rates.
        // For example, 1 of 2 and 0 of 8 give 10%, not 25%.
        int top = 0, total = 0;
        for (int c = 0; c < 10; ++c) {
            const auto pair = {hc[c], zc[c]};
            const int t = sumCounts(rec, pair, {1, 2});
            const int n = sumCounts(rec, pair, {1, 2, 3, 4});
            top += t;
            total += n;
            // Each of the ten course columns is checked as it is summed. The message names the
            // trainer code and the course index.
            EXPECT_NEAR(got.at(cCourses[c]), rate(t, n), 1e-9) << rec.substr(0, 4) << " " << c;
        }
        // This checks the trainer's overall rate against top and total summed over all ten course
        // pairs.
        EXPECT_NEAR(got.at("CSougouRen"), rate(top, total), 1e-9) << rec.substr(0, 4);
    }
}

}  // namespace
