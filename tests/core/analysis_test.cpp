// The analysis: the table read once from stored meetings, its groups and filters, the interval of
// the return rate and the running balance.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/export/analysis_csv.hpp"
#include "core/export/csv_writer.hpp"
#include "core/store/store.hpp"
#include "core/views/analysis.hpp"
#include "race_card_fixture.hpp"
#include "temp_folder.hpp"

namespace {

using namespace zelvanor;

// Indexes into a persona's per-bet figures, taken from the BetType values.
constexpr auto kWin = static_cast<std::size_t>(BetType::Win);
constexpr auto kPlace = static_cast<std::size_t>(BetType::Place);
constexpr auto kBracket = static_cast<std::size_t>(BetType::BracketQuinella);

// ---------------------------------------------------------------------------------------------
// Pure: hand-made tables.

// A race of the course and day in which every persona wins `win` yen on a 100-yen win ticket.
AnalysedRace race(int course, int date, std::int64_t win) {
    AnalysedRace r;
    r.course = static_cast<std::int16_t>(course);
    r.date = date;
    r.raceNumber = 1;
    r.selections = 0x3ff;
    // Each persona gets one win hit when win is above 0 and returns of exactly win; a 0 leaves no
    // hit and no return.
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        r.outcome.hits[p][kWin] = win > 0 ? 1 : 0;
        r.outcome.returns[p][kWin] = win;
    }
    return r;
}

TEST(ReturnInterval, EveryRaceAHitAndNone) {
    // 40 races, each paying 150 or 250 on a 100-yen stake: mean 200, sample sd √(40/39 × 2500).
    AnalysisTable hits;
    // Alternates 150 and 250 over 40 races, so the mean return is 200 on 100 yen staked.
    for (int i = 0; i < 40; ++i) hits.races.push_back(race(5, 19981003, i % 2 ? 250 : 150));
    // figures[0] is the first persona in the total row; every persona has the same figures here.
    const BetFigures all = breakDown(hits, AnalysisDimension::Course, {}).total.figures[0][kWin];
    EXPECT_EQ(all.hits, 40);
    EXPECT_DOUBLE_EQ(all.hitRate, 1.0);
    EXPECT_DOUBLE_EQ(all.returnRate, 2.0);
    // The half width is 1.96 standard errors of the mean return, turned into a rate: the sample
    // variance 2500 × 40 / 39 is divided by 40 races, its root taken, and the result divided by
    // the 100-yen stake.
    const double half = 1.96 * std::sqrt(2500.0 * 40 / 39 / 40) / 100;
    EXPECT_NEAR(all.returnLow, 2.0 - half, 1e-12);
    EXPECT_NEAR(all.returnHigh, 2.0 + half, 1e-12);

    // Every race paying the same: no spread, the interval is the rate.
    AnalysisTable same;
    for (int i = 0; i < 40; ++i) same.races.push_back(race(5, 19981003, 180));
    // A different persona from the one above; all of them hold the same figures.
    const BetFigures flat = breakDown(same, AnalysisDimension::Course, {}).total.figures[1][kWin];
    EXPECT_DOUBLE_EQ(flat.returnLow, 1.8);
    EXPECT_DOUBLE_EQ(flat.returnHigh, 1.8);

    // No hit at all: nothing back, and the interval is 0 at both ends.
    AnalysisTable none;
    for (int i = 0; i < 40; ++i) none.races.push_back(race(5, 19981003, 0));
    const BetFigures lost = breakDown(none, AnalysisDimension::Course, {}).total.figures[2][kWin];
    EXPECT_EQ(lost.hits, 0);
    // Nothing hit, yet all 40 races are staked: 40 × 100 = 4000.
    EXPECT_EQ(lost.stake, 4000);
    EXPECT_DOUBLE_EQ(lost.returnRate, 0.0);
    EXPECT_DOUBLE_EQ(lost.returnLow, 0.0);
    EXPECT_DOUBLE_EQ(lost.returnHigh, 0.0);
}

