/*
 * Starts the desktop program. The version and help flags are answered on standard output before
 * any Qt object exists. The application's names, icon and Japanese interface are then set, a data
 * folder is chosen and locked, and the window returned by startProgram is shown until the event
 * loop ends. A null window ends the process with status 1.
 */
#include <QApplication>
#include <QIcon>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "core/shell/app_paths.hpp"
#include "core/shell/instance_lock.hpp"
#include "core/shell/program_version.hpp"
#include "gui/shell/main_window.hpp"
#include "gui/shell/startup.hpp"

namespace {

constexpr const char* kUsage =
    "使い方: zelvanor [オプション]\n"
    "ＪＲＡ－ＶＡＮ のデータを取り込み、出馬表と三人の予想家の予想を表示する。\n"
    "\n"
    "オプション:\n"
    "  -h, --help  使い方を表示する\n"
    "  --version   版を表示する\n"
    "\n"
    "データフォルダはプログラムのフォルダ (書き込めないかインストール先 (…/bin) なら\n"
    "~/.local/share/zelvanor)。コマンドラインからは zelvanor-cli を使う。\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        // The first of these flags in argv decides the output; any other argument is left for
        // QApplication.
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", zelvanor::versionLine("zelvanor").c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvanor"));
    const auto version = zelvanor::programVersion();
    // The version text is passed with its explicit size, so it is not read up to a terminator.
    QApplication::setApplicationVersion(
        QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size())));
    // The installed desktop entry and icons (packaging/) go by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zelvanor.Zelvanor"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.zelvanor.Zelvanor")));
    zelvanor::gui::setUpJapaneseUi();
    // Archive member names are converted through the C library's character type.
    std::setlocale(LC_CTYPE, "C.UTF-8");

    const zelvanor::AppPaths paths(zelvanor::chooseDataFolder(zelvanor::programFolder()));
    // The lock is a local of main, so it is held until main returns, through the whole event loop.
    const zelvanor::InstanceLock lock(paths.dataFolder());
    auto window = zelvanor::gui::startProgram(paths, lock);
    if (!window) return 1;
    window->show();
    return QApplication::exec();
}
