// zelvanor-cli analyze on a generated weekend: the JSON's shape, its agreement with verify per
// course and race selection, the CSV and the text table, and arguments refused before anything
// is opened.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "shell_run.hpp"
#include "temp_folder.hpp"

namespace {

// Shares one imported sample weekend among all tests of the suite: the folder is made and filled
// once, before the first test, and removed after the last, so the tests only read it.
class AnalyzeCommand : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        // A failed import stops the suite here and shows the importer's output, so no later test
        // runs against an empty folder.
        const Outcome imported = importGeneratedSample(folder->path().string(), "weekend");
        ASSERT_EQ(imported.status, 0) << imported.out;
    }
    static void TearDownTestSuite() { delete folder; }

    static std::string data() { return "--data " + folder->path().string(); }
    // Runs a command that must succeed and parses its output as JSON. With the second argument
    // true, failures are reported from err, so out holds only the JSON. A nonzero status is
    // recorded, but parsing still runs, and output that is not JSON then throws and fails the
    // test.
    static nlohmann::json json(const std::string& args) {
        const Outcome r = runCli(data() + " " + args, true);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }

    static TempFolder* folder;
};

TempFolder* AnalyzeCommand::folder = nullptr;

TEST_F(AnalyzeCommand, JsonShape) {
    const auto out = json("analyze --by course --json");
    EXPECT_EQ(out.at("by"), "course");
    // With no --select the command reports selection 3, and with no --from the start of the range
    // is null.
    EXPECT_EQ(out.at("select"), 3);
    EXPECT_TRUE(out.at("from").is_null());
    ASSERT_TRUE(out.at("groups").is_array());
    ASSERT_GE(out.at("groups").size(), 3u);
    const auto& total = out.at("total");
    // The total row has a null key and the label 合計, which sets it apart from the groups, whose
    // keys are strings.
    EXPECT_TRUE(total.at("key").is_null());
    EXPECT_EQ(total.at("label"), "合計");
    // Sums the race counts of the groups so the total can be checked to be exactly their sum.
    int races = 0;
    for (const auto& g : out.at("groups")) {
        EXPECT_TRUE(g.at("key").is_string());
        EXPECT_TRUE(g.at("races").is_number_integer());
        EXPECT_TRUE(g.at("few").is_boolean());
        races += g.at("races").get<int>();
        // Every group lists the same three personas in a fixed order, with the user last.
        ASSERT_EQ(g.at("personas").size(), 3u);
        EXPECT_EQ(g.at("personas")[0].at("name"), "翠嶺");
        EXPECT_EQ(g.at("personas")[1].at("name"), "碧渦");
        EXPECT_EQ(g.at("personas")[2].at("name"), "User");
        for (const auto& p : g.at("personas")) {
            for (const char* bet : {"win", "place", "bracket", "quinella"}) {
                const auto& f = p.at(bet);
                for (const char* n : {"hits", "stake", "return"})
                    EXPECT_TRUE(f.at(n).is_number_integer()) << bet << " " << n;
                for (const char* n : {"hitRate", "returnRate", "returnLow", "returnHigh"})
                    EXPECT_TRUE(f.at(n).is_number()) << bet << " " << n;
                // The low and high bounds must enclose the return rate.
                EXPECT_LE(f.at("returnLow").get<double>(), f.at("returnRate").get<double>());
                EXPECT_GE(f.at("returnHigh").get<double>(), f.at("returnRate").get<double>());
            }
            // Stake follows from the race count alone: 100 per race on win and 600 per race on
            // bracket. For example, a course with 8 races stakes 800 and 4800.
            EXPECT_EQ(p.at("win").at("stake"), 100 * g.at("races").get<int>());
            EXPECT_EQ(p.at("bracket").at("stake"), 600 * g.at("races").get<int>());
        }
    }
    EXPECT_EQ(total.at("races"), races);
}

