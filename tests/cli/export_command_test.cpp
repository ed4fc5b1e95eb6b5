// zelvanor-cli export: the CSV agrees with card --json and payback --json, goes through a
// temporary file, and refuses what it cannot write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/records/cp932.hpp"
#include "core/store/store.hpp"
#include "csv_reader.hpp"
#include "shell_run.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using csv_reading::parseCsv;
using csv_reading::Rows;
using nlohmann::json;

// Reads the whole file in binary, so a BOM, CRLF endings and CP932 bytes come back exactly as
// written; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The cells of a row by the header's names.
struct Table {
    // Row 0 is the header; data rows start at index 1.
    Rows rows;
    // Searches the header row from the left and returns the first match; a missing heading records
    // a non-fatal failure and falls back to column 0 so the test goes on, while an empty table
    // throws from rows.at(0).
    std::size_t column(const std::string& heading) const {
        for (std::size_t i = 0; i < rows.at(0).size(); ++i) {
            if (rows[0][i] == heading) return i;
        }
        ADD_FAILURE() << "no column " << heading;
        return 0;
    }
    // Both indexes go through at(), so a row past the end or a short row throws std::out_of_range
    // instead of reading out of bounds.
    const std::string& at(std::size_t row, const std::string& heading) const {
        return rows.at(row).at(column(heading));
    }
};

// The first three bytes must be the UTF-8 byte order mark; they are cut off before parsing even
// when the check fails, so a CSV without the mark also loses the first three characters of its
// header.
Table utf8Table(const std::string& csv) {
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    return {parseCsv(std::string_view(csv).substr(3))};
}

// One generated meeting with its results, imported once for every test.
class ExportCommand : public ::testing::Test {
  protected:
    // Imports the generated sample once for the whole suite into a heap folder that outlives each
    // test; the meeting under test is the first one meetings --json lists, and TearDownTestSuite
    // deletes the folder.
    static void SetUpTestSuite() {
        folder = new TempFolder;
        const Outcome imported =
            importGeneratedSample((folder->path() / "data").string(), "meeting");
        // importGeneratedSample merges stderr into out, so the message shows everything the import
        // printed.
        ASSERT_EQ(imported.status, 0) << imported.out;
        meeting = json::parse(runCli(dataOf(folder->path() / "data") + " meetings --json").out)
                      .at(0)
                      .at("meeting");
    }
    static void TearDownTestSuite() { delete folder; }

    // Takes any folder so a test can point the CLI at a copied data folder instead of the shared
    // one.
    static std::string dataOf(const fs::path& data) { return "--data " + data.string(); }
    static fs::path data() { return folder->path() / "data"; }
    // Keeps stderr apart, so out holds nothing but the command's own output, here the CSV.
    static Outcome cli(const std::string& args) {
        return runCli(dataOf(data()) + " " + args, true);
    }

    static TempFolder* folder;
    static std::string meeting;
    // A fresh folder per test for --out targets; tests count its entries, so nothing else may be
    // written there.
    TempFolder out;
};

TempFolder* ExportCommand::folder = nullptr;
std::string ExportCommand::meeting;

