// zelvanor-cli shell: one line of JSON per line read, in order, with what the single commands
// give; bad lines are answered and the shell goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/shell/instance_lock.hpp"
#include "shell_run.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Imports a fresh sample into each test's own folder, because these tests write to the data
// (going, delete).
class ShellCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        const Outcome imported = importGeneratedSample((folder / "data").string(), "meeting");
        ASSERT_EQ(imported.status, 0) << imported.out;
    }
    std::string data() const { return "--data " + (folder / "data").string(); }
    Outcome cli(const std::string& args) const { return runCli(data() + " " + args, true); }
    // The shell fed these lines; its answers, one per line.
    std::vector<json> shell(const std::vector<std::string>& lines, int* status = nullptr) const {
        // Written in binary, so each line ends in a bare \n.
        const fs::path input = folder / "input";
        // Every line, the last included, is followed by a newline.
        std::ofstream(input, std::ios::binary) << [&] {
            std::string text;
            for (const auto& l : lines) text += l + "\n";
            return text;
        }();
        // The lines reach the shell on stdin through shell redirection.
        const Outcome r = runCli(data() + " shell < " + input.string(), true);
        if (status) *status = r.status;
        // The shell writes nothing to stderr; each message is carried inside its JSON answer.
        EXPECT_TRUE(r.err.empty()) << r.err;
        std::vector<json> answers;
        std::istringstream out(r.out);
        // Each stdout line must be one JSON value; a line that is not makes json::parse throw and
        // the test fail.
        for (std::string line; std::getline(out, line);) answers.push_back(json::parse(line));
        return answers;
    }

    TempFolder folder;
};

TEST_F(ShellCommand, AnswersEachLineInOrderAsTheSingleCommandWould) {
    const std::vector<std::string> lines = {
        "meetings --json",
        "card D05981003 11 --json",
        "payback 1998-10-03/東京 --json",
        "card D05981003 1",            // text: the message is what it prints
        "card D05981004 1 --json",     // no such meeting: 1, its message
        "going D05981003 soft",        // wrong input: 2
        "verify --courses 01 --json",  // no race counted: 1
        "jockey 1 --json",
    };
    // Runs each line first as its own command; the shell's answers are compared with these. None
    // of them changes the data, since the going line is refused.
    std::vector<Outcome> single;
    for (const auto& l : lines) single.push_back(cli(l));

    int status = -1;
    const auto answers = shell(lines, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(answers.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const json& a = answers[i];
        const Outcome& s = single[i];
        // Each answer holds exactly three keys: exit, result and message.
        ASSERT_EQ(a.size(), 3u) << lines[i];
        EXPECT_EQ(a.at("exit"), s.status) << lines[i];
        // For --json lines the result is the parsed stdout, or null when nothing was printed, and
        // the message is stderr.
        if (lines[i].find("--json") != std::string::npos) {
            EXPECT_EQ(a.at("result"), s.out.empty() ? json(nullptr) : json::parse(s.out))
                << lines[i];
            EXPECT_EQ(a.at("message"), s.err) << lines[i];
        } else {
            // For text lines the result is null and the message is stdout followed by stderr.
            EXPECT_EQ(a.at("result"), nullptr) << lines[i];
            EXPECT_EQ(a.at("message"), s.out + s.err) << lines[i];
        }
    }
    // The fourth line is the text card; its answer carries the printed card, which names the race
    // as 1Ｒ.
    EXPECT_NE(answers[3].at("message").get<std::string>().find("1Ｒ"), std::string::npos);
    EXPECT_EQ(answers[4].at("exit"), 1);
    EXPECT_EQ(answers[5].at("exit"), 2);
}

TEST_F(ShellCommand, BadLinesAreAnsweredAndTheShellGoesOn) {
    const auto answers =
        shell({"bogus", "\"unclosed", "trailing\\", "", "shell", "--data /tmp card D05981003 1",
               "card D05981003 99", "card D05981003 1 --json"});
    // Eight lines give eight answers, the empty line included.
    ASSERT_EQ(answers.size(), 8u);
    const struct {
        int exit;
        std::string message;
    } expected[] = {
        {2, "bogus というコマンドはありません"},
        {2, "\" で始まる引用が閉じていません"},
        {2, "行の終わりの \\ の後に文字がありません"},
        {2, "コマンドを指定してください"},  // an empty line is the program without arguments
        {2, "shell の中で shell は実行できません"},
        {2, "--data は zelvanor-cli --data DIR shell のように shell に一度だけ指定します"},
        {2, "RACE に指定された 99 はレース番号ではありません"},
    };
    // Only the first seven are bad lines; the eighth is checked afterwards to show the shell still
    // runs good commands after them.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(answers[i].at("exit"), expected[i].exit) << i;
        EXPECT_EQ(answers[i].at("result"), nullptr) << i;
        EXPECT_NE(answers[i].at("message").get<std::string>().find(expected[i].message),
                  std::string::npos)
            << i << ": " << answers[i].at("message");
    }
    EXPECT_EQ(answers[7].at("exit"), 0);
    EXPECT_EQ(answers[7].at("result").at("race"), 1);
}

TEST_F(ShellCommand, KeepsItsSessionAndTakesTheLockPerWritingCommand) {
    std::vector<json> answers;
    {
        // Another Zelvanor holds the data folder: writing fails, reading goes on.
        const zelvanor::InstanceLock other(folder / "data");
        ASSERT_TRUE(other.acquired());
        // Under the other lock the going write fails with status 1, while the card can still be
        // read and still shows 良.
        answers = shell({"going D05981003 heavy", "card D05981003 1 --json"});
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0].at("exit"), 1);
        EXPECT_NE(answers[0].at("message").get<std::string>().find("別の Zelvanor が使用中"),
                  std::string::npos);
        EXPECT_EQ(answers[1].at("result").at("going"), "良");
    }
    // Released after each command: the shell does not keep others out between lines, and what
    // one line writes the next reads.
    answers = shell({"going D05981003 heavy", "card D05981003 1 --json", "delete 1998-10-03/05",
                     "card D05981003 1 --json", "meetings --json"});
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].at("exit"), 0);
    EXPECT_EQ(answers[1].at("result").at("going"), "重");
    EXPECT_EQ(answers[2].at("exit"), 0);
    // After the delete the meeting's card is gone (status 1), and meetings lists an empty array.
    EXPECT_EQ(answers[3].at("exit"), 1);
    EXPECT_EQ(answers[4].at("result"), json::array());
}

TEST_F(ShellCommand, SplitsWordsAsAShellDoes) {
    const fs::path base = folder / "copies";
    // Double quotes keep a space, a backslash escapes a bare space, single quotes keep double
    // quotes literal, and inside double quotes a backslash escapes only " and \: a\"b\\c\d becomes
    // a"b\c\d.
    const auto answers = shell({"backup \"" + base.string() + "/two words\" --json",
                                "backup " + base.string() + "/back\\ slash",
                                "backup '" + base.string() + "/single \"quoted\"'",
                                "backup \"" + base.string() + "/a\\\"b\\\\c\\d\""});
    ASSERT_EQ(answers.size(), 4u);
    for (const auto& a : answers) EXPECT_EQ(a.at("exit"), 0) << a;
    // Each backup must land in the folder named as the shell split it, with a tran.mdb inside.
    for (const char* name : {"two words", "back slash", "single \"quoted\"", "a\"b\\c\\d"})
        EXPECT_TRUE(fs::exists(base / name / "tran.mdb")) << name;
}

}  // namespace
