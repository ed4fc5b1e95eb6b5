// zelvanor-cli: the program's core driven from the command line, without windows.

#include <CLI/CLI.hpp>
#include <clocale>
#include <iostream>

#include "arguments.hpp"
#include "commands.hpp"
#include "core/records/display_width.hpp"
#include "core/shell/app_paths.hpp"
#include "core/shell/constants.hpp"
#include "core/shell/data_session.hpp"
#include "core/shell/file_problem.hpp"
#include "core/shell/instance_lock.hpp"
#include "core/shell/program_version.hpp"
#include "core/store/store.hpp"
#include "terminal.hpp"
#include "core/views/meetings.hpp"
#include "shell_command.hpp"

using namespace zelvanor;
namespace fs = std::filesystem;

namespace {

// Points std::cout and std::cerr, where the commands print, at other streams while it lives: the
// shell keeps what each command prints apart this way.
class PrintingTo {
  public:
    // Swaps the buffers of std::cout and std::cerr for those of out and err and keeps the old
    // ones, which the destructor puts back. An object must therefore outlive every print of the
    // command, and copying is deleted so the buffers are restored only once. When main passes
    // std::cout and std::cerr themselves, each stream keeps its own buffer.
    PrintingTo(std::ostream& out, std::ostream& err)
        : out_(std::cout.rdbuf(out.rdbuf())), err_(std::cerr.rdbuf(err.rdbuf())) {}
    ~PrintingTo() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    PrintingTo(const PrintingTo&) = delete;
    PrintingTo& operator=(const PrintingTo&) = delete;

