/*
 * Checks and converts zelvanor-cli's arguments. Meetings are accepted either as a table name (D, a
 * course code and YYMMDD) or as a date and course, and course codes, race numbers, weights and ISO
 * dates are checked too. Each check returns a Japanese message naming the argument, or nullopt
 * when it is acceptable, and every echoed argument first goes through shown. meetingTableName
 * converts a meeting that meetingProblem accepted, and parseErrorMessage turns CLI11's parse
 * errors into messages that point to the right --help.
 */
#include "arguments.hpp"

#include "core/records/display_width.hpp"
#include "core/records/numeric.hpp"
#include "core/shell/codes.hpp"

namespace zelvanor::cli {

namespace {

// Arguments are echoed in messages; bytes that are not text must not break the terminal.
std::string shown(const std::string& arg) {
    return withReplacementCharacters(arg);
}

// The first subcommand the parse chose, or nullptr when none was given.
const CLI::App* chosenCommand(const CLI::App& app) {
    const auto chosen = app.get_subcommands();
    return chosen.empty() ? nullptr : chosen.front();
}

std::string commandList(const CLI::App& app) {
    std::string names;
    // Lists the defined subcommands, comma-separated, for the messages that name the available
    // commands.
    for (const auto* sub : app.get_subcommands({}))
        names += (names.empty() ? "" : ", ") + sub->get_name();
    return names;
}

// A course by its name as the program shows it (東京) or its code (05): the code, or "" for
// neither.
std::string courseCode(const std::string& course) {
    // A valid two-digit code is returned unchanged; anything else is compared with the label of
    // each code 01 to 10.
    if (!courseProblem(course)) return course;
    for (int code = 1; code <= 10; ++code) {
        const std::string digits = (code < 10 ? "0" : "") + std::to_string(code);
        if (bashoLabel(digits) == course) return digits;
    }
    return {};
}

std::string courseNames() {
    std::string names;
    for (int code = 1; code <= 10; ++code)
        names +=
            (names.empty() ? "" : "、") + bashoLabel((code < 10 ? "0" : "") + std::to_string(code));
    return names;
}

// YYYY-MM-DD/COURSE.
std::optional<std::string> datedMeetingProblem(const std::string& meeting) {
    const auto slash = meeting.find('/');
    // Called only when the meeting contains a slash; everything after the first slash is taken as
    // the course.
    const std::string date = meeting.substr(0, slash), course = meeting.substr(slash + 1);
    const auto day = isoDateNumber(date);
    if (!day) {
        return shown(meeting) + " の日付 " + shown(date) +
               " はありえない日付です。YYYY-MM-DD の形で、例えば 1998-10-03/東京 "
               "のように指定してください。";
    }
    // The tables name the year by two digits, which stand for 1969 to 2068.
    if (*day / 10000 < 1969 || *day / 10000 > 2068) {
        return shown(meeting) + " の年 " + date.substr(0, 4) +
               " の開催はありません。開催の年は 1969～2068 です。";
    }
    if (courseCode(course).empty()) {
        return shown(meeting) + " の競馬場 " + shown(course) + " はありません。競馬場は " +
               courseNames() + " の名前か、コード 01～10 で指定してください。";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> meetingProblem(const std::string& meeting) {
    // A slash selects the date/course form; otherwise the table form is expected. For D05981003,
    // the course is 05, the year 98, the month 10 and the day 03.
    if (meeting.find('/') != std::string::npos) return datedMeetingProblem(meeting);
    const std::string expected =
        " は開催の名前ではありません。D、競馬場コード 01～10、年月日 6 桁 (YYMMDD) の順に "
        "D05981003 のように、または日付と競馬場で 1998-10-03/東京 や 1998-10-03/05 "
        "のように指定してください。";
    if (meeting.size() != 9 || meeting[0] != 'D' || !allDigits(meeting.substr(1))) {
        return shown(meeting) + expected;
    }
    if (courseProblem(meeting.substr(1, 2))) return shown(meeting) + expected;
    const int year = std::stoi(meeting.substr(3, 2));
    const int month = std::stoi(meeting.substr(5, 2));
    const int day = std::stoi(meeting.substr(7, 2));
    // Two-digit years stand for 1901 to 2099, where every fourth year is a leap year.
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool valid = month >= 1 && month <= 12 && day >= 1 && day <= kDays[month - 1] &&
                       !(month == 2 && day == 29 && year % 4 != 0);
    if (!valid) {
        return meeting + " の日付 " + meeting.substr(3) +
               " (YYMMDD) はありえない日付です。開催の名前は例えば D05981003 "
               "のように指定してください。";
    }
    return std::nullopt;
}

// Returns the date as yyyymmdd, or nullopt. February gets its extra day only in Gregorian leap
// years: "2000-02-29" gives 20000229, while "1900-02-29" is rejected.
std::optional<int> isoDateNumber(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::string year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
    if (!allDigits(year) || !allDigits(month) || !allDigits(day)) return std::nullopt;
    const int y = std::stoi(year), m = std::stoi(month), d = std::stoi(day);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m < 1 || m > 12 || d < 1) return std::nullopt;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
    return y * 10000 + m * 100 + d;
}

std::string meetingTableName(const std::string& meeting) {
    const auto slash = meeting.find('/');
    if (slash == std::string::npos) return meeting;
    // The meeting is expected to have passed meetingProblem, so the date parses. For example,
    // "1998-10-03/05" gives 19981003, then "981003", then "D05981003".
    const std::string date = std::to_string(*isoDateNumber(meeting.substr(0, slash)));
    return "D" + courseCode(meeting.substr(slash + 1)) + date.substr(2);
}

std::optional<std::string> courseProblem(const std::string& course) {
    if (course.size() == 2 && allDigits(course)) {
        const int code = std::stoi(course);
        if (code >= 1 && code <= 10) return std::nullopt;
    }
    return shown(course) + " は競馬場のコード (01～10) ではありません。";
}

std::optional<std::string> raceProblem(const std::string& race) {
    // Accepts one or two digits from 1 to 12, so both "7" and "07" pass.
    if (race.size() <= 2 && allDigits(race)) {
        const int n = std::stoi(race);
        if (n >= 1 && n <= 12) return std::nullopt;
    }
    return "RACE に指定された " + shown(race) +
           " はレース番号ではありません。1～12 の数で指定してください。";
}

// Needs exactly seven values, each a single character from 0 to 3. out is filled in order, so on a
// bad value the earlier entries are already written.
std::optional<std::string> weightsProblem(const std::vector<std::string>& weights,
                                          std::array<int, 7>& out) {
    const std::string how =
        "--weights には 0～3 の数を 7 つ、コンマで区切って指定してください (例: 2,2,2,2,1,1,1)。";
    if (weights.size() != out.size()) {
        return "--weights に " + std::to_string(weights.size()) + " 個の値が指定されました。" + how;
    }
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const std::string& w = weights[i];
        if (w.size() != 1 || w[0] < '0' || w[0] > '3') {
            return "--weights の " + std::to_string(i + 1) + " 番目の値 " + shown(w) +
                   " は重みではありません。" + how;
        }
        out[i] = w[0] - '0';
    }
    return std::nullopt;
}

std::string parseErrorMessage(const CLI::App& app, const CLI::ParseError& error,
                              const std::vector<std::string>& args) {
    const CLI::App* command = chosenCommand(app);
    const std::string help = command ? "zelvanor-cli " + command->get_name() + " --help"
                                     : std::string("zelvanor-cli --help");
    const std::string seeHelp = "(使い方は " + help + " で表示されます)";

    // Arguments nothing took: the chosen command's own, or else the program's.
    std::vector<std::string> extras = command ? command->remaining() : std::vector<std::string>{};
    const bool theCommands = !extras.empty();
    if (!theCommands) extras = app.remaining();
    // With leftovers, the first one decides the message: a leading dash means an unknown option,
    // no chosen command means an unknown command, and otherwise every leftover is listed as extra.
    if (!extras.empty() && (dynamic_cast<const CLI::ExtrasError*>(&error) ||
                            dynamic_cast<const CLI::RequiredError*>(&error))) {
        const std::string first = shown(extras.front());
        const std::string where = theCommands ? command->get_name() + " に " : std::string();
        if (first[0] == '-') return where + first + " というオプションはありません。" + seeHelp;
        if (!command) {
            return first + " というコマンドはありません。コマンドは " + commandList(app) +
                   " です。" + seeHelp;
        }
        std::string all;
        for (const auto& e : extras) all += (all.empty() ? "" : " ") + shown(e);
        return command->get_name() + " に余分な引数があります: " + all + " " + seeHelp;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        if (!command) {
            return "コマンドを指定してください。コマンドは " + commandList(app) + " です。" +
                   seeHelp;
        }
        // Names the first required option of the chosen command that was not given.
        for (const auto* option : command->get_options()) {
            if (option->get_required() && option->count() == 0) {
                return command->get_name() + " には " + option->get_name() + " (" +
                       option->get_description() + ") を指定してください。" + seeHelp;
            }
        }
    }
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ConversionError*>(&error)) {
        // "Could not convert: NAME = VALUE"
        const std::string lead = "Could not convert: ";
        const auto equals = what.find(" = ");
        // CLI11's conversion message is split at " = " into the option name and the rejected
        // value; a message of any other shape falls through to the general message.
        if (what.rfind(lead, 0) == 0 && equals != std::string::npos) {
            return what.substr(lead.size(), equals - lead.size()) + " に " +
                   shown(what.substr(equals + 3)) + " は指定できません。" + seeHelp;
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // CLI11 names the option before the first colon of its message.
        const auto colon = what.find(':');
        if (colon != std::string::npos && colon > 0) {
            return what.substr(0, colon) + " の値の数が正しくありません。" + seeHelp;
        }
    }
    // Anything else is named by the arguments as given.
    std::string all;
    // Any other error is reported with all the arguments as given, each passed through shown.
    for (const auto& a : args) all += (all.empty() ? "" : " ") + shown(a);
    return "引数 " + all + " を読み取れません。" + seeHelp;
}

}  // namespace zelvanor::cli
