/*
 * Runs the import subcommand in two passes. First, planImports checks every named input and turns
 * record files and LHA archives into one sorted list of ImportTask. Only when the whole plan is
 * Ready does runTasks hand each task to runImportTask over one shared WorkConnections. Reports go
 * to stdout as text, or with --json they are gathered by addJson into one array that importCommand
 * prints at the end, while StderrNotifier moves notices to stderr. The exit status is 0 when every
 * task imported, 2 for wrong input, 1 for a failure or an exception, and 3 when a task was only
 * partly imported; tasks after a failed or partial one are not run.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "commands.hpp"
#include "core/import/archive.hpp"
#include "core/import/archive_import.hpp"
#include "core/records/display_width.hpp"
#include "core/shell/constants.hpp"
#include "core/shell/data_session.hpp"
#include "core/shell/file_problem.hpp"
#include "terminal.hpp"

namespace zelvanor::cli {

namespace fs = std::filesystem;

namespace {

// With --json, stdout carries the JSON alone: every notice goes to stderr.
class StderrNotifier final : public Notifier {
  public:
    // Any progress line is cleared first so the notice starts on a line of its own. The title is
    // shown in brackets only when there is one and it differs from the application's own title;
    // the icon is ignored.
    void notify(const std::string& text, const std::string& title, Icon) override {
        clearProgress();
        if (!title.empty() && title != kApplicationTitle) std::cerr << "[" << title << "] ";
        std::cerr << forTerminal(text) << "\n";
    }
};

// What a path that is there but no regular file is, in the user's words.
const char* notAFile(const fs::path& file) {
    // st starts zeroed. If stat itself fails, the generic wording is returned, as it is for any
    // type not tested below; stat follows symbolic links, as fs::status does in planImports, so
    // the type named is that of the target.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "通常のファイルではありません";
    if (S_ISDIR(st.st_mode)) return "フォルダで、ファイルではありません";
    if (S_ISFIFO(st.st_mode)) return "名前付きパイプで、通常のファイルではありません";
    if (S_ISSOCK(st.st_mode)) return "ソケットで、通常のファイルではありません";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "デバイスで、通常のファイルではありません";
    return "通常のファイルではありません";
}

// importCommand maps WrongInput to exit status 2 and Failed to 1; only Ready lets any import run.
enum class Plan { Ready, WrongInput, Failed };

// Checks every input before anything is imported, so a mistyped name changes nothing. Each
// archive is read once here, its record files staged for the imports that follow.
Plan planImports(const std::vector<std::string>& files, const AppPaths& paths,
                 std::vector<ImportTask>& tasks) {
    // The loop stops at the first bad input, so tasks may already hold entries from earlier files
    // when a non-Ready plan is returned; importCommand then never runs them.
    for (const auto& name : files) {
        const fs::path file(name);
        const std::string shown = withReplacementCharacters(name);
        std::error_code ec;
        // The error_code overload keeps a missing path from throwing; not_found is tested before
        // ec so a missing path gets its own message rather than the generic file system one.
        const fs::file_status status = fs::status(file, ec);
        if (status.type() == fs::file_type::not_found) {
            std::cerr << shown << " がありません。\n";
            return Plan::WrongInput;
        }
        if (ec) {
            std::cerr << fileSystemProblem(fs::filesystem_error("", file, ec)) << "\n";
            return Plan::WrongInput;
        }
        if (status.type() != fs::file_type::regular) {
            std::cerr << shown << " は" << notAFile(file) << "。\n";
            return Plan::WrongInput;
        }
        // A name recognised as a record file is queued as it is, without being opened here; any
        // other regular file is treated as an archive.
        if (const auto kind = recordFileKind(file.filename().string())) {
            addRecordFile(tasks, *kind, file);
            continue;
        }
        // The archive is read into the extraction folder with the members recordMembers names, and
        // is held by shared_ptr so the tasks archiveTasks makes from it share the one staged copy.
        auto contents = std::make_shared<ArchiveContents>(
            readArchive(file, paths.extractionFolder(), recordMembers()));
        // Not being an archive is wrong input (status 2), while an archive that could not be
        // extracted is a failure (status 1).
        if (!contents->isArchive()) {
            std::cerr << shown << " は、LHA圧縮ファイルではありません。\n";
            return Plan::WrongInput;
        }
        if (contents->failure) {
            std::cerr << forTerminal(withReplacementCharacters(
                             extractFailureMessage(file, contents->failure)))
                      << "\n";
            return Plan::Failed;
        }
        // An archive holding none of the record members yields no tasks and is rejected as wrong
        // input.
        const auto found = archiveTasks(file, contents);
        if (found.empty()) {
            std::cerr << shown << " は、ＪＲＡ－ＶＡＮのデータファイルを含んでいません。\n";
            return Plan::WrongInput;
        }
        tasks.insert(tasks.end(), found.begin(), found.end());
    }
    // Tasks from all inputs are sorted together, so the import order does not follow the order the
    // files were named in.
    sortImportTasks(tasks);
    return Plan::Ready;
}

// One object per record file of the report, and one per member the archive lacked.
void addJson(nlohmann::json& out, const ImportReport& report) {
    // A file's own source is used when set; an empty one falls back to the report's source.
    for (const auto& file : report.files) {
        out.push_back({{"source", file.source.empty() ? report.source : file.source},
                       {"file", file.file},
                       {"read", file.read},
                       {"stored", file.stored},
                       {"replaced", file.replaced},
                       {"refused", file.refused},
                       {"notes", file.notes},
                       {"missing", false}});
    }
    // Members the archive lacked get zero counts, empty notes and missing set to true, so a reader
    // of the JSON can tell them from files that were read but stored nothing.
    for (const auto& member : report.missingMembers) {
        out.push_back({{"source", report.source},
                       {"file", member},
                       {"read", 0},
                       {"stored", 0},
                       {"replaced", 0},
                       {"refused", 0},
                       {"notes", nlohmann::json::array()},
                       {"missing", true}});
    }
}

// Tasks run in order and the loop stops at the first that is not fully imported: Failed returns 1
// and Partly returns 3, and later tasks are not run. The stopping task's report is already printed
// or in reports.
int runTasks(const std::vector<ImportTask>& tasks, DataSession& data, bool json,
             nlohmann::json& reports) {
    TerminalNotifier terminal;
    StderrNotifier quiet;
    // Both notifiers live through the whole loop and the reference picks one, so with --json no
    // notice reaches stdout.
    Notifier& notifier = json ? static_cast<Notifier&>(quiet) : terminal;
    const ProgressFn progress = terminalProgress("取り込み中");
    // The constants table is made if missing before any task runs, and one WorkConnections serves
    // every task.
    ensureConstantsTable(data.mast());
    WorkConnections work(data);
    for (const auto& task : tasks) {
        const ImportRun run = runImportTask(task, work, notifier, progress);
        // Progress is cleared after each task so its report starts on a clean line; a task whose
        // report text is empty prints nothing in text mode.
        clearProgress();
        if (json) {
            addJson(reports, run.report);
        } else if (const std::string text = importReportText(run.report); !text.empty()) {
            std::cout << withReplacementCharacters(text) << "\n";
        }
        switch (run.outcome) {
            case ImportOutcome::Imported:
                break;
            case ImportOutcome::Failed:
                return 1;
            case ImportOutcome::Partly:
                return 3;
        }
    }
    return 0;
}

}  // namespace

// Exceptions from planning or running give status 1, filesystem errors with their own message and
// others with what(). In JSON mode the array is printed even then: it holds the reports of the
// tasks finished before the throw, or is empty when planning did not succeed.
int importCommand(const std::vector<std::string>& files, DataSession& data, bool json) {
    const AppPaths& paths = data.paths();
    nlohmann::json reports = nlohmann::json::array();
    int status = 0;
    try {
        std::vector<ImportTask> tasks;
        switch (planImports(files, paths, tasks)) {
            case Plan::WrongInput:
                status = 2;
                break;
            case Plan::Failed:
                status = 1;
                break;
            case Plan::Ready:
                status = runTasks(tasks, data, json, reports);
                break;
        }
    } catch (const fs::filesystem_error& e) {
        clearProgress();
        std::cerr << fileSystemProblem(e) << "\n";
        status = 1;
    } catch (const std::exception& e) {
        clearProgress();
        std::cerr << withReplacementCharacters(e.what()) << "\n";
        status = 1;
    }
    if (json) printJson(std::cout, reports);
    return status;
}

}  // namespace zelvanor::cli
