/*
 * Builds one race's card: header texts from the race row, a runner line for each horse number from
 * the race's entry fields and the meeting's entries table, and the personas' forecast over the
 * field. RaceCardReader prepares its race and entries readers once per meeting. read() finds the
 * race, fills every line, collects a PersonaRunner for each of the first runnerCount places,
 * passes them to forecastRace and copies each persona's marks back onto the lines. The free
 * helpers format fields of a RaceRow. storedRaces, meetingRaces and sameDayCourses list what the
 * database holds, and storeRaceGoing writes one race's going and refreshes the race summary.
 */
#include "core/views/race_card.hpp"

#include "core/records/format.hpp"
#include "core/records/numeric.hpp"
#include "core/records/runner_entry.hpp"
#include "core/records/utf8.hpp"
#include "core/shell/codes.hpp"
#include "core/store/store.hpp"
#include "core/tables/entry_row.hpp"
#include "core/tables/race_tables.hpp"
#include "core/views/analysis.hpp"
#include "core/views/meeting_entries.hpp"
#include "core/views/view_text.hpp"

namespace zelvanor {

namespace {

// A race name that starts with this counts as no name in raceTitle and raceName.
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
constexpr std::string_view kIndexPattern = "##0.0";

// Serves both the jockey's and the trainer's tooltip; the code and the two rates are passed in as
// text already.
std::string personTip(const std::string& code, const std::string& overall,
                      const std::string& course) {
    return " 登録番号 ： " + code + "  総合連帯率 ： " + overall + "%   場所連帯率 ： " + course +
           "% ";
}

// The cells that come from the runner's entries row; the persona's value of the race's going
// goes into `ability`.
void fillFromEntriesRow(RunnerLine& line, const EntryRow& row, const RaceRow& race, bool good,
                        AbilityValues& ability, std::int16_t& corner) {
    // Called only when the horse's row was found, so hasEntry marks the lines filled here.
    line.hasEntry = true;
    line.name = " " + firstCharacters(row.bamei, 10);
    line.nameTip = line.umacode + "  父馬名 : " + firstCharacters(row.keto1, 10) +
                   " 母馬名 : " + firstCharacters(row.keto2, 10);

    // Two-digit years: an age is a difference, taken modulo 100 (a horse is never 100 years old).
    const std::int64_t raceYear = numericValue(race.year);
    std::int16_t age = 0;
    // A blank birth year leaves the age text empty and age 0, which classChangeLabel then
    // receives.
    if (!trimRight(charactersAt(row.seinen, 1, 2)).empty()) {
        const std::int64_t born = numericValue(charactersAt(row.seinen, 1, 2));
        // Race year 98, born 95: (3 % 100 + 100) % 100 + 1 = 4. Race year 02, born 98: −96 % 100
        // is −96, plus 100 gives 4, % 100 gives 4, plus 1 gives 5.
        age = static_cast<std::int16_t>(((raceYear - born) % 100 + 100) % 100 + 1);
        line.age = " " + std::to_string(age);
    }

    line.jockey = firstCharacters(row.nameKisi, 10);
    line.jockeyTip = personTip(row.codeKisi, wholeText(row.kSougouRen), wholeText(row.kCoseRen));
    line.apprentice = firstCharacters(row.minaraiKisi, 10);
    line.trainer = firstCharacters(row.nameChok, 10);
    line.trainerTip = personTip(row.chocode, wholeText(row.cSougouRen), wholeText(row.cCoseRen));
    line.trainerPlace = firstCharacters(row.touzaiChok, 10);

    // From the first history string, characters 15–17 go to classChangeLabel, and characters 3–4
    // joined with 11–14 form the date rotationLabel measures from.
    const std::string& inf1 = row.histories[0];
    line.classChange =
        classChangeLabel(charactersAt(inf1, 15, 3), age, row.shuutoku1,
                         {race.jouken41, race.jouken42, race.jouken43, race.jouken44});
    const std::string previousDate =
        std::string(charactersAt(inf1, 3, 2)) + std::string(charactersAt(inf1, 11, 4));
    line.rotation =
        rotationLabel(static_cast<int>(raceYear), static_cast<int>(numericValue(race.month)),
                      static_cast<int>(numericValue(race.day)), previousDate);

    line.style = row.tokusei3kaku;
    // The numeric corner value, 0 when none is stored, goes to the forecast; line.corner keeps the
    // text.
    corner = static_cast<std::int16_t>(row.shisuu3kaku.value_or(0));
    line.corner = wholeText(row.shisuu3kaku);

    // The going chooses between the good and the heavy aptitude index, as it chooses the ability
    // values below.
    line.aptitudeIndex = singleText(good ? row.tokuseiShisuu : row.omoTokuseiShisuu);
    line.growthRate = singleText(row.spSeichou);
    line.indexTip =
        " 特性指数： " + line.aptitudeIndex + "  成長率： " + line.growthRate + "  ５走： ";
    for (std::size_t k = 0; k < row.spBase.size(); ++k) {
        line.speedFigures[k] = singleText(row.spBase[k]);
        line.indexTip += line.speedFigures[k] + " ";
    }

    // Single columns: the values as stored.
    const auto single = [](double v) { return static_cast<float>(v); };
    // Only the three values of the race's going are set; the runner is freshly made in read(), so
    // the other three keep their defaults.
    if (good) {
        ability.nouryoku1 = single(row.nouryoku1);
        ability.nouryoku2 = single(row.nouryoku2);
        ability.nouryoku3 = single(row.nouryoku3);
    } else {
        ability.omoNouryoku1 = single(row.omoNouryoku1);
        ability.omoNouryoku2 = single(row.omoNouryoku2);
        ability.omoNouryoku3 = single(row.omoNouryoku3);
    }
    // The grid shows exactly the values the personas rank by.
    line.index = formatNumber(displayedPersonaValue(Persona::Suirei, ability, good), kIndexPattern);
    line.sIndex =
        formatNumber(displayedPersonaValue(Persona::Hekika, ability, good), kIndexPattern);
    line.anaIndex =
        formatNumber(displayedPersonaValue(Persona::User, ability, good), kIndexPattern);
}

}  // namespace

// Month and day are read as numbers and formatted with "##", so a stored "03" shows as 3.
std::string dayLine(const RaceRow& r) {
    return r.kaiji + " 回 " + r.hiji + " 日目   " + r.year + " 年 " +
           formatNumber(static_cast<double>(numericValue(r.month)), "##") + " 月 " +
           formatNumber(static_cast<double>(numericValue(r.day)), "##") + " 日 " +
           youbiLabel(r.youbi);
}

namespace {

// The title's second line: race type, class, grade and weight rule.
std::string raceConditions(const RaceRow& r) {
    std::string text = shubetsuLabel(r.jouken1);
    std::string classText;
    // The first nonzero class code wins. Above 100 it is labelled by joukenLabel; otherwise it is
    // a money limit, so code 5 gives " 500万下". When all are zero, the class part stays empty after
    // the "・".
    for (const std::string* code : {&r.jouken41, &r.jouken42, &r.jouken43, &r.jouken44}) {
        const auto value = numericValue(*code);
        if (value == 0) continue;
        classText = value > 100 ? joukenLabel(*code) : " " + std::to_string(value * 100) + "万下";
        break;
    }
    text += "・" + classText;
    // Grades A, B and C become ＧⅠ, ＧⅡ and ＧⅢ; any other grade adds nothing.
    if (r.grade == "A") text += "  ＧⅠ";
    if (r.grade == "B") text += "  ＧⅡ";
    if (r.grade == "C") text += "  ＧⅢ";
    return text + futanLabel(r.jouken3);
}

}  // namespace

std::string raceTitle(const RaceRow& r, bool fullName) {
    // Race numbers 1 … 9 get one more space than 10 … 12, so "   9Ｒ  " and "  11Ｒ  " line up.
    std::string title =
        " " + std::string(r.bango < 10 ? "  " : " ") + std::to_string(r.bango) + "Ｒ  ";
    // Without a name, the conditions follow the number on the same line; with one, a line break
    // and ideographic spaces indent them under the name.
    if (!r.hondai.starts_with(kIdeographicSpace)) {
        title +=
            (fullName ? r.hondai : std::string(charactersAt(r.hondai, 1, 17))) + "\r\n　　　　　";
    }
    return title + raceConditions(r);
}

// Falls back to the conditions when the name starts with an ideographic space or is blank once
// trimmed.
std::string raceName(const RaceRow& r) {
    if (!r.hondai.starts_with(kIdeographicSpace)) {
        const std::string_view name = trimLeft(trimRight(r.hondai));
        if (!name.empty()) return std::string(name);
    }
    return std::string(trimLeft(trimRight(raceConditions(r))));
}

std::string postTime(const RaceRow& r) {
    // The stored time is read as a number and formatted through "##:##", so 1525 gives "15:25".
    return formatNumber(static_cast<double>(numericValue(r.htime)), "##:##");
}

std::string distanceAndTrack(const RaceRow& r) {
    return formatNumber(static_cast<double>(numericValue(r.kyori)), "####") + "m" +
           trackLabel(r.track);
}

std::vector<int> storedRaces(Database& tran, const Meeting& meeting) {
    std::vector<int> races;
    // No race table gives an empty list rather than an error.
    if (!tran.hasTable(meeting.raceTable)) return races;
    auto st = tran.prepare("SELECT bango FROM " + quoteIdentifier(meeting.raceTable) +
                           meetingRacesClause());
    while (st.step()) races.push_back(static_cast<int>(st.int64(0)));
    return races;
}

MeetingRaces meetingRaces(Database& tran, const Meeting& meeting) {
    MeetingRaces races;
    if (!tran.hasTable(meeting.raceTable)) return races;
    RaceRows rows(tran, meeting.raceTable, kRacePart);
    for (RaceRow r; rows.next(r);) {
        // The day line is taken from the first race row only.
        if (races.tabs.empty()) races.dayLine = dayLine(r);
        races.tabs.push_back({r.bango, " " + std::to_string(r.bango) + "R", raceTitle(r, true)});
    }
    return races;
}

std::vector<SameDayCourse> sameDayCourses(Database& tran, const Meeting& meeting) {
    std::vector<SameDayCourse> courses;
    // Course 5 becomes "05", course 10 stays "10", giving table names such as "D05" + date.
    for (int course = 1; course <= 10; ++course) {
        const std::string code = (course < 10 ? "0" : "") + std::to_string(course);
        // Looked up by name, not by listing the tables: the list grows with every season stored.
        const std::string table = "D" + code + meeting.date;
        if (!tran.hasTable(table)) continue;
        courses.push_back({meetingOf(table), bashoLabel(code)});
    }
    return courses;
}

// The race reader takes the whole race row, and the entries reader the five parts
// fillFromEntriesRow uses; both prepare their statements here, so both tables must exist.
RaceCardReader::RaceCardReader(Database& tran, const Meeting& meeting, std::string_view userName)
    : meeting_(meeting),
      userName_(userName),
      races_(tran, meeting.raceTable, kWholeRace),
      entries_(tran, meeting.entriesTable,
               kEntryHorsePart | kEntryHistoryPart | kEntryPeoplePart | kEntryIndexPart |
                   kEntryAbilityPart) {}

std::optional<RaceCard> readRaceCard(Database& tran, const Meeting& meeting, int raceNumber,
                                     std::string_view userName) {
    // Checked before constructing the reader, which needs both tables.
    if (!tran.hasTable(meeting.raceTable) || !tran.hasTable(meeting.entriesTable)) {
        return std::nullopt;
    }
    return RaceCardReader(tran, meeting, userName).read(raceNumber);
}

std::optional<RaceCard> RaceCardReader::read(int raceNumber) {
    RaceCard card;
    // Nothing when the meeting has no race of that number.
    if (!races_.find(raceNumber, card.race)) return std::nullopt;
    card.meeting = meeting_;
    const RaceRow& r = card.race;
    card.placed = r.results.placed;
    card.bracketPair = r.results.bracketPair;
    card.quinellaPair = r.results.quinellaPair;
    card.payouts = r.results.payouts;

    // Any RyoOmo other than 1 is treated as heavy going.
    const bool good = r.ryoOmo == 1;
    card.goodGoing = good;
    card.going = good ? "良" : "重";
    // tousuu is capped at the 18 lines, so a stored 20 gives 18.
    card.runnerCount =
        static_cast<int>(std::min<std::int64_t>(numericValue(r.tousuu), kRaceCardLines));
    card.title = raceTitle(r, false);
    card.fullTitle = raceTitle(r, true);
    card.postTime = postTime(r);
    card.distanceAndTrack = distanceAndTrack(r);

    // The reused row keeps its strings' storage from runner to runner and race to race.
    EntryRow& row = row_;
    std::vector<PersonaRunner> field;
    // All 18 places are filled whatever the field size; only the first runnerCount join the field.
    for (int k = 0; k < kRaceCardLines; ++k) {
        const RunnerEntry entry = readRunnerEntry(r.entries[static_cast<std::size_t>(k)]);
        RunnerLine& line = card.lines[static_cast<std::size_t>(k)];
        line.number = k + 1;
        line.shown = entry.isRunner();
        PersonaRunner runner;
        runner.horseNumber = static_cast<std::int16_t>(k + 1);
        runner.bracketNumber = static_cast<std::int16_t>(entry.bracketNumber);
        if (line.shown) {
            line.bracket = std::string(entry.bracket);
            // The range test is a string comparison, valid because the bracket is a single
            // character.
            if (entry.bracket.size() == 1 && entry.bracket >= "1" && entry.bracket <= "8") {
                line.bracketColour = static_cast<int>(entry.bracketNumber);
            }
            line.sex = seibetsuLabel(entry.sexCode);
            // The weight is stored in tenths: 550 gives "55.0".
            line.weight = formatNumber(static_cast<double>(entry.weight) / 10.0, "#0.0");
        }
        if (entry.hasHorse) {
            line.umacode = std::string(entry.umacode);
            if (entries_.find(line.umacode, row)) {
                fillFromEntriesRow(line, row, r, good, runner.ability, runner.shisuu3kaku);
            }
        }
        // A place within runnerCount joins the field even when it is hidden or has no entries row,
        // its ability values then left at their defaults.
        if (k < card.runnerCount) field.push_back(runner);
    }

    card.forecast = forecastRace(field, good, userName_);
    for (std::size_t p = 0; p < card.forecast.personas.size(); ++p) {
        const auto& marks = card.forecast.personas[p].marks;
        // Persona p's mark for horse k + 1 goes onto line k; the marks' size bounds the copy.
        for (std::size_t k = 0; k < marks.size(); ++k) card.lines[k].marks[p] = marks[k];
    }
    return card;
}

bool storeRaceGoing(Database& tran, const Meeting& meeting, int raceNumber, bool good) {
    // A missing race table returns false before a transaction is opened.
    if (!tran.hasTable(meeting.raceTable)) return false;
    Transaction tx(tran);
    auto st = tran.prepare("UPDATE " + quoteIdentifier(meeting.raceTable) +
                           " SET RyoOmo = ?1 WHERE bango = ?2");
    st.bind(1, std::int64_t{good ? 1 : 2});
    st.bind(2, std::int64_t{raceNumber});
    st.run();
    // Read right after the update, before keepRaceSummaries makes writes of its own. The summary
    // is still refreshed and committed when no race matched.
    const bool found = tran.changes() > 0;
    keepRaceSummaries(tran, std::array{meeting.raceTable});
    tx.commit();
    return found;
}

}  // namespace zelvanor