// The CSV must list the card's runners race by race in the same order card --json gives them, one
// row each.
TEST_F(ExportCommand, CardRowsAreWhatCardJsonShows) {
    const Outcome csv = cli("export cards");
    ASSERT_EQ(csv.status, 0) << csv.err;
    const Table t = utf8Table(csv.out);
    const Outcome card = cli("card " + meeting + " --json");
    ASSERT_EQ(card.status, 0) << card.err;
    const json races = json::parse(card.out);

    std::size_t row = 1;
    for (const json& race : races) {
        for (const json& runner : race.at("runners")) {
            // Stops before t.at would throw when the CSV has fewer rows than the card has runners.
            ASSERT_LT(row, t.rows.size());
            EXPECT_EQ(t.at(row, "レース"), std::to_string(race.at("race").get<int>()));
            EXPECT_EQ(t.at(row, "場所"), race.at("course"));
            EXPECT_EQ(t.at(row, "馬番"), std::to_string(runner.at("number").get<int>()));
            // Columns whose cell equals the card's JSON value for that key unchanged: heading
            // first, key second.
            const std::pair<const char*, const char*> same[] = {
                {"枠", "bracket"},     {"馬コード", "umacode"}, {"性", "sex"},
                {"齢", "age"},         {"重量", "weight"},      {"騎手", "jockey"},
                {"調教師", "trainer"}, {"3角", "corner"}};
            for (const auto& [heading, key] : same) EXPECT_EQ(t.at(row, heading), runner.at(key));
            // The card pads the name with full-width blanks; a spreadsheet gets it bare.
            EXPECT_EQ(runner.at("name").get<std::string>().rfind(t.at(row, "馬名"), 0), 0u);
            EXPECT_EQ(t.at(row, "馬場状態"), race.at("going"));
            EXPECT_EQ(t.at(row, "翠嶺の値"), runner.at("index"));
            EXPECT_EQ(t.at(row, "碧渦の値"), runner.at("sIndex"));
            EXPECT_EQ(t.at(row, "Userの値"), runner.at("anaIndex"));
            EXPECT_EQ(t.at(row, "翠嶺の印"), runner.at("marks").at(0));
            EXPECT_EQ(t.at(row, "碧渦の印"), runner.at("marks").at(1));
            EXPECT_EQ(t.at(row, "Userの印"), runner.at("marks").at(2));
            // The tooltip of 指数 names the figures the row gives column by column.
            const std::string tip = runner.at("indexTip");
            EXPECT_NE(tip.find("特性指数： " + t.at(row, "特性指数") + " "), std::string::npos);
            EXPECT_NE(tip.find("成長率： " + t.at(row, "成長率") + " "), std::string::npos);
            // The tip gives the last two race figures side by side, separated by a single blank.
            EXPECT_NE(tip.find(t.at(row, "前走指数") + " " + t.at(row, "前々走指数") + " "),
                      std::string::npos);
            // placed holds the numbers of the first three home; place stays empty for any runner
            // outside them.
            const json& placed = race.at("result").at("placed");
            std::string place;
            for (int k = 0; k < 3; ++k) {
                // For example, with placed [7, 3, 12] runner 3 matches at k = 1 and gets "2".
                if (placed.at(k) == runner.at("number")) place = std::to_string(k + 1);
            }
            EXPECT_EQ(t.at(row, "着順"), place);
            ++row;
        }
    }
    // No CSV rows beyond the card's runners.
    EXPECT_EQ(row, t.rows.size());
    // Every race with a stored result puts its first three in.
    std::size_t firsts = 0;
    for (std::size_t r = 1; r < t.rows.size(); ++r) firsts += t.at(r, "着順") == "1";
    // One row with 着順 1 per race, so every race of the sample has a result with exactly one
    // winner.
    EXPECT_EQ(firsts, races.size());
    // The date is written with a hyphen after the four-digit year, as in 1998-10-03.
    EXPECT_EQ(t.at(1, "日付").substr(4, 1), "-");
}

TEST_F(ExportCommand, ResultRowsCarryThePayoutsOfThePaybackSheet) {
    const Outcome csv = cli("export results");
    ASSERT_EQ(csv.status, 0) << csv.err;
    const Table t = utf8Table(csv.out);
    const json sheet = json::parse(cli("payback " + meeting + " --json").out);
    // One CSV row per race of the payback sheet, plus the header.
    ASSERT_EQ(t.rows.size(), sheet.at("results").size() + 1);
    // The payback grid's columns: places, win, three places, bracket pair and payout, quinella
    // pair and payout; it groups thousands where the CSV keeps plain numbers.
    const char* headings[] = {"１着",         "２着",         "３着",         "単勝払戻",
                              "複勝払戻１着", "複勝払戻２着", "複勝払戻３着", "枠連組番",
                              "枠連払戻",     "馬連組番",     "馬連払戻"};
    for (std::size_t r = 1; r < t.rows.size(); ++r) {
        // The sheet's results are keyed by the race number as text, which is what the CSV's レース
        // cell holds.
        const json& cells = sheet.at("results").at(t.at(r, "レース"));
        // 11 is the number of headings; the sheet's cells run in the same order.
        for (std::size_t k = 0; k < 11; ++k) {
            std::string shown = cells.at(k);
            // Removes the thousands separators, so "1,500" becomes "1500" as the CSV writes it.
            std::erase(shown, ',');
            // The sheet shows a single blank for an empty cell, where the CSV leaves the cell
            // empty.
            if (shown == " ") shown.clear();
            EXPECT_EQ(t.at(r, headings[k]), shown) << "race " << r << " " << headings[k];
        }
        EXPECT_FALSE(t.at(r, "レース名").empty());
        // The sample's races are run only on 良 or 重.
        EXPECT_TRUE(t.at(r, "馬場状態") == "良" || t.at(r, "馬場状態") == "重");
        EXPECT_NE(t.at(r, "単勝払戻"), "");
    }
}

