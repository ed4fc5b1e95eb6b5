#pragma once

// The command line's arguments checked before anything is opened: each check returns the
// message for the user, or nothing when the argument is good.

#include <CLI/CLI.hpp>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zelvanor::cli {

// A meeting is named by its race table (D, the course code 01 to 10 and the date as YYMMDD) or by
// its date and course: 1998-10-03/東京 or 1998-10-03/05.
std::optional<std::string> meetingProblem(const std::string& meeting);
// The race table of a meeting named either way; the name has passed meetingProblem.
std::string meetingTableName(const std::string& meeting);
// How the help describes MEETING.
inline constexpr const char* kMeetingHelp = "開催、例: D05981003、1998-10-03/東京、1998-10-03/05";
std::optional<std::string> courseProblem(const std::string& course);

// A date written YYYY-MM-DD as the number yyyymmdd, or nothing when it is written otherwise or
// is no day of the calendar.
std::optional<int> isoDateNumber(const std::string& text);

// RACE as given: a whole number 1 to 12.
std::optional<std::string> raceProblem(const std::string& race);

// --weights as given: seven whole numbers 0 to 3.
std::optional<std::string> weightsProblem(const std::vector<std::string>& weights,
                                          std::array<int, 7>& out);

// What CLI11 refused, in the user's words, naming the command and the argument. `app` is the
// program's parser after the failed parse, `args` the arguments it was given.
std::string parseErrorMessage(const CLI::App& app, const CLI::ParseError& error,
                              const std::vector<std::string>& args);

}  // namespace zelvanor::cli
