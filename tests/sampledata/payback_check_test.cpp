// Imports a generated weekend with its results and checks, for every meeting and every way of
// betting the payback window offers, the texts it shows (heading, results, picks, marks and
// totals) against values worked out here from the stored rows with raw SQL: the runner list,
// the ranking, the tickets, the pair labels, the number formats and the rates are all done again
// by hand, sharing nothing with the views but the store.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/import/archive_import.hpp"
#include "core/shell/constants.hpp"
#include "core/store/store.hpp"
#include "core/views/payback.hpp"
#include "own_connections.hpp"
#include "sampledata/generator.hpp"
#include "temp_folder.hpp"

namespace {

using zelvanor::Database;

// Keeps only the Critical and Exclamation texts, one per line. SetUp prints them beside the
// archive whose import failed.
class QuietNotifier final : public zelvanor::Notifier {
  public:
    void notify(const std::string& text, const std::string&, Icon icon) override {
        if (icon == Icon::Critical || icon == Icon::Exclamation) problems += text + "\n";
    }
    std::string problems;
};

// Skips leading spaces and then reads digits up to the first non-digit. " 12x" gives 12, while
// text with no leading digits, or a sign, gives 0.
long leadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    return value;
}

// "##": no digits for 0.
std::string plain(long n) {
    // Zero becomes an empty cell; any other value prints as is.
    return n == 0 ? "" : std::to_string(n);
}

