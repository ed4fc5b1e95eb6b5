#include "core/shell/app_paths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "temp_folder.hpp"

namespace fs = std::filesystem;
using namespace zelvanor;

namespace {

// Points XDG_DATA_HOME somewhere for one test and puts it back after.
class DataHome {
  public:
    explicit DataHome(const fs::path& folder) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~DataHome() {
        if (old_) {
            ::setenv("XDG_DATA_HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }

  private:
    std::optional<std::string> old_;
};

}  // namespace

TEST(DataFolder, AnInstalledProgramKeepsItsDataInThePerUserFolder) {
    TempFolder root;
    const DataHome home(root / "home");
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share");
    fs::create_directories(root / "portable");
    fs::create_directories(root / "lonely/bin");  // a bin folder without share beside it

    const struct {
        fs::path program;
        fs::path chosen;
    } cases[] = {
        // Writable, yet the prefix's bin folder: the data goes to the per-user folder, and
        // nothing is left behind in bin.
        {root / "prefix/bin", root / "home/zelvanor"},
        {root / "prefix/bin/", root / "home/zelvanor"},
        // A folder of its own (run.sh's copy, a build tree) keeps the data beside the program.
        {root / "portable", root / "portable"},
        {root / "lonely/bin", root / "lonely/bin"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseDataFolder(c.program).lexically_normal(), c.chosen.lexically_normal())
            << c.program;
    }
    EXPECT_TRUE(fs::is_directory(root / "home/zelvanor"));
    EXPECT_TRUE(fs::is_empty(root / "prefix/bin"));
}

TEST(DataFolder, SystemBinFoldersAreInstalledProgramFolders) {
    // Present on every Debian system; as root these are writable, so only the layout tells.
    EXPECT_TRUE(isInstalledProgramFolder("/usr/bin"));
    EXPECT_TRUE(isInstalledProgramFolder("/usr/games/"));
    EXPECT_FALSE(isInstalledProgramFolder("/usr/share"));
    EXPECT_FALSE(isInstalledProgramFolder("/"));
}
