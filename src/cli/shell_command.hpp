#pragma once

// zelvanor-cli shell: commands read a line at a time from standard input and run on one session,
// each answered with one line of JSON, so that a program driving Zelvanor pays for opening the
// databases (and reading the race database's schema) once rather than per command.

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zelvanor::cli {

// The words of a line as a POSIX shell splits them: blanks separate words; double quotes keep
// blanks, and a backslash in them escapes only " \ $ ` (else stays); single quotes keep
// everything up to the next one; a backslash outside quotes takes the next character as it is.
// Nothing, with `problem` set, for an unclosed quote or a backslash ending the line.
std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string& problem);

// Runs one command line (the words after the program's name) writing what it prints on `out`
// and `err`; returns its exit status.
using CommandRunner =
    std::function<int(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)>;

// Reads lines from `in` until its end and answers each on `out` with one line
// {"exit": N, "result": …, "message": "…"}: with --json among the words the command's stdout
// parsed as JSON (null when it printed none) and its stderr as the message; otherwise result
// null and everything it printed, in order, as the message. Returns 0 at the end of the input.
int runShell(std::istream& in, std::ostream& out, const CommandRunner& run);

}  // namespace zelvanor::cli