// "###,###": thousands grouped, no digits for 0.
std::string grouped(long n) {
    // Zero becomes an empty cell, as in plain.
    if (n == 0) return "";
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before digit i when the digits left, counting i, are a multiple of 3:
        // 1234567 gives "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Joins every digit in the cell and ignores commas and spaces: "1,230" gives 1230, and a cell with
// no digits gives 0.
long shownAmount(const std::string& cell) {
    long n = 0;
    for (char c : cell) {
        if (c >= '0' && c <= '9') n = n * 10 + (c - '0');
    }
    return n;
}

bool holds(const std::string& cell) {
    // "" and " " are false, while any text beginning with a character above a space is true.
    return cell > " ";
}

// num / den as a whole percentage, halves away from zero, exactly.
std::string percent(long num, long den) {
    // (200n + d) / (2d) equals 100n/d + 1/2 rounded down, for non-negative values. For example, 1
    // of 8 gives 208 / 16 = 13, so 12.5% shows as "13%". Callers pass a zero den only behind a
    // guard.
    return std::to_string((200 * num + den) / (2 * den)) + "%";
}

// Indexed by the race row's basho number minus one, so the number must be 1 to 10.
const char* const kCourses[] = {"札幌", "函館", "福島", "新潟", "東京",
                                "中山", "中京", "京都", "阪神", "小倉"};
// Maps the youbi code to the day text. Any other code puts a single space at the end of the
// heading.
const std::map<std::string, std::string> kDays = {
    {"1", "（土曜日）"}, {"2", "（日曜日）"}, {"3", "（祝日）"},   {"4", "（月曜日）"},
    {"5", "（火曜日）"}, {"6", "（水曜日）"}, {"7", "（木曜日）"}, {"8", "（金曜日）"}};

// Holds one runner's horse number and the value a persona ranks it by.
struct Place {
    int horse = 0;
    double value = 0;
};

std::string label(const Place& a, const Place& b) {
    // The cell is empty when either value is zero at float precision; otherwise the smaller number
    // comes first, as in "3 - 7".
    if (static_cast<float>(a.value) == 0.0f || static_cast<float>(b.value) == 0.0f) return "";
    const int lo = std::min(a.horse, b.horse);
    const int hi = std::max(a.horse, b.horse);
    return std::to_string(lo) + " - " + std::to_string(hi);
}

// stored is set when a row with that bango exists. results holds the eleven cells in the order
// built in expectedSheet. picks holds, for each of three personas, the win pick followed by six
// pair tickets.
struct Race {
    bool stored = false;
    std::array<std::string, 11> results;
    std::array<std::array<std::string, 7>, 3> picks;
};

// heading comes only from race 1, and races[r - 1] holds bango r.
struct Expected {
    std::string heading;
    std::array<Race, 12> races;
};

struct Entry {
    int horse = 0;
    std::array<double, 6> values{};  // Nouryoku1 … 3, OmoNouryoku1 … 3
};

// The entries table shares the race table's name except for a leading "U". Entries are read once
// per meeting and keyed by umacode.
Expected expectedSheet(Database& tran, const std::string& raceTable) {
    const std::string entriesTable = "U" + raceTable.substr(1);
    std::map<std::string, Entry> entries;
    {
        auto st = tran.prepare(
            "SELECT umacode, WakuUmaNo, Nouryoku1, Nouryoku2, Nouryoku3, OmoNouryoku1, "
            "OmoNouryoku2, OmoNouryoku3 FROM \"" +
            entriesTable + "\"");
        while (st.step()) {
            Entry e;
            e.horse = static_cast<int>(st.int64(1));
            for (int i = 0; i < 6; ++i)
                e.values[static_cast<std::size_t>(i)] = static_cast<float>(st.real(2 + i));
            entries[st.text(0)] = e;
        }
    }
    Expected out;
    std::string sql =
        "SELECT bango, year, basho, kaiji, hiji, month, day, youbi, Kekka1No, Kekka2No, Kekka3No, "
        "Kekka1TanAm, Kekka1FukAm, Kekka2FukAm, Kekka3FukAm, KekkaWakNo, KekkaWakAm, KekkaUmaNo, "
        "KekkaUmaAm, tousuu, RyoOmo";
    for (int k = 1; k <= 18; ++k) sql += ", uma" + std::to_string(k);
    auto st = tran.prepare(sql + " FROM \"" + raceTable + "\"");
    while (st.step()) {
        const long r = st.int64(0);
        // Rows with bango outside 1–12 have no slot and are skipped.
        if (r < 1 || r > 12) continue;
        // Only race 1 sets the heading, so a meeting without race 1 expects an empty heading.
        if (r == 1) {
            out.heading = st.text(1) + " 年 " + kCourses[leadingNumber(st.text(2)) - 1] + " " +
                          st.text(3) + " 回 " + st.text(4) + " 日目  " +
                          plain(leadingNumber(st.text(5))) + " 月 " +
                          plain(leadingNumber(st.text(6))) + " 日 " +
                          (kDays.count(st.text(7)) ? kDays.at(st.text(7)) : " ");
        }
        Race& race = out.races[static_cast<std::size_t>(r - 1)];
        race.stored = true;
        // Empty or all-space pair text becomes a single space.
        const auto pair = [&](int c) {
            const std::string t = st.text(c);
            return t.find_first_not_of(' ') == std::string::npos ? std::string(" ") : t;
        };
        // Cells 0–2 hold the placed numbers and 3–6 their amounts. Cell 7 holds the KekkaWakNo
        // text and 8 its amount; cell 9 holds the KekkaUmaNo text and 10 its amount. expectedMarks
        // and expectedTotals depend on these positions.
        race.results = {plain(st.int64(8)),    plain(st.int64(9)),
                        plain(st.int64(10)),   grouped(st.int64(11)),
                        grouped(st.int64(12)), grouped(st.int64(13)),
                        grouped(st.int64(14)), pair(15),
                        grouped(st.int64(16)), pair(17),
                        grouped(st.int64(18))};

        // tousuu is capped at 18, and text without leading digits gives 0 runners.
        const int tousuu = static_cast<int>(std::min(leadingNumber(st.text(19)), 18L));
        // RyoOmo 1 ranks by the first three values; any other value ranks by the OmoNouryoku ones.
        const bool good = st.int64(20) == 1;
        std::vector<Entry> found;
        for (int k = 0; k < 18; ++k) {
            const std::string uma = st.text(21 + k);
            // Characters 1–8 of a uma cell are the code. Short cells, blank codes and codes
            // missing from the entries are skipped, and no more than tousuu runners are kept.
            if (uma.size() < 9) continue;
            const std::string code = uma.substr(1, 8);
            if (code.find_first_not_of(' ') == std::string::npos) continue;
            const auto e = entries.find(code);
            if (e != entries.end() && static_cast<int>(found.size()) < tousuu)
                found.push_back(e->second);
        }
        // 翠嶺 Nouryoku2, 碧渦 Nouryoku1, the user Nouryoku3; heavy going the Omo… ones.
        const int columnOf[3] = {1, 0, 2};
        for (int p = 0; p < 3; ++p) {
            // Places are sized by tousuu rather than by the runners found. Unfilled places stay at
            // horse 0, value 0 and join the ranking.
            std::vector<Place> places(static_cast<std::size_t>(tousuu));
            for (std::size_t i = 0; i < found.size(); ++i) {
                places[i] = {
                    found[i].horse,
                    found[i].values[static_cast<std::size_t>(columnOf[p] + (good ? 0 : 3))]};
            }
            // This sorts in descending order by swapping. A strict < leaves equal values in their
            // current order.
            for (std::size_t i = 0; i + 1 < places.size(); ++i) {
                for (std::size_t j = i + 1; j < places.size(); ++j) {
                    if (places[i].value < places[j].value) std::swap(places[i], places[j]);
                }
            }
            auto& cells = race.picks[static_cast<std::size_t>(p)];
            // The win pick is the top horse, or "0" when tousuu is 0.
            cells[0] = std::to_string(places.empty() ? 0 : places[0].horse);
            const double v0 = places.size() > 0 ? places[0].value : 0;
            const double v1 = places.size() > 1 ? places[1].value : 0;
            // A lead over the second place of more than 7 pairs the top horse with places 2–7.
            // Otherwise all pairs among the top four are boxed.
            const bool wheel = v0 - v1 > 7;
            const int wheelPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}};
            const int boxPairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
            for (int k = 0; k < 6; ++k) {
                const int* pr = wheel ? wheelPairs[k] : boxPairs[k];
                // Tickets 4, 5 and 6 are blanked in fields of at most 5, 6 and 7. Any ticket
                // reaching a place at or beyond tousuu is blanked too. With tousuu 3 in a box,
                // tickets 1–2 are labelled and 3–6 become " ".
                const bool guarded =
                    (k == 3 && tousuu <= 5) || (k == 4 && tousuu <= 6) || (k == 5 && tousuu <= 7);
                if (guarded || pr[1] >= tousuu) {
                    cells[static_cast<std::size_t>(k + 1)] = " ";
                } else {
                    cells[static_cast<std::size_t>(k + 1)] =
                        label(places[static_cast<std::size_t>(pr[0])],
                              places[static_cast<std::size_t>(pr[1])]);
                }
            }
        }
    }
    return out;
}

