// A meeting named by its date and course (1998-10-03/東京, 1998-10-03/05) wherever the command
// line takes one, beside its race table's name.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "shell_run.hpp"
#include "temp_folder.hpp"

namespace {

using nlohmann::json;

// Imports the sample once for the suite; the tests read it and change only its going, which they
// set back.
class MeetingName : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        const Outcome imported =
            importGeneratedSample((folder->path() / "data").string(), "meeting");
        ASSERT_EQ(imported.status, 0) << imported.out;
    }
    static void TearDownTestSuite() { delete folder; }
    static Outcome cli(const std::string& args) {
        return runCli("--data " + (folder->path() / "data").string() + " " + args, true);
    }
    static TempFolder* folder;
};

TempFolder* MeetingName::folder = nullptr;

TEST_F(MeetingName, DateAndCourseNameTheSameMeetingAsTheTable) {
    // The sample meeting is 東京 (05) on 1998-10-03.
    const struct {
        std::string command;  // {} stands for the meeting
    } commands[] = {{"card {} 11 --json"}, {"payback {} --json"}, {"horse {} 11 3 --json"}};
    for (const auto& c : commands) {
        // Puts the given name in place of the first {} of the command line and runs it.
        const auto with = [&](const std::string& name) {
            std::string line = c.command;
            line.replace(line.find("{}"), 2, name);
            return cli(line);
        };
        // The same command with the meeting named by its table is the baseline.
        const Outcome byTable = with("D05981003");
        ASSERT_EQ(byTable.status, 0) << c.command << byTable.err;
        for (const char* name : {"1998-10-03/東京", "1998-10-03/05"}) {
            const Outcome named = with(name);
            EXPECT_EQ(named.status, 0) << name << named.err;
            // Naming the meeting by date and course name or code must give output identical to
            // naming it by table.
            EXPECT_EQ(named.out, byTable.out) << c.command << " " << name;
        }
    }
    // The card still reports the meeting by its table name when it is named by date and course.
    EXPECT_EQ(json::parse(cli("card 1998-10-03/東京 1 --json").out).at("meeting"), "D05981003");
    // A writing command takes it too.
    ASSERT_EQ(cli("going 1998-10-03/05 heavy").status, 0);
    EXPECT_EQ(json::parse(cli("card D05981003 1 --json").out).at("going"), "重");
    ASSERT_EQ(cli("going 1998-10-03/東京 good").status, 0);
}

// Status 2 for a name that cannot be a meeting, 1 for a valid name with no data; messages quote
// the name as typed.
TEST_F(MeetingName, WrongNamesAreRefusedClearly) {
    const struct {
        std::string name;
        int status;
        std::string message;
    } cases[] = {
        {"1998-02-29/東京", 2, "1998-02-29/東京 の日付 1998-02-29 はありえない日付です"},
        {"1998-13-01/05", 2, "の日付 1998-13-01 はありえない日付です"},
        {"98-10-03/東京", 2, "の日付 98-10-03 はありえない日付です"},
        {"1998-10-03/大阪", 2, "の競馬場 大阪 はありません。競馬場は 札幌、函館、福島、新潟、東京"},
        {"1998-10-03/11", 2, "の競馬場 11 はありません"},
        {"1998-10-03/", 2, "の競馬場  はありません"},
        {"1968-10-03/東京", 2, "の年 1968 の開催はありません。開催の年は 1969～2068 です"},
        // Named as the user named them.
        {"2000-02-29/京都", 1, "2000-02-29/京都 の出馬表データがありません"},  // a leap day
        {"1998-10-04/05", 1, "1998-10-04/05 の出馬表データがありません"},
    };
    for (const auto& c : cases) {
        const Outcome r = cli("card " + c.name + " 1");
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
    }
    // Every command that takes a meeting checks it before it opens anything.
    for (const char* command :
         {"horse 1998-02-30/東京 1 1", "going 1998-02-30/東京 heavy", "delete 1998-02-30/東京",
          "recompute 1998-02-30/東京", "payback 1998-02-30/東京",
          "result 1998-02-30/東京 1 --places 1,2,3"}) {
        // Every command that takes a meeting refuses the impossible date with status 2.
        const Outcome r = cli(command);
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_NE(r.err.find("はありえない日付です"), std::string::npos) << command << r.err;
    }
}

}  // namespace
