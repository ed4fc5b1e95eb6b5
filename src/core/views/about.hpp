#pragma once

// The version information window without its window: the version as --version prints it, the
// data folder in use, and what the program is built from with each part's licence and notice.

#include <string>
#include <string_view>
#include <vector>

#include "core/shell/app_paths.hpp"

namespace zelvanor {

inline constexpr std::string_view kAboutTitle = "バージョン情報";
inline constexpr std::string_view kOpenFolderCaption = "フォルダを開く";
inline constexpr std::string_view kOpenFolderFailed = "フォルダを開けませんでした。";

// One library or font the programs use.
struct AboutComponent {
    std::string name;
    // The version in use where the program can ask it at run time, else empty.
    std::string version;
    std::string licence;
    // What the program uses it for.
    std::string use;
};

struct AboutView {
    std::string programName;  // "Zelvanor"
    std::string versionText;  // "バージョン 1.0.0"
    std::string dataFolder;
    std::string licence;  // the program's own
    std::vector<AboutComponent> components;
    // Each part's copyright and licence text, one after the other, for a scrolling text box.
    std::string notices;
};

// qtVersion: the Qt library in use (the core cannot ask it); empty leaves Qt's version blank.
AboutView readAbout(const AppPaths& paths, std::string_view qtVersion);

}  // namespace zelvanor
