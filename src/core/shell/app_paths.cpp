/*
 * Chooses the folder where the program keeps its data. The executable's own folder is used when it
 * is not an installation prefix's bin, sbin or games folder and a file can be created there.
 * Otherwise a per-user folder under XDG_DATA_HOME or HOME is used and created if missing.
 */
#include "core/shell/app_paths.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace zelvanor {

std::filesystem::path programFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the current working directory stands in.
    if (ec) return std::filesystem::current_path();
    return exe.parent_path();
}

std::filesystem::path userDataFolder() {
    // Only an absolute XDG_DATA_HOME is used; an empty or relative one falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "zelvanor";
    }
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, the folder goes under /tmp.
    const std::filesystem::path base = home && *home ? home : "/tmp";
    return base / ".local" / "share" / "zelvanor";
}

bool isWritableFolder(const std::filesystem::path& folder) {
    const auto probe = folder / (".zelvanor-write-test-" + std::to_string(::getpid()));
    // O_EXCL makes the open fail rather than reuse an existing file, and the pid keeps concurrent
    // processes' probes apart.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool isInstalledProgramFolder(const std::filesystem::path& folder) {
    const auto normal = folder.lexically_normal();
    // "/usr/bin/" normalises to "/usr/bin/" with an empty last part.
    const auto dir = normal.has_filename() ? normal : normal.parent_path();
    const auto name = dir.filename();
    if (name != "bin" && name != "sbin" && name != "games") return false;
    std::error_code ec;
    return std::filesystem::is_directory(dir.parent_path() / "share", ec);
}

std::filesystem::path chooseDataFolder(const std::filesystem::path& programFolder) {
    // Tested first, so nothing is ever created in a system folder, not even the probe file.
    if (!isInstalledProgramFolder(programFolder) && isWritableFolder(programFolder))
        return programFolder;
    auto folder = userDataFolder();
    std::error_code ec;
    // A failure to create the folder is ignored; the path is returned all the same.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

}  // namespace zelvanor