TEST_F(ExportCommand, WritesCp932ThroughATemporaryFileAndSelectsMeetings) {
    // The same cards exported twice, once as UTF-8 and once as CP932, so the two files can be
    // compared.
    const fs::path utf8 = out / "cards.csv", sjis = out / "cards-sjis.csv";
    ASSERT_EQ(cli("export cards --out " + utf8.string()).status, 0);
    const Outcome r = cli("export cards --encoding cp932 --out " + sjis.string());
    ASSERT_EQ(r.status, 0) << r.err;
    // On success the export reports on stderr, with a message containing 行を.
    EXPECT_NE(r.err.find("行を"), std::string::npos) << r.err;
    // The CP932 file carries no byte order mark, so decoded it must equal the UTF-8 file without
    // its first three bytes.
    EXPECT_EQ(zelvanor::decodeCp932(readFile(sjis)), readFile(utf8).substr(3));
    // Nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 2);

    // The meeting is 1998-10-03 at 東京 in the sample (D05981003).
    ASSERT_EQ(meeting, "D05981003");
    // Each selection with the number of races it should give; --from and --to take both ends of
    // the range, and --courses matches any code it lists.
    const struct {
        std::string options;
        std::size_t races;
    } selections[] = {
        {"--from 1998-10-03 --to 1998-10-03", 12},
        {"--courses 05,06", 12},
        {"--from 1998-10-04", 0},
        {"--to 1998-10-02", 0},
        {"--courses 01", 0},
    };
    for (const auto& s : selections) {
        const Outcome selected = cli("export results " + s.options);
        ASSERT_EQ(selected.status, 0) << s.options << selected.err;
        // A selection that matches nothing still writes the header row, so 0 races means one row.
        EXPECT_EQ(utf8Table(selected.out).rows.size(), s.races + 1) << s.options;
    }
}

TEST_F(ExportCommand, ACharacterCp932CannotHoldFailsAndLeavesTheEarlierFile) {
    // Works on a copy, so the row changed below never reaches the shared data the other tests
    // read.
    TempFolder copy;
    fs::copy(data(), copy.path() / "data", fs::copy_options::recursive);
    {
        // The block ends tran's lifetime before the CLI reads the copy.
        zelvanor::Database tran(copy.path() / "data" / "tran.mdb");
        // Gives the first horse of the meeting's table a name with €, which CP932 cannot hold.
        tran.exec(
            "UPDATE U05981003 SET bamei = 'ユーロ€' WHERE rowid = (SELECT MIN(rowid) FROM "
            "U05981003)");
    }
    const fs::path target = out / "cards.csv";
    // A file already in place; after the failed export it must still hold exactly this text.
    std::ofstream(target) << "earlier";
    const Outcome r = runCli(
        dataOf(copy.path() / "data") + " export cards --encoding cp932 --out " + target.string(),
        true);
    // Status 1 for a failure while running, where wrong arguments give 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("「€」"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--encoding utf-8"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(target), "earlier");
    // Only the earlier file is in the folder, so the failed export leaves no temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 1);
    // UTF-8 holds it.
    const Outcome utf8 = runCli(dataOf(copy.path() / "data") + " export cards", true);
    EXPECT_EQ(utf8.status, 0);
    EXPECT_NE(utf8.out.find("ユーロ€"), std::string::npos);
}

TEST_F(ExportCommand, WrongArgumentsChangeNothing) {
    const fs::path target = out / "x.csv";
    // Each wrong command line with a part of the message it must print.
    const struct {
        std::string args, message;
    } cases[] = {
        {"export horses", "cards (出馬表) か results (成績)"},
        {"export cards --from 1998-02-29", "--from に指定された 1998-02-29 は日付ではありません"},
        {"export cards --to 98-10-03", "--to に指定された 98-10-03 は日付ではありません"},
        {"export cards --from 1998-10-04 --to 1998-10-03", "より後です"},
        {"export cards --courses 05,11", "11 は競馬場のコード"},
        {"export cards --encoding sjis", "utf-8 か cp932"},
        {"export cards --out " + out.path().string(), "はフォルダです"},
        {"export", "KIND"},
    };
    for (const auto& c : cases) {
        const Outcome r = cli(c.args);
        // Every case is a usage error with status 2, and nothing is written to stdout.
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
    EXPECT_FALSE(fs::exists(target));
    // A data folder without tran.mdb fails with status 1, not 2: the arguments are valid but the
    // data is missing.
    TempFolder empty;
    const Outcome none = runCli(dataOf(empty.path()) + " export cards", true);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("tran.mdb がありません"), std::string::npos) << none.err;
}

}  // namespace