// Mirrors one PaybackOptions choice; first and last are inclusive bango bounds.
struct Bet {
    bool weighted;
    int tickets;
    int first, last;
    bool winMarks;
};

// Win marks show "的中" when the win pick equals the first-placed number. Pair marks compare the
// tickets against the KekkaUmaNo cell, or the KekkaWakNo cell when that is blank. "的中" is followed
// by the highest matching ticket number.
std::array<std::array<std::string, 3>, 12> expectedMarks(const Expected& e, const Bet& bet) {
    std::array<std::array<std::string, 3>, 12> marks;
    for (int r = 0; r < 12; ++r) {
        const Race& race = e.races[static_cast<std::size_t>(r)];
        for (int p = 0; p < 3; ++p) {
            std::string& m = marks[static_cast<std::size_t>(r)][static_cast<std::size_t>(p)];
            m = " ";
            const auto& picks = race.picks[static_cast<std::size_t>(p)];
            if (bet.winMarks) {
                if (holds(race.results[0]) && picks[0] == race.results[0]) m = "的中";
                continue;
            }
            const std::string s = holds(race.results[9]) ? race.results[9] : race.results[7];
            if (!holds(s)) continue;
            for (int k = 1; k <= bet.tickets; ++k) {
                if (picks[static_cast<std::size_t>(k)] == s) m = "的中" + std::to_string(k);
            }
        }
    }
    return marks;
}