TEST(ReturnInterval, NeverBelowZeroAndOneRaceIsItsOwnRate) {
    // One long shot among 30 races: the normal interval would reach below 0.
    const ReturnInterval wide = returnRateInterval(30, 100, 30000, 30000.0 * 30000.0);
    EXPECT_DOUBLE_EQ(wide.low, 0.0);
    EXPECT_GT(wide.high, 10.0);
    // A single race has no spread, so both ends equal its rate, 900 / 600 = 1.5.
    const ReturnInterval one = returnRateInterval(1, 600, 900, 900.0 * 900.0);
    EXPECT_DOUBLE_EQ(one.low, 1.5);
    EXPECT_DOUBLE_EQ(one.high, 1.5);
    // No races gives 0 at both ends.
    const ReturnInterval empty = returnRateInterval(0, 100, 0, 0);
    EXPECT_DOUBLE_EQ(empty.low, 0.0);
    EXPECT_DOUBLE_EQ(empty.high, 0.0);
}

TEST(Breakdown, GroupsInOrderFewMarkedAndTheRunningBalanceEndsOnTheTotal) {
    AnalysisTable t;
    // 阪神 first in the table, then 東京; 31 races on 10/03, 5 on 10/04.
    for (int i = 0; i < 20; ++i) t.races.push_back(race(9, 19981003, i % 4 == 0 ? 420 : 0));
    // 11 東京 races on the first day, only the first paying 1000.
    for (int i = 0; i < 11; ++i) t.races.push_back(race(5, 19981003, i == 0 ? 1000 : 0));
    // 5 東京 races on the second day, each paying 130, so 東京 has 16 races in all.
    for (int i = 0; i < 5; ++i) t.races.push_back(race(5, 19981004, 130));

    const Breakdown byCourse = breakDown(t, AnalysisDimension::Course, {});
    ASSERT_EQ(byCourse.groups.size(), 2u);
    // Groups are ordered by key, so 05 東京 comes before 阪神 although 阪神's races come first in the
    // table.
    EXPECT_EQ(byCourse.groups[0].key, "05");
    EXPECT_EQ(byCourse.groups[0].label, "東京");
    EXPECT_EQ(byCourse.groups[0].races, 16);
    // 16 races are flagged as few, while the 36 of the total are not.
    EXPECT_TRUE(byCourse.groups[0].few);
    EXPECT_EQ(byCourse.groups[1].label, "阪神");
    EXPECT_EQ(byCourse.total.label, "合計");
    EXPECT_EQ(byCourse.total.races, 36);
    EXPECT_FALSE(byCourse.total.few);
    EXPECT_EQ(byCourse.total.figures[0][kWin].returns, 5 * 420 + 1000 + 5 * 130);
    // 36 races at 100 yen; the bracket quinella below is staked at 600 a race.
    EXPECT_EQ(byCourse.total.figures[0][kWin].stake, 3600);
    EXPECT_EQ(byCourse.total.figures[0][kBracket].stake, 36 * 600);

    const Breakdown byDay = breakDown(t, AnalysisDimension::Date, {});
    ASSERT_EQ(byDay.groups.size(), 2u);
    EXPECT_EQ(byDay.groups[0].key, "1998-10-03");
    EXPECT_EQ(byDay.groups[0].label, "1998/10/03");
    EXPECT_EQ(byDay.groups[1].races, 5);
    const auto balance = runningBalance(byDay, BetType::Win);
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        ASSERT_EQ(balance[p].size(), 2u);
        // On the first day returns 5 × 420 + 1000 = 3100 meet a stake of 31 × 100 = 3100, so the
        // balance is 0; the second entry is cumulative and ends on the total.
        EXPECT_EQ(balance[p][0], 5 * 420 + 1000 - 3100);
        EXPECT_EQ(balance[p].back(),
                  byDay.total.figures[p][kWin].returns - byDay.total.figures[p][kWin].stake);
    }

    // The date range takes both ends.
    AnalysisFilter second;
    // Setting from and to to the same day keeps that day's 5 races.
    second.from = 19981004;
    second.to = 19981004;
    EXPECT_EQ(breakDown(t, AnalysisDimension::Date, second).total.races, 5);
    AnalysisFilter untilFirst;
    untilFirst.to = 19981003;
    EXPECT_EQ(breakDown(t, AnalysisDimension::Course, untilFirst).total.races, 31);
}