  private:
    std::streambuf* out_;
    std::streambuf* err_;
};

// Runs one command line, `words` being what follows the program's name in argv (argv[0] first),
// printing on `out` and `err`; returns the exit status. Without a session it opens the one of
// the data folder --data names; `shell` passes its own for every line.
int runCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
               DataSession* session) {
    // Made first so everything the command prints, help and parse errors included, goes to out and
    // err, and restored on every return path.
    const PrintingTo printing(out, err);
    // argv points into words, which lives longer than the parse.
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    const int argc = static_cast<int>(argv.size());
    CLI::App app{"Zelvanor コマンドライン: ＪＲＡ－ＶＡＮ のデータの取り込みと予想"};
    // Exactly one subcommand is accepted: none, or more than one, is a parse error.
    app.require_subcommand(1);
    // The help is in the user's language like every other message.
    auto formatter = app.get_formatter();
    formatter->label("Usage", "使い方");
    formatter->label("OPTIONS", "オプション");
    formatter->label("SUBCOMMAND", "コマンド");
    formatter->label("Positionals", "引数");
    // Empty labels drop these markers from the help text.
    formatter->label("REQUIRED", "");
    formatter->label("TEXT", "");
    // Applies to the options added after this call, so they all appear under one group.
    app.option_defaults()->group("オプション");
    app.set_version_flag("--version", versionLine("zelvanor-cli"), "版を表示する");
    app.set_help_flag("-h,--help", "使い方を表示する");
    // Stays empty when --data is not given; chooseDataFolder then picks the folder.
    std::string dataOption;
    app.add_option(
           "--data", dataOption,
           "データフォルダ (なければ作る。省略時はプログラムと同じ: プログラムのフォルダか、"
           "書き込めないかインストール先 (…/bin) なら ~/.local/share/zelvanor)")
        ->type_name("DIR");

    auto* init = app.add_subcommand("init", "データベースを用意する (定数の表がなければ作る)");
    auto* tables = app.add_subcommand("tables", "mast.mdb と tran.mdb の表を一覧する");

    auto* import =
        app.add_subcommand("import",
                           "LHA圧縮ファイル (.lzh) またはデータファイル (JRA#*.DAT) を取り込む。"
                           "騎手、調教師、競走馬・出馬表、成績の順に取り込む");
    std::vector<std::string> importFiles;
    import->add_option("FILE", importFiles, "取り込むファイル")->required();
    bool importJson = false;
    import->add_flag("--json", importJson, "ファイルごとの取り込みの報告を JSON で出力する");

    // json, meeting and raceOption are bound by several subcommands. That works because only one
    // subcommand can be parsed, so only its options write these variables.
    bool json = false;
    auto* meetings = app.add_subcommand("meetings", "取り込んだ開催を競馬場ごとに一覧する");
    meetings->add_flag("--json", json, "JSON で出力する");

    auto* card =
        app.add_subcommand("card", "出馬表と三人の予想家の印・買い目・展開・見解を表示する");
    std::string meeting;
    std::string raceOption;
    card->add_option("MEETING", meeting, cli::kMeetingHelp)->required();
    card->add_option("RACE", raceOption, "レース番号 1～12、省略時は全レース");
    card->add_flag("--json", json, "JSON で出力する");

    auto* horse = app.add_subcommand("horse", "出走馬の詳細 (競走馬の詳細の画面) を表示する");
    std::string horseNumber;
    horse->add_option("MEETING", meeting, cli::kMeetingHelp)->required();
    horse->add_option("RACE", raceOption, "レース番号 1～12")->required();
    horse->add_option("NUMBER", horseNumber, "馬番 1～18")->required();
    horse->add_flag("--json", json, "JSON で出力する");

    auto* recompute = app.add_subcommand("recompute", "開催の１Ｒから１２Ｒまでを再計算する");
    std::vector<std::string> recomputeMeetings;
    std::vector<std::string> courses;
    // MEETING is optional and may repeat; --courses is split on commas, so "01,05" gives two
    // codes.
    recompute->add_option("MEETING", recomputeMeetings, cli::kMeetingHelp);
    recompute->add_option("--courses", courses, "競馬場コードの開催をすべて、例: 01,05")
        ->delimiter(',')
        ->type_name("CODE");

    auto* going = app.add_subcommand("going", "開催の全レースの馬場を設定する");
    std::string goingValue;
    going->add_option("MEETING", meeting, cli::kMeetingHelp)->required();
    going->add_option("GOING", goingValue, "good (良) または heavy (重)")->required();

    auto* check = app.add_subcommand(
        "check", "mast.mdb と tran.mdb が壊れていないか検査する (壊れていれば終了状態 1)");
    check->add_flag("--json", json, "JSON で出力する");
    auto* backup = app.add_subcommand(
        "backup", "mast.mdb と tran.mdb をフォルダに写す (手で入力した成績もこれで残る)");
    std::string backupFolder;
    backup->add_option("DIR", backupFolder, "写す先のフォルダ (なければ作る)")->required();
    backup->add_flag("--json", json, "JSON で出力する");

    auto* remove = app.add_subcommand("delete", "開催の出馬表・競走馬データを削除する");
    remove->add_option("MEETING", meeting, cli::kMeetingHelp)->required();

    auto* options = app.add_subcommand("options", "予想定数を表示し、指定があれば設定する");
    std::vector<std::string> weightOption;
    std::string userName;
    // The Option pointers are kept so count() can tell whether --weights or --name was given at
    // all, which the bound vector or string alone cannot show (--name with an empty value still
    // counts).
    auto* weightsOption =
        options->add_option("--weights", weightOption, "七つの重み 0～3、例: 2,2,2,2,1,1,1")
            ->delimiter(',')
            ->type_name("a,b,c,d,e,f,g");
    auto* nameOption = options->add_option("--name", userName, "三人目の予想家の名前、２文字まで")
                           ->type_name("NAME");

    auto* jockeys = app.add_subcommand("jockeys", "騎手の一覧 (JRA#KISI.DAT の番号・コード・名前)");
    auto* trainers =
        app.add_subcommand("trainers", "調教師の一覧 (JRA#CHOK.DAT の番号・コード・名前)");
    auto* jockey = app.add_subcommand("jockey", "騎手情報 (ＪＲＡ騎手情報検索の画面) を表示する");
    auto* trainer =
        app.add_subcommand("trainer", "調教師情報 (ＪＲＡ調教師情報検索の画面) を表示する");
    std::string personNumber;
    // jockeys and trainers take only --json, while jockey and trainer also take N; they share
    // personNumber.
    for (auto* people : {jockeys, trainers}) people->add_flag("--json", json, "JSON で出力する");
    for (auto* person : {jockey, trainer}) {
        person->add_option("N", personNumber, "一覧の番号 (レコード番号、1 から)")->required();
        person->add_flag("--json", json, "JSON で出力する");
    }

    // Each helper registers its subcommand and fills the struct's command pointer, which is tested
    // below to learn whether that subcommand was chosen.
    cli::ResultArguments result;
    cli::addResultCommand(app, result);
    cli::PaybackArguments payback;
    cli::addPaybackCommand(app, payback);
    cli::VerifyArguments verify;
    cli::addVerifyCommand(app, verify);
    cli::ExportArguments exportArgs;
    cli::addExportCommand(app, exportArgs);
    cli::AnalyzeArguments analyze;
    cli::addAnalyzeCommand(app, analyze);
    auto* shell = app.add_subcommand("shell",
                                     "標準入力の一行ごとにコマンドを実行し、一行の JSON で答える "
                                     "(データベースは開いたまま)");

    // The predicate accepts every subcommand, those added by the helpers included, so all of them
    // and their help flags land in the same help groups.
    for (auto* command : app.get_subcommands([](CLI::App*) { return true; })) {
        command->group("コマンド");
        command->get_help_ptr()->group("オプション");
    }

    try {
        // Anything that parses still goes through the checks below before the data folder is used.
        app.parse(argc, argv.data());
    } catch (const CLI::Success& e) {
        // CLI11 throws Success for --help and --version; app.exit prints the text and gives status
        // 0.
        return app.exit(e);  // --help, --version
    } catch (const CLI::ParseError& e) {
        // words.begin() + 1 leaves out the program name, so parseErrorMessage sees only the user's
        // arguments; every parse error is status 2.
        std::cerr << cli::parseErrorMessage(
                         app, e, std::vector<std::string>(words.begin() + 1, words.end()))
                  << "\n";
        return 2;
    }

    // Every argument is checked before the data folder is touched, so wrong input changes
    // nothing.
    std::optional<std::string> problem;
    // race stays 0 when card is given no RACE, which is the case the help calls every race.
    int race = 0;
    // Filled by weightsProblem when --weights is valid.
    std::array<int, 7> weights{};
    // Only the first problem is kept: each later check runs only while problem is still empty.
    if (card->parsed() || going->parsed() || remove->parsed())
        problem = cli::meetingProblem(meeting);
    if (!problem && card->parsed() && !raceOption.empty()) {
        problem = cli::raceProblem(raceOption);
        // stoi is reached only after raceProblem has accepted the text.
        if (!problem) race = std::stoi(raceOption);
    }
    if (recompute->parsed()) {
        // recompute needs at least one meeting or one course; giving neither is status 2.
        if (recomputeMeetings.empty() && courses.empty()) {
            problem =
                "再計算する開催か --courses を指定してください (例: zelvanor-cli recompute "
                "D05981003、zelvanor-cli recompute --courses 01,05)。";
        }
        for (const auto& m : recomputeMeetings) {
            if (!problem) problem = cli::meetingProblem(m);
        }
        for (const auto& c : courses) {
            if (!problem) problem = cli::courseProblem(c);
        }
    }
    Going goingChoice = Going::Good;
    if (!problem && going->parsed()) {
        // The English word or the Japanese word shown in the help is accepted; any other value is
        // a problem, and goingChoice stays Good for good.
        if (goingValue == "heavy" || goingValue == "重") {
            goingChoice = Going::Heavy;
        } else if (goingValue != "good" && goingValue != "良") {
            problem = "GOING に指定された " + withReplacementCharacters(goingValue) +
                      " は馬場の状態ではありません。good (良) か heavy (重) を指定してください。";
        }
    }
    // Only options binds --weights and --name, so their counts show whether that subcommand got
    // them.
    if (!problem && weightsOption->count() > 0)
        problem = cli::weightsProblem(weightOption, weights);
    if (!problem && nameOption->count() > 0) {
        if (auto why = userNameProblem(userName); !why.empty()) problem = "--name: " + why;
    }
    // horse checks its meeting, race and number here; all three are required, and race and number
    // are converted only when the command is dispatched.
    if (!problem && horse->parsed()) {
        problem = cli::meetingProblem(meeting);
        if (!problem) problem = cli::raceProblem(raceOption);
        if (!problem) problem = cli::horseNumberProblem(horseNumber);
    }
    if (!problem && result.command->parsed()) problem = cli::resultArgumentsProblem(result);
    if (!problem && payback.command->parsed()) problem = cli::paybackArgumentsProblem(payback);
    if (!problem && verify.command->parsed()) problem = cli::verifyArgumentsProblem(verify);
    if (!problem && exportArgs.command->parsed()) problem = cli::exportArgumentsProblem(exportArgs);
    if (!problem && analyze.command->parsed()) problem = cli::analyzeArgumentsProblem(analyze);
    if (!problem && (jockey->parsed() || trainer->parsed()))
        problem = cli::recordNumberProblem(personNumber);
    // Inside the shell session is not null. The shell's folder is fixed once, so --data on a line
    // is rejected, and shell cannot run inside itself.
    if (!problem && session && !dataOption.empty())
        problem = "--data は zelvanor-cli --data DIR shell のように shell に一度だけ指定します。";
    if (!problem && session && shell->parsed()) problem = "shell の中で shell は実行できません。";
    // Every argument problem is printed to err and gives status 2 before any file is touched.
    if (problem) {
        std::cerr << *problem << "\n";
        return 2;
    }

    // options writes only when --weights or --name is given; on its own it only reads and shows
    // the values.
    const bool setsOptions = weightsOption->count() > 0 || nameOption->count() > 0;
    const bool writes = init->parsed() || import->parsed() || recompute->parsed() ||
                        going->parsed() || remove->parsed() || (options->parsed() && setsOptions) ||
                        result.command->parsed() ||
                        // Nothing else may write while the copies are made, or they would not
                        // belong together.
                        backup->parsed();
    // ownSession is made only when no session was passed in, and lives only until runCommand
    // returns.
    std::optional<DataSession> ownSession;
    if (!session) {
        fs::path folder;
        try {
            // An existing path that is not a directory is status 2; create_directories then makes
            // the folder and any missing parents. A filesystem error from these calls is status 1.
            folder = dataOption.empty() ? chooseDataFolder(programFolder()) : fs::path(dataOption);
            if (fs::exists(folder) && !fs::is_directory(folder)) {
                std::cerr << "データフォルダ " << withReplacementCharacters(folder.string())
                          << " はフォルダではありません。\n";
                return 2;
            }
            // Made when missing, as the programs make theirs.
            fs::create_directories(folder);
        } catch (const fs::filesystem_error& e) {
            std::cerr << "データフォルダを用意できません: " << fileSystemProblem(e) << "\n";
            return 1;
        }
        // Every command reads and writes through these; each is opened when first used.
        session = &ownSession.emplace(AppPaths(folder));
    }
    DataSession& data = *session;
    const AppPaths& paths = data.paths();

    // The window program holds this lock for its whole life; a second writer would change the
    // databases under it. Readers go ahead: SQLite keeps what they read consistent.
    std::optional<InstanceLock> lock;
    // Only writing commands take the lock, and not getting it is status 1 before anything is
    // written. shell is not a writer, so within it each writing line takes the lock in its own
    // runCommand call.
    if (writes) {
        lock.emplace(paths.dataFolder());
        if (!lock->acquired()) {
            std::cerr << "データフォルダ "
                      << withReplacementCharacters(paths.dataFolder().string())
                      << " は別の Zelvanor が使用中です。終わってから実行してください。\n";
            return 1;
        }
    }

    try {
        // Exactly one branch runs. Commands with their own function return that status; init and
        // tables fall through to 0.
        if (init->parsed()) {
            ensureConstantsTable(data.mast());
            std::cout << paths.mastPath().string() << "\n";
        } else if (tables->parsed()) {
            // A null database is skipped, so tables lists only the files that are there.
            const std::pair<const char*, Database*> files[] = {
                {"mast.mdb", data.existingMast()}, {"tran.mdb", data.existingTran()}};
            for (const auto& [file, db] : files) {
                if (!db) continue;
                for (const auto& name : db->userTables()) {
                    std::cout << file << "\t" << withReplacementCharacters(name) << "\n";
                }
            }
        } else if (import->parsed()) {
            return cli::importCommand(importFiles, data, importJson);
        } else if (meetings->parsed()) {
            return cli::meetingsCommand(data, json);
        } else if (card->parsed()) {
            return cli::cardCommand(data, meeting, race, json);
        } else if (horse->parsed()) {
            // Both stoi calls come after the horse checks above accepted the text.
            return cli::horseCommand(data, meeting, std::stoi(raceOption), std::stoi(horseNumber),
                                     json);
        } else if (recompute->parsed()) {
            return cli::recomputeCommand(data, recomputeMeetings, courses);
        } else if (going->parsed()) {
            return cli::goingCommand(data, meeting, goingChoice);
        } else if (remove->parsed()) {
            return cli::deleteCommand(data, meeting);
        } else if (check->parsed()) {
            return cli::checkCommand(paths, json);
        } else if (backup->parsed()) {
            return cli::backupCommand(paths, backupFolder, json);
        } else if (result.command->parsed()) {
            return cli::resultCommand(data, result);
        } else if (payback.command->parsed()) {
            return cli::paybackCommand(data, payback);
        } else if (verify.command->parsed()) {
            return cli::verifyCommand(data, verify);
        } else if (analyze.command->parsed()) {
            return cli::analyzeCommand(data, analyze);
        } else if (exportArgs.command->parsed()) {
            return cli::exportCommand(data, exportArgs);
        } else if (shell->parsed()) {
            // Each line's stderr is its answer's message, not a terminal.
            cli::showProgress(false);
            // Each input line gets a program name in front so runCommand sees the argv shape main
            // gives it. The shell's session is passed, so every line shares its open databases and
            // is refused --data and shell.
            return cli::runShell(std::cin, out, [&](const std::vector<std::string>& line,
                                                    std::ostream& lineOut, std::ostream& lineErr) {
                std::vector<std::string> lineWords = {"zelvanor-cli"};
                lineWords.insert(lineWords.end(), line.begin(), line.end());
                return runCommand(lineWords, lineOut, lineErr, &data);
            });
        } else if (jockeys->parsed() || trainers->parsed()) {
            return cli::peopleListCommand(
                paths, jockeys->parsed() ? PersonKind::Jockey : PersonKind::Trainer, json);
        } else if (jockey->parsed() || trainer->parsed()) {
            // stoul is reached only after recordNumberProblem has accepted the text.
            return cli::personCommand(paths,
                                      jockey->parsed() ? PersonKind::Jockey : PersonKind::Trainer,
                                      std::stoul(personNumber), json);
        } else if (options->parsed()) {
            // A null pointer tells optionsCommand that the option was not given.
            return cli::optionsCommand(data, weightsOption->count() > 0 ? &weights : nullptr,
                                       nameOption->count() > 0 ? &userName : nullptr);
        }
    } catch (const fs::filesystem_error& e) {
        cli::clearProgress();
        std::cerr << fileSystemProblem(e) << "\n";
        return 1;
    } catch (const std::exception& e) {
        cli::clearProgress();
        std::cerr << withReplacementCharacters(e.what()) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The C.UTF-8 locale makes locale-dependent library calls treat text as UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    // main passes no session, so runCommand opens the data folder itself.
    return runCommand(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr, nullptr);
}