std::array<std::array<std::string, 3>, 4> expectedTotals(const Expected& e, const Bet& bet) {
    static const int weights3[] = {3, 2, 1};
    static const int weights6[] = {3, 2, 2, 1, 1, 1};
    // Weighted stakes use 3/2/1 for three tickets and 3/2/2/1/1/1 for six; one ticket or equal
    // stakes weigh 1. Six weighted tickets stake 100 × 10 = 1000.
    const auto weight = [&](int k) {
        if (!bet.weighted || bet.tickets == 1) return 1;
        return bet.tickets == 3 ? weights3[k - 1] : weights6[k - 1];
    };
    long stake = 0;
    for (int k = 1; k <= bet.tickets; ++k) stake += 100L * weight(k);

    std::array<std::array<std::string, 3>, 4> out;
    long winRaces = 0, pairRaces = 0;
    std::array<long, 3> winHits{}, winReturns{}, pairHits{}, pairReturns{};
    for (int r = bet.first; r <= bet.last; ++r) {
        const Race& race = e.races[static_cast<std::size_t>(r - 1)];
        if (holds(race.results[0])) {
            ++winRaces;
            for (std::size_t p = 0; p < 3; ++p) {
                if (race.picks[p][0] != race.results[0]) continue;
                ++winHits[p];
                winReturns[p] += shownAmount(race.results[3]);
            }
        }
        // The KekkaUmaNo pair is used only when its payout is nonzero. Otherwise the KekkaWakNo
        // pair and its amount are used. So a quinella shown without a payout is judged on the
        // bracket pair here, while the marks still judge the quinella.
        std::string s = race.results[9];
        long d = holds(race.results[10]) ? shownAmount(race.results[10]) : 0;
        if (d == 0) {
            s = race.results[7];
            d = holds(race.results[8]) ? shownAmount(race.results[8]) : 0;
        }
        if (!holds(s)) continue;
        ++pairRaces;
        for (std::size_t p = 0; p < 3; ++p) {
            for (int k = 1; k <= bet.tickets; ++k) {
                if (race.picks[p][static_cast<std::size_t>(k)] != s) continue;
                ++pairHits[p];
                // Every matching ticket counts as a hit and adds its weight times the payout.
                pairReturns[p] += weight(k) * d;
            }
        }
    }
    for (std::size_t p = 0; p < 3; ++p) {
        // The rows are win hit rate, win return per 100 staked per race, pair hit rate, and pair
        // return over the stake. A row is " " when no race in the range had a result.
        out[0][p] = winRaces ? percent(winHits[p], winRaces) : " ";
        out[1][p] = winRaces ? percent(winReturns[p], winRaces * 100) : " ";
        out[2][p] = pairRaces ? percent(pairHits[p], pairRaces) : " ";
        out[3][p] = pairRaces ? percent(pairReturns[p], pairRaces * stake) : " ";
    }
    return out;
}

// Tallies what the checked meetings exercised, so the tests can require that the data reached each
// case.
struct Coverage {
    int meetings = 0, races = 0, winHits = 0, pairHits = 0, smallFields = 0, blankTickets = 0;
};