TEST(Breakdown, DimensionNames) {
    // Each name in kAnalysisDimensionNames maps back to the dimension at its index.
    for (std::size_t i = 0; i < kAnalysisDimensionNames.size(); ++i)
        EXPECT_EQ(analysisDimensionNamed(kAnalysisDimensionNames[i]),
                  static_cast<AnalysisDimension>(i));
    // The lookup matches names exactly, so a different case finds nothing, and neither does an
    // empty name.
    EXPECT_FALSE(analysisDimensionNamed("Course"));
    EXPECT_FALSE(analysisDimensionNamed(""));
}

TEST(Breakdown, ReturnRateTextRoundsAsTheVerification) {
    BetFigures f;
    f.returnRate = 0.825;
    f.returnLow = 0.5249;
    f.returnHigh = 1.175;
    // Each figure becomes a whole percent: 0.825 gives 83, 0.5249 gives 52 and 1.175 gives 118.
    EXPECT_EQ(returnRateText(f), "83% (52〜118)");
}

TEST(AnalysisCsv, QuotesWhatNeedsItAndStartsWithTheByteOrderMark) {
    std::ostringstream record;
    CsvWriter writer(record, CsvEncoding::Utf8);
    // A plain field, a comma, quotes, a line break and an empty field: the three that need it are
    // quoted with inner quotes doubled, the empty field is written bare, and the row ends in CRLF.
    for (const char* field : {"a", "b,c", "say \"hi\"", "two\nlines", ""}) writer.field(field);
    writer.endRow();
    EXPECT_EQ(record.str(),
              "\xEF\xBB\xBF"
              "a,\"b,c\",\"say \"\"hi\"\"\",\"two\nlines\",\r\n");
    // Numbers are written without trailing zeros, and 2 has no decimal point.
    EXPECT_EQ(csvNumber(0.8125), "0.8125");
    EXPECT_EQ(csvNumber(2), "2");

    AnalysisTable t;
    for (int i = 0; i < 3; ++i) t.races.push_back(race(5, 19981003, 250));
    const std::string csv =
        breakdownCsv(breakDown(t, AnalysisDimension::Course, {}), {"翠嶺", "碧渦", "a,b"});
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    const std::size_t headerEnd = csv.find("\r\n");
    const std::string header = csv.substr(3, headerEnd - 3);
    EXPECT_TRUE(
        header.starts_with("キー,区分,レース数,参考値,翠嶺 単勝 的中数,翠嶺 単勝 購入額,"
                           "翠嶺 単勝 払戻額,翠嶺 単勝 的中率,翠嶺 単勝 回収率,"))
        << header;
    // A name with a comma is quoted in every heading it is part of.
    EXPECT_NE(header.find("\"a,b 馬連 回収率上限\""), std::string::npos);
    // 4 + 3 personas × 4 bets × 7 fields.
    const std::string first =
        csv.substr(headerEnd + 2, csv.find("\r\n", headerEnd + 2) - headerEnd - 2);
    // 05, 東京, 3 races, 参考値 1, then the first persona's win figures: 3 hits, 300 staked, 750 back,
    // hit rate 1, and 2.5 for the return rate and both ends of its interval, since every race pays
    // the same.
    EXPECT_TRUE(first.starts_with("05,東京,3,1,3,300,750,1,2.5,2.5,2.5,")) << first;
    // The total row leaves the key empty and is labelled 合計.
    EXPECT_NE(csv.find("\r\n,合計,3,1,"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The table read from stored meetings.

// Race `bango` of ten runners, horse 1 everyone's clear first pick and the winner at 250 yen.
void addWinningRace(Database& tran, const MeetingTables& m, int bango, fixture::Columns more) {
    std::vector<std::string> entries;
    for (int k = 1; k <= 10; ++k) {
        char code[32];
        // The runner code joins two characters of the race table's name, the race number in two
        // digits and the runner in four; for instance "05", race 11 and runner 3 give 05110003.
        std::snprintf(code, sizeof code, "%s%02d%04d", m.race.substr(1, 2).c_str(), bango, k);
        // Values fall from 90 for horse 1 to 0 for horse 10, so horse 1 tops all three indexes.
        const double value = 100 - 10 * k;
        fixture::addRunner(tran, m, code, value, value, value,
                           {{"WakuUmaNo", std::int64_t{k}}, {"WakuNo", std::int64_t{k}}});
        entries.push_back(fixture::runnerEntry(k, code));
    }
    // Horses 1, 2 and 3 finish in that order: 250 for the win, 110, 120 and 130 for the places,
    // 900 for bracket 1 - 2 and 1500 for quinella 1 - 2.
    fixture::Columns c = {{"Kekka1No", std::int64_t{1}},      {"Kekka2No", std::int64_t{2}},
                          {"Kekka3No", std::int64_t{3}},      {"Kekka1TanAm", std::int64_t{250}},
                          {"Kekka1FukAm", std::int64_t{110}}, {"Kekka2FukAm", std::int64_t{120}},
                          {"Kekka3FukAm", std::int64_t{130}}, {"KekkaWakNo", std::string("1 - 2")},
                          {"KekkaWakAm", std::int64_t{900}},  {"KekkaUmaNo", std::string("1 - 2")},
                          {"KekkaUmaAm", std::int64_t{1500}}};
    // The race's own columns are appended after these defaults.
    c.insert(c.end(), more.begin(), more.end());
    fixture::addRace(tran, m, bango, entries, c);
}

class AnalysisRead : public ::testing::Test {
  protected:
    // 東京 98/10/03 (Saturday): race 1 a newcomers' dirt race of 1200 m, race 6 without a bracket
    // payout, race 11 graded on heavy going. 京都 00/01/09 (Sunday): race 3, a jump race of
    // 3000 m.
    void SetUp() override {
        // The database sits in the test's own temporary folder; the table is read once, after
        // every race has been added.
        Database tran(folder / "tran.mdb");
        const MeetingTables tokyo = fixture::makeMeeting(tran, "05", "98", "10", "03");
        addWinningRace(tran, tokyo, 1,
                       {{"jouken41", std::string("701")},
                        {"track", std::string("23")},
                        {"kyori", std::string("1200")}});
        addWinningRace(tran, tokyo, 6, {{"KekkaWakAm", std::int64_t{0}}});
        addWinningRace(tran, tokyo, 11,
                       {{"grade", std::string("B")},
                        {"jouken42", std::string("999")},
                        {"RyoOmo", std::int64_t{2}}});
        const MeetingTables kyoto = fixture::makeMeeting(tran, "08", "00", "01", "09");
        addWinningRace(tran, kyoto, 3,
                       {{"track", std::string("51")},
                        {"kyori", std::string("3000")},
                        {"youbi", std::string("2")}});
        table = readAnalysisTable(tran);
    }

    // Each group as its key and label joined by a blank, with its race count, in the order
    // breakDown gives.
    std::vector<std::pair<std::string, int>> groups(AnalysisDimension d,
                                                    const AnalysisFilter& filter = {}) const {
        std::vector<std::pair<std::string, int>> out;
        for (const AnalysisGroup& g : breakDown(table, d, filter).groups)
            out.emplace_back(g.key + " " + g.label, g.races);
        return out;
    }

    TempFolder folder;
    AnalysisTable table;
};

TEST_F(AnalysisRead, EveryDimensionGroupsTheRacesWithResults) {
    using G = std::vector<std::pair<std::string, int>>;
    // Race 6, whose bracket payout is 0, appears in no group, which leaves three races: 東京 1 and
    // 11, and 京都 3.
    const struct {
        AnalysisDimension dimension;
        G want;
    } cases[] = {
        {AnalysisDimension::Course, G{{"05 東京", 2}, {"08 京都", 1}}},
        {AnalysisDimension::Surface, G{{"turf 芝", 1}, {"dirt ダート", 1}, {"jump 障害", 1}}},
        {AnalysisDimension::Distance,
         G{{"-1400 〜1400m", 1}, {"1401-1800 1401〜1800m", 1}, {"2201- 2201m〜", 1}}},
        {AnalysisDimension::Going, G{{"good 良", 2}, {"heavy 重", 1}}},
        // The card's class: the first code of the four that is not 0.
        {AnalysisDimension::Class, G{{"010 1000万", 1}, {"701 新　馬", 1}, {"999 ｵｰﾌﾟﾝ", 1}}},
        {AnalysisDimension::Field, G{{"9-12 9〜12頭", 3}}},
        {AnalysisDimension::Month, G{{"01 1月", 1}, {"10 10月", 2}}},
        // 00 is 2000, after 1998.
        {AnalysisDimension::Season, G{{"1998 1998年", 2}, {"2000 2000年", 1}}},
        {AnalysisDimension::RaceNumber, G{{"1 1R", 1}, {"3 3R", 1}, {"11 11R", 1}}},
        {AnalysisDimension::Weekday, G{{"1 土曜日", 2}, {"2 日曜日", 1}}},
        {AnalysisDimension::Date, G{{"1998-10-03 1998/10/03", 2}, {"2000-01-09 2000/01/09", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kAnalysisDimensionNames[static_cast<std::size_t>(c.dimension)]));
        EXPECT_EQ(groups(c.dimension), c.want);
    }
}

TEST(Breakdown, CountsEachRaceDayOnceWhateverItsCourses) {
    // Two courses on 1998/10/03 and one on 1998/10/04; a century's ends are days too.
    AnalysisTable t;
    // Days counted are 1998/10/03, 1998/10/04, 1969/01/01 and 2068/12/31, so 4, although 10/03 has
    // three races on two courses.
    for (const auto& [course, date] : std::initializer_list<std::pair<int, int>>{{5, 19981003},
                                                                                 {8, 19981003},
                                                                                 {5, 19981004},
                                                                                 {5, 19981003},
                                                                                 {1, 19690101},
                                                                                 {1, 20681231}}) {
        t.races.push_back(race(course, date, 100));
    }
    EXPECT_EQ(breakDown(t, AnalysisDimension::Course, {}).raceDays, 4);
    AnalysisFilter october;
    october.from = 19981001;
    october.to = 19981031;
    EXPECT_EQ(breakDown(t, AnalysisDimension::Season, october).raceDays, 2);
    // Courses are indexed by code minus one, so index 7 is course 08; only 京都's race of 10/03
    // stays in, one day.
    october.conditions.courses = {};
    october.conditions.courses[7] = true;  // 京都 only
    EXPECT_EQ(breakDown(t, AnalysisDimension::Date, october).raceDays, 1);
    october.conditions.courses[7] = false;
    // With every course off, no race and no day is left.
    EXPECT_EQ(breakDown(t, AnalysisDimension::Date, october).raceDays, 0);
}

TEST_F(AnalysisRead, FiltersAsTheVerificationSelects) {
    // Courses and race numbers are indexed by value minus one; an empty course list keeps the
    // filter's default.
    const auto races = [&](int selection, std::initializer_list<int> courses = {},
                           std::initializer_list<int> numbers = {}) {
        AnalysisFilter f;
        f.conditions.selection = selection;
        if (courses.size() > 0) {
            // Every course is switched off before the listed ones are switched on.
            f.conditions.courses = {};
            for (int c : courses) f.conditions.courses[static_cast<std::size_t>(c - 1)] = true;
        }
        for (int n : numbers) f.conditions.raceNumbers[static_cast<std::size_t>(n - 1)] = true;
        return breakDown(table, AnalysisDimension::Course, f).total.races;
    };
    EXPECT_EQ(races(kAllRacesSelection), 3);
    EXPECT_EQ(races(kAllRacesSelection, {5}), 2);
    EXPECT_EQ(races(0), 2);  // races 1 and 3
    EXPECT_EQ(races(1), 1);
    EXPECT_EQ(races(4), 1);  // neither the newcomers' race nor the jump race
    EXPECT_EQ(races(8), 1);
    EXPECT_EQ(races(9), 1);
    // Selecting by race number with no numbers chosen takes no race.
    EXPECT_EQ(races(kRaceNumberSelection), 0);
    EXPECT_EQ(races(kRaceNumberSelection, {}, {3, 11}), 2);
    EXPECT_EQ(races(kRaceNumberSelection, {8}, {3, 11}), 1);

    // Horse 1 wins at 250 every race, and every persona picks it.
    const Breakdown all = breakDown(table, AnalysisDimension::Course, {});
    for (std::size_t p = 0; p < kPersonaCount; ++p) {
        EXPECT_EQ(all.total.figures[p][kWin].hits, 3);
        // Three hits at 250 give 750 for the win.
        EXPECT_EQ(all.total.figures[p][kWin].returns, 750);
        // Horse 1 always finishes first, so each place ticket returns 110, and 3 × 110 = 330.
        EXPECT_EQ(all.total.figures[p][kPlace].returns, 330);
    }
}

}  // namespace
