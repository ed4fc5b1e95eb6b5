// zelvanor-cli horse: one runner's detail, the same as the window shows, found by race and number.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "shell_run.hpp"
#include "temp_folder.hpp"

namespace {

// Imports the sample once for the suite straight into the temporary folder, with no data
// subfolder, and reads only from it.
class HorseCommandTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = new TempFolder;
        const Outcome imported = importGeneratedSample(folder->path().string(), "meeting");
        ASSERT_EQ(imported.status, 0) << imported.out;
        // The meeting under test is the first one meetings --json lists.
        meeting = nlohmann::json::parse(runCli(data() + " meetings --json").out)[0]["meeting"];
    }
    static void TearDownTestSuite() { delete folder; }

    static std::string data() { return "--data " + folder->path().string(); }

    static TempFolder* folder;
    static std::string meeting;
};

TempFolder* HorseCommandTest::folder = nullptr;
std::string HorseCommandTest::meeting;

TEST_F(HorseCommandTest, ShowsTheRunnerOfTheCard) {
    // Race 11 of the card in JSON; its first runner is the one looked up below.
    const Outcome card = runCli(data() + " card " + meeting + " 11 --json", true);
    ASSERT_EQ(card.status, 0) << card.err;
    const auto runner = nlohmann::json::parse(card.out)["runners"][0];
    // Kept as text, because the horse command's JSON gives number as a string and the comparison
    // below is with a string.
    const std::string number = std::to_string(int(runner["number"]));

    const Outcome json = runCli(data() + " horse " + meeting + " 11 " + number + " --json", true);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto horse = nlohmann::json::parse(json.out);
    EXPECT_EQ(horse["umacode"], runner["umacode"]);
    EXPECT_EQ(horse["name"], runner["name"]);
    EXPECT_EQ(horse["number"], number);
    // Five past races; the first is captioned 前走（…, and it has six lines. Only the first race's
    // lines are checked.
    EXPECT_EQ(horse["pastRaces"].size(), 5u);
    EXPECT_EQ(horse["pastRaces"][0]["caption"].get<std::string>().rfind("前走（", 0), 0u);
    EXPECT_EQ(horse["pastRaces"][0]["lines"].size(), 6u);
    EXPECT_EQ(horse["wetTrack"].get<std::string>().rfind("雨適正：", 0), 0u);
    EXPECT_NE(horse["prizeMoney"].get<std::string>().find("万"), std::string::npos);

    // The text form must show the same name, sire and prize money as the JSON, and the caption of
    // the fifth race back.
    const Outcome text = runCli(data() + " horse " + meeting + " 11 " + number, true);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find(horse["name"].get<std::string>()), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(horse["sire"].get<std::string>()), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("本賞金 " + horse["prizeMoney"].get<std::string>()), std::string::npos);
    EXPECT_NE(text.out.find("５走前（"), std::string::npos) << text.out;
}

TEST_F(HorseCommandTest, WrongArgumentsAndMissingRunners) {
    // A place of race 11 that holds no runner.
    const auto runners =
        nlohmann::json::parse(runCli(data() + " card " + meeting + " 11 --json").out)["runners"];
    // Counts down from 18 to the highest number no runner holds; the loop never goes below 1.
    int empty = 18;
    while (empty > 1 && std::any_of(runners.begin(), runners.end(),
                                    [&](const auto& r) { return r["number"] == empty; })) {
        --empty;
    }
    // With fewer than 18 runners some number from 1 to 18 is free, so empty names a place that
    // holds no runner; if only 1 is free, the loop stops on it.
    ASSERT_LT(runners.size(), 18u) << "the sample's race 11 should leave a place empty";
    struct Case {
        std::string args;
        int status;
        const char* message;
    };
    // Status 2 for arguments that are malformed or out of range, 1 for valid arguments that find
    // no data or no runner.
    const Case cases[] = {
        {" horse " + meeting + " 11 19", 2, "NUMBER に指定された 19 は馬番ではありません。"},
        {" horse " + meeting + " 11 x", 2, "NUMBER に指定された x は馬番ではありません。"},
        {" horse " + meeting + " 13 1", 2, "RACE に指定された 13 はレース番号ではありません。"},
        {" horse D05991231 1 1", 1, "D05991231 の出馬表データがありません。"},
        {" horse " + meeting + " 11 " + std::to_string(empty), 1, " 番の馬はいません。"},
    };
    for (const Case& c : cases) {
        const Outcome r = runCli(data() + c.args, true);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // A failure prints nothing to stdout; everything goes to stderr.
        EXPECT_EQ(r.out, "") << c.args;
    }
}

}  // namespace