TEST_F(AnalyzeCommand, EachCourseIsWhatVerifyCountsThere) {
    // numerator / denominator as verify shows it ("##0%": halves away from zero), exactly.
    const auto percent = [](long numerator, long denominator) {
        return std::to_string((200 * numerator + denominator) / (2 * denominator)) + "%";
    };
    const char* bets[] = {"win", "place", "bracket", "quinella"};
    // Each selection is checked on its own, since the set of races, and so every count, depends on
    // it.
    for (const char* select : {"3", "0", "4", "9"}) {
        SCOPED_TRACE(std::string("select ") + select);
        const auto out = json(std::string("analyze --by course --select ") + select + " --json");
        for (const auto& g : out.at("groups")) {
            const std::string course = g.at("key");
            SCOPED_TRACE(course);
            // verify, limited to one course and the same selection, must count the same races. The
            // p and b loops rely on its rows being the personas in the same order and its columns
            // being win, place, bracket and quinella.
            const Outcome r =
                runCli(data() + " verify --json --select " + select + " --courses " + course, true);
            ASSERT_EQ(r.status, 0) << r.err;
            const auto v = nlohmann::json::parse(r.out);
            EXPECT_EQ(v.at("races"), g.at("races"));
            for (std::size_t p = 0; p < 3; ++p) {
                for (std::size_t b = 0; b < 4; ++b) {
                    const auto& f = g.at("personas")[p].at(bets[b]);
                    const long races = g.at("races");
                    EXPECT_EQ(v.at("hit")[p][b], percent(f.at("hits"), races));
                    EXPECT_EQ(v.at("return")[p][b], percent(f.at("return"), f.at("stake")));
                    // The JSON keeps the rate unrounded: exactly hits divided by races.
                    EXPECT_DOUBLE_EQ(f.at("hitRate").get<double>(),
                                     f.at("hits").get<double>() / static_cast<double>(races));
                }
            }
        }
    }
}

TEST_F(AnalyzeCommand, DatesSeasonsCsvAndText) {
    const auto days = json("analyze --by date --json").at("groups");
    ASSERT_EQ(days.size(), 2u);  // a weekend
    const std::string first = days[0].at("key");
    // A ten-character key in the YYYY-MM-DD form that --from and --to take, which the next line
    // relies on.
    EXPECT_EQ(first.size(), 10u);
    // Giving one day as both bounds narrows any grouping to that day, so its total must equal that
    // day's count from the date grouping.
    const auto one = json("analyze --by season --from " + first + " --to " + first + " --json");
    EXPECT_EQ(one.at("from"), first);
    EXPECT_EQ(one.at("total").at("races"), days[0].at("races"));

    const Outcome csv = runCli(data() + " analyze --by going --csv", true);
    ASSERT_EQ(csv.status, 0) << csv.err;
    // The CSV begins with a UTF-8 byte-order mark, and its persona columns start with the first
    // persona's win hits.
    EXPECT_TRUE(
        csv.out.starts_with("\xEF\xBB\xBF"
                            "キー,区分,レース数,参考値,翠嶺 単勝 的中数"))
        << csv.out.substr(0, 80);
    // Rows end in CRLF, and the total row has an empty key column followed by the 合計 label.
    EXPECT_NE(csv.out.find("\r\n,合計,"), std::string::npos);

    const Outcome text = runCli(data() + " analyze --by race", true);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("【単勝】\nレース番号  レース数  翠嶺 的中率"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\n1R "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n合計 "), std::string::npos) << text.out;
    // Six races of each number in a weekend of three courses: every group is too few.
    EXPECT_NE(text.out.find("レース数が30未満のため参考値です。"), std::string::npos);

    // A range that lies past all the data still prints valid JSON with no groups, but the command
    // exits 1.
    const Outcome none = runCli(data() + " analyze --by course --from 2030-01-01 --json", true);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(nlohmann::json::parse(none.out).at("groups").size(), 0u);
}

// Each case runs against a data path that does not exist. Exit 2, the message on err and the path
// still missing afterwards show that the arguments were refused before the folder was created.
TEST(AnalyzeArguments, WrongOnesAreRefusedBeforeTheDataFolderIsTouched) {
    // Messages are matched as substrings, so a case may pin only part of a longer error, such as
    // the usage example or the opening words of the range error.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--by horse", "--by に指定された horse は区分ではありません。"},
        {"", "--by"},
        {"--by course --json --csv", "--json と --csv はどちらか一方を指定してください。"},
        {"--by course --courses 11", "11 は競馬場のコード (01～10) ではありません。"},
        {"--by course --select 10", "--select に指定された 10 は選択の条件ではありません。"},
        {"--by course --races 3",
         "(例: zelvanor-cli analyze --by course --select 5 --races 3,7,11)"},
        {"--by course --from 1998-02-30", "--from に指定された 1998-02-30 は日付ではありません。"},
        {"--by course --to 19981003", "--to に指定された 19981003 は日付ではありません。"},
        {"--by course --from 1999-01-01 --to 1998-12-31", "--from の 1999-01-01 が --to の"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Each case gets a new parent, so a folder made by one case cannot hide a fault in the
        // next.
        TempFolder parent;
        const auto data = parent / "data";
        const Outcome r = runCli("--data " + data.string() + " analyze " + c.args, true);
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

}  // namespace
