/*
 * Holds the meeting-level commands: listing stored meetings, recomputing, setting the going,
 * deleting a meeting's data, and showing or setting the prediction constants. Commands that act on
 * one named meeting go through meetingDatabase, which prints on stderr and returns null when
 * tran.mdb or the meeting's race table is missing. The command then returns 1 without changing
 * anything. Results go to std::cout and problems to std::cerr, which runCommand may have pointed
 * at other streams.
 */
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

#include "arguments.hpp"
#include "commands.hpp"
#include "core/records/display_width.hpp"
#include "core/shell/codes.hpp"
#include "core/shell/constants.hpp"
#include "core/shell/data_session.hpp"
#include "core/store/store.hpp"
#include "core/views/meetings.hpp"
#include "core/views/race_card.hpp"
#include "core/views/recompute.hpp"
#include "terminal.hpp"

namespace zelvanor::cli {

// Returns tran.mdb only when it exists and holds the meeting's race table; otherwise it prints
// which of the two is missing and returns null. name is the meeting as the user typed it and is
// used only in the messages.
Database* meetingDatabase(DataSession& data, const std::string& name, const Meeting& meeting) {
    Database* tran = data.existingTran();
    if (!tran) {
        std::cerr << data.paths().tranPath().string()
                  << " がありません。先に import で取り込んでください。\n";
        return nullptr;
    }
    if (!tran->hasTable(meeting.raceTable)) {
        std::cerr << name << " の出馬表データがありません。\n";
        return nullptr;
    }
    return tran;
}

int meetingsCommand(DataSession& data, bool json) {
    // Without tran.mdb nothing has been imported: JSON mode prints an empty array, text mode
    // prints nothing, and both return 0.
    Database* opened = data.existingTran();
    if (!opened) {
        if (json) std::cout << "[]\n";
        return 0;
    }
    Database& tran = *opened;
    const auto lists = meetingsByCourse(tran);
    nlohmann::json all = nlohmann::json::array();
    for (const auto& list : lists) {
        for (const auto& m : list) {
            // The race count is the number of races storedRaces finds for the meeting, not a fixed
            // twelve.
            const int races = static_cast<int>(storedRaces(tran, m).size());
            if (json) {
                all.push_back({{"meeting", m.raceTable},
                               {"course", m.course},
                               {"courseName", bashoLabel(m.course)},
                               {"date", m.date},
                               {"races", races}});
            } else {
                // The date is cut into three two-character fields, so a date of "981003" prints as
                // 98/10/03.
                std::cout << m.raceTable << "  " << bashoLabel(m.course) << "  "
                          << m.date.substr(0, 2) << "/" << m.date.substr(2, 2) << "/"
                          << m.date.substr(4, 2) << "  " << races << "レース\n";
            }
        }
    }
    if (json) printJson(std::cout, all);
    return 0;
}

// Each named meeting is checked first, and the first without a race table returns 1 before
// anything is recomputed; the meetings of the listed courses are appended after the named ones.
int recomputeCommand(DataSession& data, const std::vector<std::string>& names,
                     const std::vector<std::string>& courses) {
    WorkConnections work(data);
    std::vector<Meeting> meetings;
    for (const auto& name : names) {
        meetings.push_back(meetingOf(meetingTableName(name)));
        if (!work.tran().hasTable(meetings.back().raceTable)) {
            std::cerr << name << " の出馬表データがありません。\n";
            return 1;
        }
    }
    if (!courses.empty()) {
        const auto more = meetingsOfCourses(work.tran(), courses);
        meetings.insert(meetings.end(), more.begin(), more.end());
    }
    // races is the count recomputeMeetings returns, printed next to the number of meetings in the
    // list.
    const int races =
        recomputeMeetings(work.mast(), work.tran(), meetings, terminalProgress("再計算中"));
    clearProgress();
    std::cout << forTerminal(kRecomputedText) << "\n(" << meetings.size() << " 開催、" << races
              << " レース)\n";
    return 0;
}

int goingCommand(DataSession& data, const std::string& name, Going going) {
    const Meeting meeting = meetingOf(meetingTableName(name));
    Database* tran = meetingDatabase(data, name, meeting);
    if (!tran) return 1;
    setMeetingGoing(*tran, meeting, going);
    std::cout << forTerminal(goingSetMessage(going)) << "\n";
    return 0;
}

int deleteCommand(DataSession& data, const std::string& name) {
    const Meeting meeting = meetingOf(meetingTableName(name));
    Database* tran = meetingDatabase(data, name, meeting);
    if (!tran) return 1;
    // Another program may have dropped it since.
    if (!deleteMeeting(*tran, meeting)) {
        std::cerr << name << " の出馬表データがありません。\n";
        return 1;
    }
    // The date is printed in the same two-character fields as meetingsCommand uses.
    std::cout << bashoLabel(meeting.course) << " " << meeting.date.substr(0, 2) << "/"
              << meeting.date.substr(2, 2) << "/" << meeting.date.substr(4, 2)
              << "の出馬表・競走馬データを削除しました。\n";
    return 0;
}

namespace {

// Counts the meetings of every course list; with no tran.mdb the count is 0.
std::size_t storedMeetingCount(DataSession& data) {
    Database* tran = data.existingTran();
    if (!tran) return 0;
    std::size_t count = 0;
    for (const auto& list : meetingsByCourse(*tran)) count += list.size();
    return count;
}

}  // namespace

// A null weights or name means that option was not given; with neither, the constants are only
// read and shown.
int optionsCommand(DataSession& data, const std::array<int, 7>* weights, const std::string* name) {
    // One connection for reading, storing and reading back, as the options dialog keeps one.
    Database& mast = data.mast();
    OptionsValues v = loadConstantsIntoOptions(mast);
    // The values as first read, used to tell whether the weights changed.
    const OptionsValues before = v;
    if (weights || name) {
        if (weights) v.sliders = *weights;
        // A new name replaces the stored one. Without one, the stored name must pass
        // storedUserNameProblem because saveConstants writes the name back with the weights, and
        // status 1 is returned before anything is saved.
        if (name) {
            v.userName = *name;
        } else if (const auto problem = storedUserNameProblem(v.userName); !problem.empty()) {
            // The row is written whole: a stored name that cannot be written back must be
            // replaced first.
            std::cerr << "定数の表 (mast.mdb) に保存されている名前を書き戻せません: " << problem
                      << " --name で名前も指定してください。\n";
            return 1;
        }
        saveConstants(mast, v.sliders, v.userName);
        // Read back after saving so what is printed is what was stored.
        v = loadConstantsIntoOptions(mast);
    }
    std::cout << "名前: " << withReplacementCharacters(v.userName) << "\n重み (0～3):\n";
    // Captions are padded to the widest caption's display width plus two, so wide characters line
    // up: with widths 8 and 4, the second caption gets 6 spaces.
    std::size_t captionWidth = 0;
    for (const auto caption : kWeightCaptions) {
        captionWidth = std::max(captionWidth, displayWidth(caption));
    }
    for (std::size_t i = 0; i < v.sliders.size(); ++i) {
        std::cout << "  " << kWeightCaptions[i]
                  << std::string(captionWidth - displayWidth(kWeightCaptions[i]) + 2, ' ')
                  << v.sliders[i] << "\n";
    }
    // The weights are used when the engine runs; the name is read each time a card is shown.
    if (v.sliders != before.sliders) {
        // The notice is printed only when the weights changed: setting the same weights, or only
        // the name, prints nothing more. The stored-meeting sentence is added only when there are
        // stored meetings.
        const std::size_t stored = storedMeetingCount(data);
        std::cout << "\n新しい重みは次の取り込みから予想に使われます。";
        if (stored > 0) {
            std::cout << "保存されている " << stored
                      << " 開催の予想は変更前の重みで計算されたままです (三人目の予想家の値)。"
                         "新しい重みで計算し直すには recompute を実行してください "
                         "(すべての開催なら zelvanor-cli recompute --courses "
                         "01,02,03,04,05,06,07,08,09,10)。";
        }
        std::cout << "\n";
    }
    return 0;
}

}  // namespace zelvanor::cli
