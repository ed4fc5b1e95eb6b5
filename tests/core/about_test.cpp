/*
 * Checks the about view readAbout builds from the data folder's paths and a Qt version string: the
 * program version line, the folder echoed back, and one component list in which each entry has a
 * licence, a use and a notice.
 */
#include "core/views/about.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/shell/program_version.hpp"

using namespace zelvanor;

TEST(About, ShowsTheVersionTheDataFolderAndANoticePerComponent) {
    // The Qt version passed in is what the first component, Qt 6, reports.
    const AboutView view = readAbout(AppPaths("/home/someone/.local/share/zelvanor"), "6.4.2");
    EXPECT_EQ(view.versionText, "バージョン " ZELVANOR_VERSION);
    EXPECT_EQ(versionLine("zelvanor"), "zelvanor " ZELVANOR_VERSION);
    EXPECT_EQ(view.dataFolder, "/home/someone/.local/share/zelvanor");

    ASSERT_FALSE(view.components.empty());
    EXPECT_EQ(view.components.front().name, "Qt 6");
    EXPECT_EQ(view.components.front().version, "6.4.2");
    // Every component needs a licence, a use and a notice headed "■ name (" in the notices text.
    for (const auto& c : view.components) {
        EXPECT_FALSE(c.licence.empty()) << c.name;
        EXPECT_FALSE(c.use.empty()) << c.name;
        // A part listed without its notice would leave its licence unmet.
        EXPECT_NE(view.notices.find("■ " + c.name + " ("), std::string::npos) << c.name;
    }
    // The libraries the core links report the versions in use.
    for (const char* linked : {"SQLite", "libarchive"}) {
        // SQLite and libarchive must each be listed, with a version that contains a dot.
        const auto found = std::find_if(view.components.begin(), view.components.end(),
                                        [&](const AboutComponent& c) { return c.name == linked; });
        ASSERT_NE(found, view.components.end()) << linked;
        EXPECT_NE(found->version.find('.'), std::string::npos) << found->version;
    }
}
