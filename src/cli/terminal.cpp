/*
 * Writes the command line's notices, progress percentages and JSON to the terminal. Progress is
 * drawn on stderr after a carriage return, and progressShown records that such a line is on
 * screen. notify calls clearProgress first, so a notice never lands in the middle of a progress
 * line. showProgress has to be called before terminalProgress, because the choice is read when the
 * callback is made.
 */
#include "terminal.hpp"

#include <unistd.h>

#include <iostream>
#include <nlohmann/json.hpp>

#include "core/records/display_width.hpp"

namespace zelvanor::cli {

namespace {
bool progressShown = false;
bool progressWanted = true;
}  // namespace

void showProgress(bool shown) {
    progressWanted = shown;
}

std::string forTerminal(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Both CR LF and a lone CR become one new line: "a\r\nb" and "a\rb" both give "a\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void printJson(std::ostream& out, const nlohmann::json& value) {
    out << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

void TerminalNotifier::notify(const std::string& text, const std::string& title, Icon icon) {
    clearProgress();
    const bool problem = icon == Icon::Exclamation || icon == Icon::Critical;
    std::ostream& out = problem ? std::cerr : std::cout;
    if (!title.empty() && title != kApplicationTitle) out << "[" << title << "] ";
    out << forTerminal(text) << "\n";
}

ProgressFn terminalProgress(const std::string& label) {
    if (!progressWanted || !::isatty(STDERR_FILENO)) return {};
    return [label, last = -1](int percent) mutable {
        // Skips repeated percentages. last starts at -1, so the first call draws the line even for
        // 0%.
        if (percent == last) return;
        last = percent;
        std::cerr << "\r" << label << " " << percent << "%" << std::flush;
        progressShown = true;
    };
}

void clearProgress() {
    // \r goes back to the start of the line and ESC [ K erases to its end, which removes the
    // progress text.
    if (progressShown) std::cerr << "\r\033[K" << std::flush;
    progressShown = false;
}

}  // namespace zelvanor::cli
