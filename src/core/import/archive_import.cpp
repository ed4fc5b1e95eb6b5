/*
 * Takes record files out of LHA archives, or from files given on their own, into the extraction
 * folder and runs the matching import, telling the user through a Notifier what happened. The
 * kFlows table ties each ArchiveKind to its member file names and messages. runFlow,
 * importFromArchive and importRecordFiles chain reading (readForFlow or readArchive), installing
 * (installMembers, installMember, removeCopies) and running (runImport). A batch reads every
 * archive of the batch folder first into shared ArchiveContents, turns them into ImportTasks
 * ordered by importOrder, and stops at the first import that does not end as Imported.
 */
#include "core/import/archive_import.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "core/import/archive.hpp"
#include "core/import/people_import.hpp"
#include "core/import/race_card_import.hpp"
#include "core/import/results_import.hpp"
#include "core/shell/file_problem.hpp"
#include "core/store/store.hpp"

namespace zelvanor {

// Parts of the flows below, not used elsewhere.
// The same for an archive already read (readArchive with recordMembers()): installs the kind's
// staged members and runs its import. The staged files are used up.
ImportRun importFromArchive(ArchiveKind kind, const std::filesystem::path& archive,
                            ArchiveContents& contents, const AppPaths& paths, Notifier& notifier,
                            const ProgressFn& progress,
                            MastCompaction compaction = MastCompaction::AfterImport);

// The kinds whose members an archive holds, in the order they must be imported: jockeys and
// trainers before the horses and race cards that refer to them, results last.
std::vector<ArchiveKind> archiveKinds(const ArchiveContents& contents);

// Where a kind comes in the import order (smaller first).
int importOrder(ArchiveKind kind);

// The *.lzh files of the batch folder, in name order.
std::vector<std::filesystem::path> batchArchives(const AppPaths& paths);

namespace {

// Each entry is, in ArchiveFlow's field order: kind, dialog title, member names, not-found text
// and not-archive text. The table order is not the import order, which archiveKinds and
// sortImportTasks set through importOrder. recordMembers concatenates the member lists: two for
// Horses and one each for the other kinds, five in all.
const ArchiveFlow kFlows[] = {
    {ArchiveKind::Horses,
     "！競走馬・出馬表の圧縮されたファイルを指定してください",
     {"JRA#UMAJ.DAT", "JRA#DEN1.DAT"},
     " は、競走馬のファイルではありません。",
     " は、LHA圧縮ファイルではありません。"},
    {ArchiveKind::Results,
     "！成績データの圧縮されたファイルを指定してください",
     {"JRA#SEI1.DAT"},
     " は、成績データファイルではありません。",
     " は、LHA圧縮ファイルじゃないよ！"},
    {ArchiveKind::Jockeys,
     "！騎手データの圧縮されたファイルを指定してください",
     {"JRA#KISI.DAT"},
     " は、騎手のファイルじゃないよ！",
     " は、LHA圧縮ファイルではありません。"},
    {ArchiveKind::Trainers,
     "！調教師データの圧縮されたファイルを指定してください",
     {"JRA#CHOK.DAT"},
     " は、調教師のファイルではありません。",
     " は、LHA圧縮ファイルではありません。"},
};

// Sent with Icon::None after a horses import, so ProblemsOnly drops it during a batch.
constexpr const char* kHorsesDone = "出馬表・競走馬データの取込が終了しました。";

std::string upper(std::string_view s) {
    std::string out(s);
    // Each char is cast to unsigned char because std::toupper is undefined for negative values
    // other than EOF, which plain char bytes above 127 can be.
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The earlier copies of a record file: its name under any letter case, but for `keep`.
std::vector<std::filesystem::path> earlierCopies(const std::filesystem::path& folder,
                                                 std::string_view fileName,
                                                 std::string_view keep = {}) {
    // Names are compared uppercased, so "jra#kisi.dat" matches "JRA#KISI.DAT", while `keep` is
    // compared exactly, so only the file under that exact name is spared.
    const std::string wanted = upper(fileName);
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    // With an error code, a folder that cannot be listed gives no copies instead of throwing, and
    // an entry whose type cannot be read is left out.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (upper(name) == wanted && name != keep && entry.is_regular_file(ec)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

void reportFileError(Notifier& notifier, const std::filesystem::path& file, const char* what) {
    // Critical, so the message still reaches the user through ProblemsOnly in a batch.
    notifier.notify(file.string() + what + "\nデータは取り込む前のままです。", kApplicationTitle,
                    Notifier::Icon::Critical);
}

// Removes the earlier copies of a record file but `keep`; a copy that cannot go is reported.
bool removeCopies(const std::filesystem::path& folder, std::string_view fileName,
                  std::string_view keep, Notifier& notifier) {
    for (const auto& copy : earlierCopies(folder, fileName, keep)) {
        // ENOENT is tolerated because the file may have gone between the listing and the unlink.
        // The first other failure stops the loop, and any copies after it stay.
        if (::unlink(copy.c_str()) != 0 && errno != ENOENT) {
            reportFileError(notifier, copy, " を削除できません。");
            return false;
        }
    }
    return true;
}

// Puts a staged member in place as folder/<member>, the copies under another letter case going
// just before: until then the earlier file stays, so a failure leaves it as the tables are.
bool installMember(StagedFile& staged, std::string_view member, const std::filesystem::path& source,
                   bool fromArchive, const AppPaths& paths, Notifier& notifier) {
    const std::filesystem::path target = paths.extractionFolder() / std::string(member);
    // Case variants go first, but the exact target is kept so staged.install replaces it. Until
    // then the earlier file stays, matching what the tables were imported from.
    if (!removeCopies(paths.extractionFolder(), member, member, notifier)) return false;
    // A non-zero code is a failure. From an archive it is worded as an extraction failure of that
    // member; for a file given on its own it is worded as a write failure on the target.
    if (const int code = staged.install(target); code != 0) {
        if (fromArchive) {
            notifier.notify(extractFailureMessage(source, {code, std::string(member), 0}),
                            kApplicationTitle, Notifier::Icon::Critical);
        } else {
            reportFileError(notifier, target, " に書き込めません。");
        }
        return false;
    }
    return true;
}

// Installs the flow's members from an archive read without failure. A member the archive lacks
// has its earlier copies removed, so that no import reads a file of an earlier archive, and is
// named in the report.
bool installMembers(const ArchiveFlow& flow, const std::filesystem::path& archive,
                    ArchiveContents& contents, const AppPaths& paths, Notifier& notifier,
                    ImportReport& report) {
    // Returns at the first member that cannot be installed or cleared; the members handled before
    // it stay in place.
    for (std::string_view member : flow.members) {
        if (StagedFile* staged = contents.find(member)) {
            if (!installMember(*staged, member, archive, true, paths, notifier)) return false;
            continue;
        }
        // Example: a Horses archive holding only JRA#UMAJ.DAT installs that file, lists
        // JRA#DEN1.DAT as missing and removes any earlier JRA#DEN1.DAT, so the race card import
        // cannot read a stale race card file.
        report.missingMembers.emplace_back(member);
        if (!removeCopies(paths.extractionFolder(), member, {}, notifier)) return false;
    }
    return true;
}

bool holdsAny(const ArchiveFlow& flow, const ArchiveContents& contents) {
    return std::any_of(flow.members.begin(), flow.members.end(),
                       [&](std::string_view m) { return contents.holds(m); });
}

bool fileExists(const std::filesystem::path& file) {
    // A path whose status cannot be read counts as absent rather than throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// Runs the flow's import, filling in the run's outcome and report; its own failures are reported
// here.
void runImport(ArchiveKind kind, WorkConnections& work, Notifier& notifier,
               const ProgressFn& progress, ImportRun& run, MastCompaction compaction) {
    const AppPaths& paths = work.paths();
    // Starts as Failed, so every exception path leaves it Failed except HorsesStoredError, which
    // sets Partly.
    run.outcome = ImportOutcome::Failed;
    try {
        switch (kind) {
            case ArchiveKind::Horses: {
                // With a value, the horse file's report, when there is one, is listed before the
                // race card report.
                const auto r = importRaceCardsIfPresent(work, progress);
                if (r) {
                    if (r->horses) run.report.files.push_back(*r->horses);
                    run.report.files.push_back(r->report);
                } else if (fileExists(paths.extractionFolder() / "JRA#UMAJ.DAT")) {
                    FileReport horses;
                    horses.file = "JRA#UMAJ.DAT";
                    horses.notes.push_back(
                        "出馬表のファイル JRA#DEN1.DAT がないため、競走馬データは取り込みません"
                        "でした。");
                    run.report.files.push_back(std::move(horses));
                }
                run.outcome = ImportOutcome::Imported;
                notifier.notify(kHorsesDone, "", Notifier::Icon::None);
                return;
            }
            case ArchiveKind::Jockeys:
            case ArchiveKind::Trainers: {
                // compaction is passed on so a batch can leave the compaction to the last jockey
                // or trainer import.
                const PeopleImportResult r = kind == ArchiveKind::Jockeys
                                                 ? importJockeys(work, progress, compaction)
                                                 : importTrainers(work, progress, compaction);
                run.report.files.push_back(r.report);
                run.outcome = ImportOutcome::Imported;
                notifier.notify(r.message, "", Notifier::Icon::None);
                return;
            }
            case ArchiveKind::Results: {
                const ResultsImportResult r = importResults(work, progress);
                run.report.files.push_back(r.report);
                // A stopped results import is Partly when some meetings were stored, and Failed
                // when none were.
                if (!r.stopped) {
                    run.outcome = ImportOutcome::Imported;
                } else {
                    // Stopping at the first meeting leaves every race row as it was.
                    run.outcome =
                        r.storedMeetings.empty() ? ImportOutcome::Failed : ImportOutcome::Partly;
                }
                notifier.notify(r.message, r.title, r.icon);
                return;
            }
        }
    } catch (const ImportError& e) {
        // Shown with Exclamation; the outcome stays Failed.
        notifier.notify(e.what(), "", Notifier::Icon::Exclamation);
    } catch (const HorsesStoredError& e) {
        run.outcome = ImportOutcome::Partly;
        notifier.notify(std::string(e.what()) +
                            "\n競走馬データは取り込みました。出馬表データは取り込む前のままです。",
                        kApplicationTitle, Notifier::Icon::Critical);
    } catch (const std::exception& e) {
        // Any other exception is put into words by operationProblem and marked Critical; the
        // outcome stays Failed.
        notifier.notify(operationProblem(e) + "\nデータは取り込む前のままです。", kApplicationTitle,
                        Notifier::Icon::Critical);
    }
}

// Reads the archive once with the flow's members staged. Not an archive, none of the members
// held, or damaged: reported.
std::optional<ArchiveContents> readForFlow(const ArchiveFlow& flow,
                                           const std::filesystem::path& archive,
                                           const AppPaths& paths, Notifier& notifier) {
    // The checks run in this order: not an archive, extraction failure, then none of the flow's
    // members held. The first that applies is the only one reported.
    ArchiveContents contents = readArchive(archive, paths.extractionFolder(), flow.members);
    if (!contents.isArchive()) {
        notifier.notify(archive.string() + std::string(flow.notArchiveText), kApplicationTitle,
                        Notifier::Icon::Exclamation);
        return std::nullopt;
    }
    if (contents.failure) {
        notifier.notify(extractFailureMessage(archive, contents.failure), kApplicationTitle,
                        Notifier::Icon::Critical);
        return std::nullopt;
    }
    if (!holdsAny(flow, contents)) {
        notifier.notify(archive.string() + std::string(flow.notFoundText), kApplicationTitle,
                        Notifier::Icon::Exclamation);
        return std::nullopt;
    }
    return contents;
}

ImportRun runFlow(ArchiveKind kind, const std::filesystem::path& archive, WorkConnections& work,
                  Notifier& notifier, const ProgressFn& progress) {
    const AppPaths& paths = work.paths();
    ImportRun run;
    run.report.source = archive.string();
    // The same table entry is looked up again for installMembers.
    auto contents = readForFlow(archiveFlow(kind), archive, paths, notifier);
    if (!contents) return run;
    if (!installMembers(archiveFlow(kind), archive, *contents, paths, notifier, run.report)) {
        return run;
    }
    runImport(kind, work, notifier, progress, run, MastCompaction::AfterImport);
    return run;
}

// Passes on what the user must see and leaves out the imports' completion notices.
class ProblemsOnly final : public Notifier {
  public:
    // Only Icon::None and Icon::Information are held back; Exclamation and Critical pass through.
    // It keeps a reference, so the wrapped notifier must outlive it, as the local in importBatch
    // does.
    explicit ProblemsOnly(Notifier& to) : to_(to) {}
    void notify(const std::string& text, const std::string& title, Icon icon) override {
        if (icon != Icon::None && icon != Icon::Information) to_.notify(text, title, icon);
    }

  private:
    Notifier& to_;
};

const char* kindName(ArchiveKind kind) {
    switch (kind) {
        case ArchiveKind::Jockeys:
            return "騎手データ";
        case ArchiveKind::Trainers:
            return "調教師データ";
        case ArchiveKind::Horses:
            return "競走馬・出馬表データ";
        case ArchiveKind::Results:
            return "成績データ";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

}  // namespace

const ArchiveFlow& archiveFlow(ArchiveKind kind) {
    for (const auto& f : kFlows) {
        if (f.kind == kind) return f;
    }
    // A kind missing from the table falls back to the first entry, the Horses flow.
    return kFlows[0];
}

ImportRun archiveImport(ArchiveKind kind, const std::filesystem::path& archive,
                        WorkConnections& work, Notifier& notifier, const ProgressFn& progress) {
    return runFlow(kind, archive, work, notifier, progress);
}

ImportRun importFromArchive(ArchiveKind kind, const std::filesystem::path& archive,
                            ArchiveContents& contents, WorkConnections& work, Notifier& notifier,
                            const ProgressFn& progress, MastCompaction compaction) {
    // The archive was read already. The archive check and the member check are not repeated,
    // because importBatch skips non-archives and archiveTasks makes tasks only for kinds held. The
    // extraction failure is checked again.
    const AppPaths& paths = work.paths();
    ImportRun run;
    run.report.source = archive.string();
    if (contents.failure) {
        notifier.notify(extractFailureMessage(archive, contents.failure), kApplicationTitle,
                        Notifier::Icon::Critical);
        return run;
    }
    if (!installMembers(archiveFlow(kind), archive, contents, paths, notifier, run.report)) {
        return run;
    }
    runImport(kind, work, notifier, progress, run, compaction);
    return run;
}

ImportRun importRecordFiles(ArchiveKind kind, const std::vector<std::filesystem::path>& files,
                            WorkConnections& work, Notifier& notifier, const ProgressFn& progress,
                            MastCompaction compaction) {
    const AppPaths& paths = work.paths();
    ImportRun run;
    // An empty list returns a Failed run without telling the user anything.
    if (files.empty()) return run;
    run.report.source = files.front().string();
    for (const std::filesystem::path& file : files) {
        // Uppercased so the target has the name the imports read, whatever case the given file
        // had.
        const std::string member = upper(file.filename().string());
        const std::filesystem::path target = paths.extractionFolder() / member;
        std::error_code ec;
        // The file may be the extraction folder's own copy: it is imported where it is.
        if (std::filesystem::equivalent(file, target, ec)) continue;
        StagedFile staged;
        if (const ExtractFailure failure =
                stageCopy(file, paths.extractionFolder(), member, staged)) {
            std::string text = file.string();
            // A non-zero limit means the size bound was exceeded, shown in whole MB by integer
            // division: a limit of 67108864 bytes reads as 64.
            if (failure.limit > 0) {
                text += " は " + std::to_string(failure.limit / (1024 * 1024)) +
                        " MB を超えるため、取り込みません。";
            } else if (failure.code == kExtractCannotOpenArchive ||
                       failure.code == kExtractReadError) {
                text += " を読み込めません。";
            } else {
                text += " を " + paths.extractionFolder().string() + " に書き込めません。" +
                        extractErrorText(failure.code);
            }
            notifier.notify(text + "\nデータは取り込む前のままです。", kApplicationTitle,
                            Notifier::Icon::Critical);
            return run;
        }
        if (!installMember(staged, member, file, false, paths, notifier)) return run;
    }
    runImport(kind, work, notifier, progress, run, compaction);
    // Example: a file given as /tmp/jra#kisi.dat sets the source of the report whose file is
    // JRA#KISI.DAT to that path. Reports with no matching given file keep their source.
    for (FileReport& report : run.report.files) {
        for (const std::filesystem::path& file : files) {
            if (upper(file.filename().string()) == report.file) report.source = file.string();
        }
    }
    return run;
}

ImportRun importExtracted(ArchiveKind kind, WorkConnections& work, Notifier& notifier,
                          const ProgressFn& progress) {
    // Nothing is installed and report.source stays empty; the import reads whatever the extraction
    // folder holds.
    ImportRun run;
    runImport(kind, work, notifier, progress, run, MastCompaction::AfterImport);
    return run;
}

std::vector<std::string_view> recordMembers() {
    std::vector<std::string_view> members;
    for (const auto& flow : kFlows) {
        // The order follows kFlows.
        members.insert(members.end(), flow.members.begin(), flow.members.end());
    }
    return members;
}

int importOrder(ArchiveKind kind) {
    switch (kind) {
        case ArchiveKind::Jockeys:
            return 0;
        case ArchiveKind::Trainers:
            return 1;
        case ArchiveKind::Horses:
            return 2;
        case ArchiveKind::Results:
            return 3;
    }
    // Sorts values outside the enum after every known kind.
    return 4;
}

std::vector<ArchiveKind> archiveKinds(const ArchiveContents& contents) {
    std::vector<ArchiveKind> kinds;
    for (const auto& flow : kFlows) {
        if (holdsAny(flow, contents)) kinds.push_back(flow.kind);
    }
    // Example: an archive holding JRA#SEI1.DAT and JRA#KISI.DAT gives Jockeys, then Results.
    std::sort(kinds.begin(), kinds.end(),
              [](ArchiveKind a, ArchiveKind b) { return importOrder(a) < importOrder(b); });
    return kinds;
}

std::optional<ArchiveKind> recordFileKind(std::string_view fileName) {
    // Only the bare file name is compared, uppercased, so a path with folders never matches.
    const std::string name = upper(fileName);
    for (const auto& flow : kFlows) {
        for (std::string_view member : flow.members) {
            if (name == member) return flow.kind;
        }
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> batchArchives(const AppPaths& paths) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    // The extension is compared uppercased, so .lzh and .LZH both count. A batch folder that
    // cannot be listed gives no archives.
    for (const auto& entry : std::filesystem::directory_iterator(paths.batchFolder(), ec)) {
        if (entry.is_regular_file(ec) && upper(entry.path().extension().string()) == ".LZH") {
            found.push_back(entry.path());
        }
    }
    // Every path has the same folder, so sorting full paths orders them by file name.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<ImportTask> archiveTasks(const std::filesystem::path& archive,
                                     std::shared_ptr<ArchiveContents> contents) {
    std::vector<ImportTask> tasks;
    // Every task gets the same pointer, so the staged files live until the last of them lets go.
    for (ArchiveKind kind : archiveKinds(*contents)) tasks.push_back({kind, archive, contents});
    return tasks;
}

void addRecordFile(std::vector<ImportTask>& tasks, ArchiveKind kind,
                   const std::filesystem::path& file) {
    const std::string member = upper(file.filename().string());
    for (ImportTask& task : tasks) {
        // Archive tasks and tasks of other kinds are passed over.
        if (task.contents || task.kind != kind) continue;
        const bool holds = std::any_of(
            task.recordFiles.begin(), task.recordFiles.end(),
            [&](const std::filesystem::path& f) { return upper(f.filename().string()) == member; });
        // A task already holding a file of this name is passed over. Example: UMAJ, then DEN1,
        // makes one Horses task; a second UMAJ after them starts a new task, unless a later task
        // of the kind lacks it.
        if (holds) continue;
        task.recordFiles.push_back(file);
        return;
    }
    // source is the file itself and contents is null, which makes runImportTask use
    // importRecordFiles.
    tasks.push_back({kind, file, nullptr, {file}});
}

void sortImportTasks(std::vector<ImportTask>& tasks) {
    // Stable, so within a kind the order given (archive name order in a batch) is kept.
    std::stable_sort(tasks.begin(), tasks.end(), [](const ImportTask& a, const ImportTask& b) {
        return importOrder(a.kind) < importOrder(b.kind);
    });
    bool later = false;  // a jockey or trainer import after this one
    // Walking backwards, the last jockey or trainer task gets AfterImport and every earlier one
    // LeftToLaterImport. Example: Jockeys, Trainers, Horses leaves Trainers compacting and Jockeys
    // deferring.
    for (auto task = tasks.rbegin(); task != tasks.rend(); ++task) {
        if (task->kind != ArchiveKind::Jockeys && task->kind != ArchiveKind::Trainers) continue;
        task->compaction = later ? MastCompaction::LeftToLaterImport : MastCompaction::AfterImport;
        later = true;
    }
}

ImportRun runImportTask(const ImportTask& task, WorkConnections& work, Notifier& notifier,
                        const ProgressFn& progress) {
    // Tasks with contents came from an archive; tasks without contents carry record files given on
    // their own.
    return task.contents ? importFromArchive(task.kind, task.source, *task.contents, work, notifier,
                                             progress, task.compaction)
                         : importRecordFiles(task.kind, task.recordFiles, work, notifier, progress,
                                             task.compaction);
}

BatchImport importBatch(WorkConnections& work, Notifier& notifier, const ProgressFn& progress,
                        const std::function<void(const std::filesystem::path&)>& starting) {
    const AppPaths& paths = work.paths();
    BatchImport batch;
    // Wrapping the notifier keeps each import's completion notice out, while failures still reach
    // the user.
    ProblemsOnly problems(notifier);
    std::vector<ImportTask> tasks;
    for (const auto& archive : batchArchives(paths)) {
        const std::string name = archive.filename().string();
        if (starting) starting(archive);
        // Shared so that every task made from this archive uses one reading of it.
        auto contents = std::make_shared<ArchiveContents>(
            readArchive(archive, paths.extractionFolder(), recordMembers()));
        if (!contents->isArchive()) {
            batch.skipped.push_back(name +
                                    " は、LHA圧縮ファイルではないため、取り込みませんでした。");
            continue;
        }
        if (contents->failure) {
            problems.notify(extractFailureMessage(archive, contents->failure), kApplicationTitle,
                            Notifier::Icon::Critical);
            batch.skipped.push_back(name + " は、壊れているため、取り込みませんでした。");
            continue;
        }
        auto found = archiveTasks(archive, contents);
        // Such an archive adds no tasks; the insert below adds nothing.
        if (found.empty()) {
            batch.skipped.push_back(
                name +
                " は、ＪＲＡ－ＶＡＮのデータファイルを含んでいないため、取り込みませんでした。");
        }
        tasks.insert(tasks.end(), found.begin(), found.end());
    }
    sortImportTasks(tasks);
    bool stopped = false;
    for (ImportTask& task : tasks) {
        if (stopped) {
            batch.skipped.push_back(task.source.filename().string() + " の" + kindName(task.kind) +
                                    "は、前の取り込みが失敗したため、取り込みませんでした。");
        } else {
            if (starting) starting(task.source);
            batch.runs.push_back(runImportTask(task, work, problems, progress));
            // Partly stops the batch as Failed does; every later task is only named in skipped.
            stopped = batch.runs.back().outcome != ImportOutcome::Imported;
        }
        // Also done for skipped tasks, so an archive's staged files are freed once its last task
        // has been passed.
        task.contents.reset();  // its staged files go as soon as no other kind needs them
    }
    return batch;
}

std::string batchReportText(const BatchImport& batch) {
    std::string text;
    for (const ImportRun& run : batch.runs) {
        const std::string report = importReportText(run.report);
        // Runs whose report has no text are left out entirely, archive name included.
        if (report.empty()) continue;
        if (!text.empty()) text += "\n\n";
        // Each run's report follows its archive's file name on its own line, with a blank line
        // between runs.
        text += std::filesystem::path(run.report.source).filename().string() + "\n" + report;
    }
    std::string passedOver;
    for (const std::string& skipped : batch.skipped) {
        passedOver += (passedOver.empty() ? "" : "\n") + skipped;
    }
    // The skipped sentences come last, one per line, after a blank line when any run's report came
    // before.
    if (!passedOver.empty()) text += (text.empty() ? "" : "\n\n") + passedOver;
    return text;
}

}  // namespace zelvanor
