// zelvanor-cli export: the stored race cards or results as CSV for a spreadsheet, written row by
// row to stdout or, through a temporary file renamed at the end, to --out.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "arguments.hpp"
#include "commands.hpp"
#include "core/export/spreadsheet_export.hpp"
#include "core/records/display_width.hpp"
#include "core/shell/constants.hpp"
#include "core/shell/data_session.hpp"
#include "core/shell/file_problem.hpp"
#include "core/store/store.hpp"

namespace zelvanor::cli {

namespace fs = std::filesystem;

namespace {

// User text echoed in messages goes through the same replacement as output, so bytes that are not
// UTF-8 show as U+FFFD.
std::string shown(const std::string& text) {
    return withReplacementCharacters(text);
}

std::optional<std::string> dateProblem(const std::string& text, const char* option) {
    // An empty option means it was not given, which is no problem.
    if (text.empty() || isoDateNumber(text)) return std::nullopt;
    return std::string(option) + " に指定された " + shown(text) +
           " は日付ではありません。実在する日付を YYYY-MM-DD の形で、例えば 1998-10-03 "
           "のように指定してください。";
}

// Removes the temporary file unless it was renamed into place.
class TemporaryFile {
  public:
    // Owns one path. Copying is deleted so that only one object can remove the file, and the
    // destructor ignores removal errors.
    explicit TemporaryFile(fs::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!kept_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const fs::path& path() const { return path_; }
    void renameTo(const fs::path& target) {
        // kept_ is set only after the rename has returned, so if the rename throws, the destructor
        // still removes the temporary file.
        fs::rename(path_, target);
        kept_ = true;
    }

  private:
    fs::path path_;
    bool kept_ = false;
};

ExportCounts writeExport(Database& tran, const std::vector<Meeting>& meetings,
                         const ExportArguments& args, const std::string& userName,
                         std::ostream& out) {
    // Relies on exportArgumentsProblem having run: any encoding but "cp932" is written as UTF-8,
    // and any kind but "cards" as results.
    CsvWriter csv(out, args.encoding == "cp932" ? CsvEncoding::Cp932 : CsvEncoding::Utf8);
    return args.kind == "cards" ? exportCards(tran, meetings, userName, csv)
                                : exportResults(tran, meetings, csv);
}

}  // namespace

void addExportCommand(CLI::App& app, ExportArguments& args) {
    args.command =
        app.add_subcommand("export",
                           "出馬表 (cards: 出走馬ごとに一行) か成績 (results: レースごとに一行) を "
                           "表計算ソフト向けの CSV に書き出す");
    args.command->add_option("KIND", args.kind, "cards (出馬表) または results (成績)")->required();
    args.command->add_option("--from", args.from, "この日以降の開催、例: 1998-10-03")
        ->type_name("YYYY-MM-DD");
    args.command->add_option("--to", args.to, "この日までの開催、例: 1998-12-27")
        ->type_name("YYYY-MM-DD");
    args.command->add_option("--courses", args.courses, "競馬場コードの開催だけ、例: 01,05")
        ->delimiter(',')
        ->type_name("CODE");
    args.command
        ->add_option("--encoding", args.encoding, "utf-8 (BOM 付き、既定) または cp932 (シフトJIS)")
        ->type_name("utf-8|cp932");
    args.command->add_option("--out", args.out, "書き出すファイル (省略時は標準出力)")
        ->type_name("FILE");
}

std::optional<std::string> exportArgumentsProblem(const ExportArguments& args) {
    if (args.kind != "cards" && args.kind != "results") {
        return "KIND に指定された " + shown(args.kind) +
               " は書き出せるものではありません。cards (出馬表) か results (成績) "
               "を指定してください。";
    }
    if (auto problem = dateProblem(args.from, "--from")) return problem;
    if (auto problem = dateProblem(args.to, "--to")) return problem;
    // Both dates have passed dateProblem here, so isoDateNumber yields values. yyyymmdd numbers
    // compare in date order, e.g. 19981003 > 19980927 rejects --from 1998-10-03 --to 1998-09-27.
    if (!args.from.empty() && !args.to.empty() &&
        *isoDateNumber(args.from) > *isoDateNumber(args.to)) {
        return "--from の " + args.from + " が --to の " + args.to +
               " より後です。期間は古い日付から指定してください。";
    }
    for (const auto& c : args.courses) {
        if (auto problem = courseProblem(c)) return "--courses: " + *problem;
    }
    if (args.encoding != "utf-8" && args.encoding != "cp932") {
        return "--encoding に指定された " + shown(args.encoding) +
               " は文字コードではありません。utf-8 か cp932 を指定してください。";
    }
    if (!args.out.empty()) {
        std::error_code error;
        // Only an existing folder is refused. When is_directory fails, for example because the
        // path does not exist yet, the error is set, the result is false and the path is accepted.
        if (fs::is_directory(args.out, error)) {
            return "--out に指定された " + shown(args.out) +
                   " はフォルダです。書き出すファイルの名前を指定してください。";
        }
    }
    return std::nullopt;
}

int exportCommand(DataSession& data, const ExportArguments& args) {
    Database* tran = data.existingTran();
    if (!tran) {
        std::cerr << data.paths().tranPath().string()
                  << " がありません。先に import で取り込んでください。\n";
        return 1;
    }
    ExportSelection selection;
    // A bound not given keeps ExportSelection's default.
    if (!args.from.empty()) selection.from = *isoDateNumber(args.from);
    if (!args.to.empty()) selection.to = *isoDateNumber(args.to);
    selection.courses = args.courses;
    const std::vector<Meeting> meetings = exportedMeetings(*tran, selection);
    const std::string userName = personaName(readConstants(data.mast()));

    ExportCounts counts;
    try {
        if (args.out.empty()) {
            counts = writeExport(*tran, meetings, args, userName, std::cout);
            // Flushing before checking the stream makes a failed write to stdout show up here
            // rather than go unreported.
            std::cout.flush();
            if (!std::cout) {
                std::cerr << "標準出力に書き出せませんでした。\n";
                return 1;
            }
        } else {
            // Written beside the target and renamed over it at the end, so that a failure leaves
            // neither half a file nor a damaged earlier one.
            const fs::path target(args.out);
            // The temporary file is hidden in the target's own folder, and the process id keeps
            // concurrent runs apart. For example, --out data/cards.csv with pid 4711 writes
            // data/.cards.csv.part-4711, and the rename stays within one folder.
            TemporaryFile part(target.parent_path() / ("." + target.filename().string() + ".part-" +
                                                       std::to_string(::getpid())));
            {
                std::ofstream file(part.path(), std::ios::binary | std::ios::trunc);
                if (!file) {
                    std::cerr << shown(args.out)
                              << " に書き出せません: " << shown(part.path().string())
                              << " を作れませんでした。\n";
                    return 1;
                }
                counts = writeExport(*tran, meetings, args, userName, file);
                // Closing flushes the buffer, so a write that failed late is caught before the
                // rename. The enclosing block ends the stream's life before part is renamed.
                file.close();
                if (!file) {
                    std::cerr << shown(args.out)
                              << " に書き出せませんでした (ディスクがいっぱいではありませんか)。"
                                 "ファイルは作られていません。\n";
                    return 1;
                }
            }
            part.renameTo(target);
        }
    } catch (const CsvEncodingError& e) {
        std::cerr << e.what() << " --encoding utf-8 で書き出してください。"
                  << (args.out.empty() ? "その前の行までは標準出力に書き出されています。"
                                       : "ファイルは作られていません。")
                  << "\n";
        return 1;
    }
    // The summary goes to stderr so that stdout carries only the CSV.
    std::cerr << counts.meetings << " 開催、" << counts.races << " レースの " << counts.rows
              << " 行を" << (args.out.empty() ? std::string() : " " + shown(args.out) + " に")
              << "書き出しました。\n";
    return 0;
}

}  // namespace zelvanor::cli
