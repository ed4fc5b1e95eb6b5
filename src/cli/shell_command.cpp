/*
 * Splits an input line into words the way a POSIX shell does, runs the words through the caller's
 * CommandRunner, and answers each input line with one line of JSON. Many commands can therefore
 * run on one session. splitWords makes a single pass with a word buffer and an inWord flag.
 * runShell captures what the command prints; when --json is among the words it captures stdout and
 * stderr separately, otherwise in one stream. It then wraps the exit status, result and message in
 * an ordered object.
 */
#include "shell_command.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

namespace zelvanor::cli {

std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string& problem) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Runs of blanks only end the current word, so "a  b" gives two words, not an empty one
        // between them.
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        // Set before any quote is handled, so an empty quoted string still makes a word: a '' b
        // gives "a", "", "b".
        inWord = true;
        if (c == '\\') {
            if (++i == line.size()) {
                problem = "行の終わりの \\ の後に文字がありません。";
                return std::nullopt;
            }
            word += line[i];
        } else if (c == '\'') {
            const auto close = line.find('\'', i + 1);
            if (close == std::string_view::npos) {
                problem = "' で始まる引用が閉じていません。";
                return std::nullopt;
            }
            word.append(line.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == line.size()) {
                    problem = "\" で始まる引用が閉じていません。";
                    return std::nullopt;
                }
                if (line[i] == '"') break;
                // Inside double quotes, "\n" keeps its backslash and yields \n, while "\"" yields
                // a bare quote.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos) {
                    ++i;
                }
                word += line[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

namespace {

// The command's JSON keeps the order of its keys.
nlohmann::ordered_json answer(int exit, nlohmann::ordered_json result, std::string message) {
    return {{"exit", exit}, {"result", std::move(result)}, {"message", std::move(message)}};
}

}  // namespace

int runShell(std::istream& in, std::ostream& out, const CommandRunner& run) {
    for (std::string line; std::getline(in, line);) {
        // Drops the CR of a CRLF line ending, so input written on Windows splits the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        nlohmann::ordered_json reply;
        std::string problem;
        const auto words = splitWords(line, problem);
        if (!words) {
            reply = answer(2, nullptr, problem + "\n");
        } else if (std::find(words->begin(), words->end(), "--json") != words->end()) {
            std::ostringstream printed, messages;
            const int exit = run(*words, printed, messages);
            nlohmann::ordered_json result = nullptr;
            std::string message = messages.str();
            if (!printed.str().empty()) {
                try {
                    result = nlohmann::ordered_json::parse(printed.str());
                } catch (const nlohmann::ordered_json::parse_error&) {
                    // Not a command that prints JSON (a --json given to it is its own
                    // argument): what it printed is its message.
                    message = printed.str() + message;
                }
            }
            reply = answer(exit, std::move(result), std::move(message));
        } else {
            // One stream for both, so that the message keeps the order things were printed in.
            std::ostringstream printed;
            // Passing one stream as both stdout and stderr keeps their lines interleaved as they
            // were written.
            const int exit = run(*words, printed, printed);
            reply = answer(exit, nullptr, printed.str());
        }
        // An indent of -1 keeps each answer on one line, as one line per command requires. The
        // replace handler writes bytes that are not UTF-8 as U+FFFD instead of throwing. Flushing
        // lets the driving program read the answer before it sends the next line.
        out << reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n"
            << std::flush;
    }
    // Command failures go into each answer's exit field; the shell itself returns 0 at the end of
    // input.
    return 0;
}

}  // namespace zelvanor::cli
