/*
 * Gathers what the version information window shows: the program name and version text, the data
 * folder, a table of the libraries and font the programs use, and one long notices text. Versions
 * come from the libraries at run time where they can be asked, and Qt's from the caller, because
 * the core does not ask Qt. libarchiveVersion keeps only the last word of libarchive's version
 * string. bsdText builds the two- or three-clause BSD conditions, and addNotice appends each
 * notice under a ■ heading, with a blank line between notices.
 */
#include "core/views/about.hpp"

#include <archive.h>
#include <sqlite3.h>

#include "core/shell/program_version.hpp"

namespace zelvanor {

namespace {

// "libarchive 3.6.2" → "3.6.2".
std::string libarchiveVersion() {
    std::string text = archive_version_string();
    // rfind finds the last space, so only the final word is kept. A string with no space is
    // returned whole.
    const auto space = text.rfind(' ');
    return space == std::string::npos ? text : text.substr(space + 1);
}

// The MIT licence body, shared by the program's own notice and the JSON for Modern C++ notice. It
// ends in a newline, like every notice body, which addNotice relies on for its blank line.
constexpr std::string_view kExpatText =
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this "
    "software and associated documentation files (the \"Software\"), to deal in the Software "
    "without restriction, including without limitation the rights to use, copy, modify, merge, "
    "publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons "
    "to whom the Software is furnished to do so, subject to the following conditions:\n\n"
    "The above copyright notice and this permission notice shall be included in all copies or "
    "substantial portions of the Software.\n\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, "
    "INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR "
    "PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE "
    "FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR "
    "OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER "
    "DEALINGS IN THE SOFTWARE.\n";

// The BSD licences' conditions; the third only in the three-clause form.
std::string bsdText(bool thirdClause) {
    std::string text =
        "Redistribution and use in source and binary forms, with or without modification, are "
        "permitted provided that the following conditions are met:\n"
        "1. Redistributions of source code must retain the above copyright notice, this list of "
        "conditions and the following disclaimer.\n"
        "2. Redistributions in binary form must reproduce the above copyright notice, this list "
        "of conditions and the following disclaimer in the documentation and/or other materials "
        "provided with the distribution.\n";
    // Only the CLI11 notice passes true, so it matches BSD-3-Clause in the component table, while
    // libarchive's notice stays two-clause.
    if (thirdClause) {
        text +=
            "3. Neither the name of the copyright holder nor the names of its contributors may be "
            "used to endorse or promote products derived from this software without specific "
            "prior written permission.\n";
    }
    // The leading newline leaves a blank line between the last numbered condition and the
    // disclaimer.
    text +=
        "\nTHIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY "
        "EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF "
        "MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL "
        "THE COPYRIGHT HOLDER OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, "
        "SPECIAL, EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, "
        "PROCUREMENT OF SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS "
        "INTERRUPTION) HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT "
        "LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE "
        "OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.\n";
    return text;
}

void addNotice(std::string& notices, std::string_view heading, std::string_view body) {
    // The separator goes only between notices, so the text does not open with a blank line.
    // Because each body already ends in a newline, this one makes the blank line between notices.
    if (!notices.empty()) notices += "\n";
    notices += "■ ";
    notices += heading;
    notices += "\n";
    notices += body;
}

}  // namespace

// The components' order is their display order. An empty version means the program cannot ask it
// at run time, and the window leaves it blank.
AboutView readAbout(const AppPaths& paths, std::string_view qtVersion) {
    AboutView view;
    view.programName = "Zelvanor";
    view.versionText = "バージョン " + std::string(programVersion());
    view.dataFolder = paths.dataFolder().string();
    view.licence = "MIT ライセンス";
    // sqlite3_libversion reports the linked SQLite library, not the headers it was built with.
    view.components = {
        {"Qt 6", std::string(qtVersion), "LGPL-3.0", "ウィンドウ"},
        {"SQLite", sqlite3_libversion(), "パブリックドメイン", "データベース"},
        {"libarchive", libarchiveVersion(), "BSD-2-Clause", "LHA 圧縮ファイルの展開"},
        {"IPA P ゴシック", "", "IPA フォントライセンス v1.0", "画面のフォント"},
        {"CLI11", "", "BSD-3-Clause", "zelvanor-cli の引数"},
        {"JSON for Modern C++", "", "MIT", "zelvanor-cli の JSON 出力"},
    };

    // n refers to view.notices, so each addNotice below writes straight into the view that is
    // returned.
    std::string& n = view.notices;
    // The literal joined to a std::string gives a temporary that lives until the end of this call,
    // long enough for the string_view parameter.
    addNotice(n, "Zelvanor (MIT ライセンス)",
              "Copyright (c) 2026 Zelvanor developers (Zelvanor 開発チーム)\n\n" +
                  std::string(kExpatText));
    addNotice(n, "Qt 6 (LGPL-3.0)",
              "Copyright (C) The Qt Company Ltd. and other contributors.\n"
              "Qt は GNU Lesser General Public License version 3 の下で使用しています。"
              "プログラムは Qt を共有ライブラリとして使うので、別のビルドの Qt に置き換えられます。"
              "全文は /usr/share/common-licenses/LGPL-3 にあります。\n");
    addNotice(n, "SQLite (パブリックドメイン)",
              "The author disclaims copyright to this source code. In place of a legal notice, "
              "here is a blessing:\n"
              "May you do good and not evil.\n"
              "May you find forgiveness for yourself and forgive others.\n"
              "May you share freely, never taking more than you give.\n");
    // The two-clause conditions, matching the BSD-2-Clause licence given for libarchive in the
    // component table.
    addNotice(n, "libarchive (BSD-2-Clause)",
              "Copyright (c) 2003-2018 Tim Kientzle. All rights reserved.\n\n" + bsdText(false));
    addNotice(n, "IPA P ゴシック (IPA フォントライセンス v1.0)",
              "画面の文字には独立行政法人情報処理推進機構 (IPA) の IPA P ゴシックを使っています。"
              "フォントはプログラムに含まれず、fonts-ipafont-gothic パッケージのものを使います。"
              "使用許諾は /usr/share/doc/fonts-ipafont-gothic/copyright にあります。\n");
    addNotice(n, "CLI11 (BSD-3-Clause)",
              "Copyright (c) 2017-2020 University of Cincinnati, developed by Henry Schreiner "
              "under NSF AWARD 1414736. All rights reserved.\n\n" +
                  bsdText(true));
    addNotice(n, "JSON for Modern C++ (MIT)",
              "Copyright (c) 2013-2022 Niels Lohmann\n\n" + std::string(kExpatText));
    return view;
}

}  // namespace zelvanor