// Every meeting, every option combination; returns what the data exercised.
Coverage checkEveryMeeting(const zelvanor::AppPaths& paths) {
    Coverage seen;
    Database tran(paths.tranPath());
    // "User" is kept when the 定数 row is missing or its UserName is blank.
    std::string userName = "User";
    {
        Database mast(paths.mastPath());
        auto st = mast.prepare("SELECT UserName FROM \"定数\" WHERE ID = 1");
        if (st.step() && st.text(0).find_first_not_of(' ') != std::string::npos)
            userName = st.text(0);
    }
    std::vector<std::string> tables;
    {
        // Meeting tables are the ones whose names start with D, in name order.
        auto st = tran.prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'D%' ORDER BY name");
        while (st.step()) tables.push_back(st.text(0));
    }
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        ++seen.meetings;
        const Expected expected = expectedSheet(tran, table);
        // Reads the sheet through the view under test, and compares it with the values worked out
        // by hand above.
        const auto sheet = zelvanor::readPayback(tran, zelvanor::meetingOf(table), userName);
        EXPECT_TRUE(sheet.has_value());
        if (!sheet) continue;
        EXPECT_EQ(sheet->heading, expected.heading);
        // Each persona name is shown with a leading space.
        EXPECT_EQ(sheet->personas, (std::array<std::string, 3>{" 翠嶺", " 碧渦", " " + userName}));
        for (std::size_t r = 0; r < 12; ++r) {
            SCOPED_TRACE("race " + std::to_string(r + 1));
            const Race& want = expected.races[r];
            EXPECT_EQ(sheet->races[r].stored, want.stored);
            if (!want.stored) continue;
            ++seen.races;
            EXPECT_EQ(sheet->races[r].results, want.results);
            EXPECT_EQ(sheet->races[r].picks, want.picks);
            for (const auto& persona : want.picks) {
                seen.blankTickets +=
                    static_cast<int>(std::count(persona.begin(), persona.end(), " "));
            }
        }
        // There are 2 × 3 × 3 × 2 = 36 option combinations per meeting.
        for (const bool weighted : {false, true}) {
            for (const int tickets : {1, 3, 6}) {
                for (const auto& [range, first, last] :
                     {std::tuple{zelvanor::PaybackRange::All, 1, 12},
                      std::tuple{zelvanor::PaybackRange::Afternoon, 6, 12},
                      std::tuple{zelvanor::PaybackRange::Main, 8, 11}}) {
                    for (const bool winMarks : {false, true}) {
                        const Bet bet{weighted, tickets, first, last, winMarks};
                        const zelvanor::PaybackOptions options{
                            weighted ? zelvanor::PaybackStakes::Weighted
                                     : zelvanor::PaybackStakes::Equal,
                            tickets, range,
                            winMarks ? zelvanor::PaybackMarks::Win : zelvanor::PaybackMarks::Pair};
                        SCOPED_TRACE(std::to_string(tickets) +
                                     (weighted ? " weighted " : " equal ") + std::to_string(first) +
                                     "-" + std::to_string(last) + (winMarks ? " win" : " pair"));
                        const auto marks = expectedMarks(expected, bet);
                        EXPECT_EQ(zelvanor::paybackMarks(*sheet, options), marks);
                        EXPECT_EQ(zelvanor::paybackTotals(*sheet, options),
                                  expectedTotals(expected, bet));
                        // Hits are tallied only for six tickets over races 1–12. Both stake
                        // settings run this branch, so each hit is counted twice.
                        if (tickets == 6 && first == 1) {
                            for (const auto& row : marks) {
                                for (const auto& m : row) {
                                    if (m.starts_with("的中"))
                                        (winMarks ? seen.winHits : seen.pairHits)++;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    return seen;
}

class PaybackCheck : public ::testing::Test {
  protected:
    // Uses seed 1998 and imports in the order jockeys, trainers, horses and results.
    void SetUp() override {
        using zelvanor::ArchiveKind;
        const auto sample =
            zelvanor::sample::generateSample(zelvanor::sample::SampleSize::Weekend, 1998);
        zelvanor::sample::writeSample(sample, files.path(), true);
        QuietNotifier notifier;
        for (const auto& [kind, archive] : {std::pair{ArchiveKind::Jockeys, "kisi.lzh"},
                                            std::pair{ArchiveKind::Trainers, "chok.lzh"},
                                            std::pair{ArchiveKind::Horses, "umaj.lzh"},
                                            std::pair{ArchiveKind::Results, "sei1.lzh"}}) {
            // A failed import stops SetUp and reports the archive name with the collected
            // problems.
            ASSERT_TRUE(zelvanor::archiveImport(kind, files / archive,
                                                zelvanor::OwnConnections(paths), notifier, {}))
                << archive << ": " << notifier.problems;
        }
    }
    // data is declared before paths, so it is built before paths reads data.path().
    TempFolder files, data;
    zelvanor::AppPaths paths{data.path()};
};

TEST_F(PaybackCheck, EveryMeetingEveryWayOfBetting) {
    // Runs with the generated rows left untouched.
    const Coverage seen = checkEveryMeeting(paths);
    // The weekend must exercise what is checked: meetings with results and hits of both kinds.
    EXPECT_GE(seen.meetings, 6);
    EXPECT_GE(seen.races, 60);
    EXPECT_GT(seen.winHits, 0);
    EXPECT_GT(seen.pairHits, 0);
}

// The limits the generated files do not reach, written into the stored rows: fields of three
// and of six, tousuu below the runners found, a horse missing from the entries, a quinella paid
// nothing, a winner without its payout, a meeting without race 1, heavy going and the user's
// own name.
TEST_F(PaybackCheck, LimitsWrittenIntoTheStoredRows) {
    {
        // The edits go to the first two meeting tables in name order.
        Database tran(paths.tranPath());
        std::vector<std::string> tables;
        auto st = tran.prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'D%' ORDER BY name");
        while (st.step()) tables.push_back(st.text(0));
        ASSERT_GE(tables.size(), 2u);
        const std::string a = "\"" + tables[0] + "\"";
        const std::string b = "\"" + tables[1] + "\"";
        // '03' and '06' give fields of three and six. '5' makes race 3 unpadded and smaller than
        // its runners found.
        tran.exec("UPDATE " + a + " SET tousuu = '03' WHERE bango = 1");
        tran.exec("UPDATE " + a + " SET tousuu = '06' WHERE bango = 2");
        tran.exec("UPDATE " + a + " SET tousuu = '5' WHERE bango = 3");
        // Characters 2–9 of race 4's uma2 become 99999999, so that runner is looked up among the
        // entries by that code.
        tran.exec("UPDATE " + a +
                  " SET uma2 = substr(uma2, 1, 1) || '99999999' || substr(uma2, 10) "
                  "WHERE bango = 4");
        tran.exec("UPDATE " + a + " SET KekkaUmaAm = 0 WHERE bango = 5");
        // Race 6 loses its quinella pair entirely, so pairs fall back to the bracket cells.
        tran.exec("UPDATE " + a + " SET KekkaUmaNo = ' ', KekkaUmaAm = 0 WHERE bango = 6");
        // A winner without a payout still counts as a win hit and adds 0 returns.
        tran.exec("UPDATE " + a + " SET Kekka1TanAm = 0, KekkaWakAm = 0 WHERE bango = 7");
        // RyoOmo 2 makes races 8–12 rank by the OmoNouryoku values.
        tran.exec("UPDATE " + a + " SET RyoOmo = 2 WHERE bango BETWEEN 8 AND 12");
        // The second meeting loses race 1, so its heading is expected empty and race 1 is not
        // stored.
        tran.exec("DELETE FROM " + b + " WHERE bango = 1");
        // Quinella pairs shown without their payout: the marks still judge them, the totals the
        // bracket pairs.
        for (std::size_t t = 1; t < tables.size(); ++t) {
            tran.exec("UPDATE \"" + tables[t] + "\" SET KekkaUmaAm = 0");
        }
        Database mast(paths.mastPath());
        // The personas should then read " ab" in place of the default name.
        mast.exec("UPDATE \"定数\" SET UserName = 'ab' WHERE ID = 1");
    }
    const Coverage seen = checkEveryMeeting(paths);
    // The small fields must produce at least one blanked ticket.
    EXPECT_GT(seen.blankTickets, 0);
}

}  // namespace
