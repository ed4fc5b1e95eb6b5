/*
 * Tests importResults, which reads the results file JRA#SEI1.DAT into the race tables that a
 * race-card import made earlier. The fixture writes a race-card file and imports it, so that
 * D05981003 and D08981004 hold races 1 to 3. Each test then writes Sei1Record records through
 * results(), runs the import, and checks the summary it returns: counts, stored and not-stored
 * meeting lists, message, title and icon. It also checks the cells in tran, read through cell,
 * number, text and hasNoResult. Cases cover which entries are stored, blank fields, meetings
 * without a race card, race numbers out of range, bad dates and a truncated file.
 */
#include "core/import/results_import.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/import/race_card_import.hpp"
#include "den1_fixture.hpp"
#include "own_connections.hpp"
#include "sei1_fixture.hpp"
#include "temp_folder.hpp"

using namespace zelvanor;
using fixture::Den1Record;
using fixture::Sei1Record;

namespace {

// Every column an import writes. hasNoResult calls a race untouched only when all eleven of them
// are NULL.
constexpr const char* kResultColumns[] = {
    "Kekka1No",    "Kekka2No",    "Kekka3No",    "KekkaWakNo", "KekkaUmaNo", "Kekka1TanAm",
    "Kekka1FukAm", "Kekka2FukAm", "Kekka3FukAm", "KekkaWakAm", "KekkaUmaAm",
};

Value cell(Database& db, std::string_view table, std::string_view column, std::int64_t race) {
    // The names are spliced into the SQL and so go through quoteIdentifier. The race number is
    // bound as a parameter.
    Statement st = db.prepare("SELECT " + quoteIdentifier(column) + " FROM " +
                              quoteIdentifier(table) + " WHERE bango = ?1");
    st.bind(1, race);
    // A missing row throws, so a test cannot mistake a missing race for a race with no result.
    if (!st.step()) throw std::runtime_error("no race " + std::to_string(race));
    return st.value(0);
}

std::int64_t number(Database& db, std::string_view table, std::string_view column, int race) {
    // std::get throws bad_variant_access if the cell holds another type, so number() and text()
    // also check the type that was stored.
    return std::get<std::int64_t>(cell(db, table, column, race));
}

std::string text(Database& db, std::string_view table, std::string_view column, int race) {
    return std::get<std::string>(cell(db, table, column, race));
}

bool hasNoResult(Database& db, std::string_view table, int race) {
    for (const char* column : kResultColumns) {
        if (!std::holds_alternative<std::monostate>(cell(db, table, column, race))) return false;
    }
    return true;
}

// Race cards of races 1 to 3 at 東京 on 98/10/03 and 京都 on 98/10/04 are in tran.mdb.
class ResultsImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<Den1Record> cards;
        for (int race = 1; race <= 3; ++race) {
            // Each race gets a card at both meetings, which the tests read back from D05981003 and
            // D08981004.
            cards.emplace_back("05", "98", "10", "03", race);
            // hondai is set on the first meeting only, so a later check can show that the results
            // import leaves it alone.
            cards.back().text("hondai", "レース" + std::to_string(race));
            cards.emplace_back("08", "98", "10", "04", race);
        }
        fixture::writeDen1File(folder / "JRA#DEN1.DAT", cards);
        // Imports the cards with default options and an empty predict function, only so that the
        // race tables exist before any results arrive.
        importRaceCards(OwnConnections(paths), {}, RacePredictFn{});
    }
    // tail is written after the records as raw bytes, which lets a test end the file partway
    // through a record.
    void results(const std::vector<Sei1Record>& records, std::string_view tail = {}) {
        fixture::writeSei1File(folder / "JRA#SEI1.DAT", records, tail);
    }

    TempFolder folder;
    AppPaths paths{folder.path()};
};

TEST_F(ResultsImportTest, TheFirstEntryOfEachListGoesIntoTheRaceRow) {
    {
        // A result typed in by hand before, and the going set to heavy: the import overwrites the
        // one and leaves the other.
        Database tran(paths.tranPath());
        // Race 2 starts with RyoOmo = 2 and a hand-typed result, so the test can tell an
        // overwritten column from a kept one.
        tran.exec(
            "UPDATE D05981003 SET RyoOmo = 2, Kekka1No = 9, KekkaWakNo = '1 - 1' "
            "WHERE bango = 2");
    }
    // Dead heats and further place payouts follow the first entries; they are not stored.
    const auto race = Sei1Record("05", "98", "10", "03", 2)
                          .win(1, 3, 450)
                          .win(2, 5, 380)
                          .place(1, 3, 150)
                          .place(2, 12, 320)
                          .place(3, 7, 210)
                          .place(4, 5, 190)
                          .bracket(1, 3, 5, 1230)
                          .bracket(2, 4, 5, 990)
                          .quinella(1, 3, 12, 4560)
                          .quinella(2, 5, 12, 3100);
    // Race 3 is there twice: the later record's results replace the earlier one's.
    results({race, Sei1Record("05", "98", "10", "03", 3).win(1, 1, 100),
             Sei1Record("05", "98", "10", "03", 3).win(1, 2, 200)});

    const auto result = importResults(OwnConnections(paths));

    EXPECT_EQ(result.recordCount, 3u);
    // Three records applied, counting race 3 twice.
    EXPECT_EQ(result.racesUpdated, 3u);
    // Race 2 held a hand-typed result and race 3 its first record's.
    EXPECT_EQ(result.report.file, "JRA#SEI1.DAT");
    EXPECT_EQ(result.report.read, 3u);
    EXPECT_EQ(result.report.stored, 3u);
    EXPECT_EQ(result.report.replaced, 2u);
    EXPECT_EQ(result.report.refused, 0u);
    EXPECT_EQ(result.storedMeetings, (std::vector<std::string>{"D05981003"}));
    EXPECT_TRUE(result.notStoredMeetings.empty());
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.currentRaceTable, "D05981003");
    // With no stop, the message names the one meeting stored, and there is neither a title nor an
    // icon.
    EXPECT_EQ(result.message, "東京 98/10/03 の成績データの取込が終了しました。");
    EXPECT_EQ(result.title, "");
    EXPECT_EQ(result.icon, Notifier::Icon::None);

    Database tran(paths.tranPath());
    EXPECT_EQ(number(tran, "D05981003", "Kekka1No", 2), 3);
    EXPECT_EQ(number(tran, "D05981003", "Kekka1TanAm", 2), 450);
    EXPECT_EQ(number(tran, "D05981003", "Kekka1FukAm", 2), 150);
    // Kekka2No is 12, from place(2, 12) and not from win(2, 5), so the second and third numbers
    // come from the place list. place(4, ...) is not stored.
    EXPECT_EQ(number(tran, "D05981003", "Kekka2No", 2), 12);
    EXPECT_EQ(number(tran, "D05981003", "Kekka2FukAm", 2), 320);
    EXPECT_EQ(number(tran, "D05981003", "Kekka3No", 2), 7);
    EXPECT_EQ(number(tran, "D05981003", "Kekka3FukAm", 2), 210);
    // Only the first bracket pair (3, 5) and the first quinella pair (3, 12) are stored, written
    // as "a - b".
    EXPECT_EQ(text(tran, "D05981003", "KekkaWakNo", 2), "3 - 5");
    EXPECT_EQ(number(tran, "D05981003", "KekkaWakAm", 2), 1230);
    EXPECT_EQ(text(tran, "D05981003", "KekkaUmaNo", 2), "3 - 12");
    EXPECT_EQ(number(tran, "D05981003", "KekkaUmaAm", 2), 4560);

    EXPECT_EQ(number(tran, "D05981003", "RyoOmo", 2), 2);
    // Compares the first 10 bytes, which is the UTF-8 length of "レース2" (three 3-byte characters
    // and one digit).
    EXPECT_EQ(text(tran, "D05981003", "hondai", 2).substr(0, 10), "レース2");
    // Race 1 had no record and keeps NULL in every result column.
    EXPECT_TRUE(hasNoResult(tran, "D05981003", 1));
    // 200 comes from the later race-3 record, which replaced the earlier 100.
    EXPECT_EQ(number(tran, "D05981003", "Kekka1TanAm", 3), 200);
}

TEST_F(ResultsImportTest, PairsAreStoredWithoutLeadingZerosAndBlanksStoreZero) {
    // Each case gives the raw bracket and quinella fields and the text expected in KekkaWakNo and
    // KekkaUmaNo. "03" loses its zero, and blank fields store a single space.
    const struct {
        const char* label;
        const char* bracket;   // the two bracket digits as the record holds them
        const char* quinella;  // the two horse numbers as the record holds them
        const char* wakNo;
        const char* umaNo;
    } cases[] = {
        {"one-digit horses", "35", "0312", "3 - 5", "3 - 12"},
        {"two-digit horses", "88", "1018", "8 - 8", "10 - 18"},
        {"no such bets", "  ", "    ", " ", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string_view bracket = c.bracket;
        const std::string_view quinella = c.quinella;
        // Each case rewrites the file and imports again into race 1 of D08981004, so each case
        // overwrites the one before.
        results({Sei1Record("08", "98", "10", "04", 1)
                     .text("bracketFirst1", bracket.substr(0, 1))
                     .text("bracketSecond1", bracket.substr(1, 1))
                     .text("quinellaFirst1", quinella.substr(0, 2))
                     .text("quinellaSecond1", quinella.substr(2, 2))});
        importResults(OwnConnections(paths));
        Database tran(paths.tranPath());
        EXPECT_EQ(text(tran, "D08981004", "KekkaWakNo", 1), c.wakNo);
        EXPECT_EQ(text(tran, "D08981004", "KekkaUmaNo", 1), c.umaNo);
    }
}

// A record carrying only its meeting and race, with every result field left blank.
TEST_F(ResultsImportTest, BlankNumbersAndPayoutsStoreZero) {
    results({Sei1Record("08", "98", "10", "04", 3)});
    importResults(OwnConnections(paths));
    Database tran(paths.tranPath());
    for (const char* column : kResultColumns) {
        const Value v = cell(tran, "D08981004", column, 3);
        // A No column may hold the single-space text that blank pairs store. Any other value, and
        // every payout, must be the integer 0.
        if (std::string_view(column).ends_with("No") && std::holds_alternative<std::string>(v)) {
            EXPECT_EQ(std::get<std::string>(v), " ") << column;
        } else {
            EXPECT_EQ(std::get<std::int64_t>(v), 0) << column;
        }
    }
}

TEST_F(ResultsImportTest, AMeetingWithoutRaceCardStopsTheImportKeepingWhatCameBefore) {
    // The meeting of the third record has no race card. The import stops there: earlier records
    // stay stored, and later ones are refused.
    results({Sei1Record("05", "98", "10", "03", 1).win(1, 4, 300),
             Sei1Record("08", "98", "10", "04", 2).win(1, 6, 520),
             Sei1Record("06", "98", "10", "03", 1).win(1, 1, 110),
             Sei1Record("05", "98", "10", "03", 3).win(1, 2, 240)});
    std::vector<int> seen;
    // Progress is reported as each record is reached, as a share of the four: 0/4, 1/4, 2/4 and
    // 3/4 give 0, 25, 50 and 75, with no 100 after the stop.
    const auto result = importResults(OwnConnections(paths), [&](int p) { seen.push_back(p); });

    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.racesUpdated, 2u);
    // The table at which the import stopped.
    EXPECT_EQ(result.currentRaceTable, "D06981003");
    // 東京 got race 1 before the stop, not race 3 after it.
    EXPECT_EQ(result.storedMeetings, (std::vector<std::string>{"D05981003", "D08981004"}));
    EXPECT_EQ(result.notStoredMeetings, (std::vector<std::string>{"D06981003"}));
    // 東京 is marked （一部） because its race 3 came after the stop.
    EXPECT_EQ(result.message,
              "中山 98/10/03 の出馬表データが存在しません。\n\n"
              "成績データは出馬表データを取り込んでいないと反映できません。\n\n"
              "成績を取り込んだ開催: 東京 98/10/03（一部）、京都 98/10/04\n"
              "成績を取り込んでいない開催: 中山 98/10/03");
    EXPECT_EQ(result.report.read, 4u);
    EXPECT_EQ(result.report.stored, 2u);
    // Refused: the record with no card and the 東京 race-3 record after it.
    EXPECT_EQ(result.report.refused, 2u);
    EXPECT_EQ(result.title, "置き換えの確認");
    EXPECT_EQ(seen, (std::vector<int>{0, 25, 50, 75}));

    Database tran(paths.tranPath());
    EXPECT_EQ(number(tran, "D05981003", "Kekka1TanAm", 1), 300);
    EXPECT_EQ(number(tran, "D08981004", "Kekka1TanAm", 2), 520);
    EXPECT_TRUE(hasNoResult(tran, "D05981003", 3));
    // The import does not create a table for a meeting that has no race card.
    EXPECT_FALSE(tran.hasTable("D06981003"));
}

TEST_F(ResultsImportTest, AStopAtTheFirstMeetingListsNoMeetingAsTakenIn) {
    // Stopping at the first record stores nothing. The not-stored list then holds both meetings in
    // file order, including the one that does have cards.
    results({Sei1Record("06", "98", "10", "03", 1), Sei1Record("05", "98", "10", "03", 1)});
    const auto result = importResults(OwnConnections(paths));
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.storedMeetings.empty());
    EXPECT_EQ(result.notStoredMeetings, (std::vector<std::string>{"D06981003", "D05981003"}));
    EXPECT_TRUE(result.message.ends_with(
        "\n\n成績を取り込んだ開催: なし\n成績を取り込んでいない開催: 中山 98/10/03、東京 98/10/03"))
        << result.message;
    EXPECT_EQ(result.report.stored, 0u);
    EXPECT_EQ(result.report.refused, 2u);
}

TEST_F(ResultsImportTest, ARaceMissingFromItsMeetingIsSkippedSilently) {
    // D05981003 holds only races 1 to 3, so race 9 is refused without stopping, and its meeting is
    // listed as not stored.
    results({Sei1Record("05", "98", "10", "03", 9).win(1, 4, 300),
             Sei1Record("08", "98", "10", "04", 1).win(1, 6, 520)});
    const auto result = importResults(OwnConnections(paths));

    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.recordCount, 2u);
    EXPECT_EQ(result.racesUpdated, 1u);
    EXPECT_EQ(result.message, "京都 98/10/04 の成績データの取込が終了しました。");
    // Silent in the message, but the figures tell.
    EXPECT_EQ(result.report.stored, 1u);
    EXPECT_EQ(result.report.refused, 1u);
    EXPECT_EQ(result.storedMeetings, (std::vector<std::string>{"D08981004"}));
    EXPECT_EQ(result.notStoredMeetings, (std::vector<std::string>{"D05981003"}));
    Database tran(paths.tranPath());
    Statement count = tran.prepare("SELECT count(*) FROM D05981003");
    count.step();
    // Still 3 rows: the skipped race was not inserted.
    EXPECT_EQ(count.int64(0), 3);
    EXPECT_EQ(number(tran, "D08981004", "Kekka1TanAm", 1), 520);
}

TEST_F(ResultsImportTest, WithoutRecordsOnlyTheCompletionTextIsShown) {
    // The first pass runs with no file at all and the second with an empty one. Both give the
    // generic completion text, which names no meeting.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "empty file" : "no file");
        if (present) results({});
        const auto result = importResults(OwnConnections(paths));
        EXPECT_EQ(result.message, "成績データの取込が終了しました。");
        EXPECT_EQ(result.title, "");
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.currentRaceTable, "");
    }
}

TEST_F(ResultsImportTest, ARecordNamingNoMeetingIsRefusedBeforeAnythingIsWritten) {
    const struct {
        const char* field;
        const char* value;
        const char* named;  // what the message names
    } cases[] = {
        {"month", "1;", "場・年・月・日の欄が数字２桁ではない"},
        {"month", "13", "月「13」"},
        {"month", "00", "月「00」"},
        {"day", "99", "日「99」"},
        {"day", "00", "日「00」"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        // Record 1 is valid, yet the failure in record 2 must leave it unstored, because the whole
        // file is checked before anything is written.
        results({Sei1Record("05", "98", "10", "03", 1).win(1, 4, 300),
                 Sei1Record("05", "98", "10", "03", 2).text(c.field, c.value)});
        try {
            importResults(OwnConnections(paths));
            ADD_FAILURE() << "no error";
        } catch (const ImportError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("JRA#SEI1.DAT の 2 件目"), std::string::npos) << message;
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find("データは取り込む前のままです。"), std::string::npos) << message;
        }
        Database tran(paths.tranPath());
        EXPECT_TRUE(hasNoResult(tran, "D05981003", 1));
    }
}

// A race number no meeting holds is a race the race table lacks: the record is skipped and named,
// and the rest of the file goes in.
TEST_F(ResultsImportTest, ARecordOfARaceNoMeetingHoldsIsSkippedAndNamed) {
    // Race numbers 13, 00 and " 2" fall outside 01 to 12. Those records are refused, and races 1
    // and 3 are still stored.
    results({Sei1Record("05", "98", "10", "03", 1).win(1, 4, 300),
             Sei1Record("05", "98", "10", "03", 2).text("bango", "13").win(1, 6, 700),
             Sei1Record("05", "98", "10", "03", 2).text("bango", "00").win(1, 6, 700),
             Sei1Record("05", "98", "10", "03", 2).text("bango", " 2").win(1, 6, 700),
             Sei1Record("05", "98", "10", "03", 3).win(1, 2, 200)});

    const auto result = importResults(OwnConnections(paths));

    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.message, "東京 98/10/03 の成績データの取込が終了しました。");
    EXPECT_EQ(result.report.read, 5u);
    EXPECT_EQ(result.report.stored, 2u);
    EXPECT_EQ(result.report.refused, 3u);
    // All three refused records are named in one note, in file order.
    EXPECT_EQ(result.report.notes,
              (std::vector<std::string>{
                  "JRA#SEI1.DAT の 2 件目（レース番号「13」）、3 件目（レース番号「00」）、4 "
                  "件目（レース番号「 2」）の成績は、01～12 のレース番号ではないため取り込んで"
                  "いません。"}));
    Database tran(paths.tranPath());
    EXPECT_EQ(number(tran, "D05981003", "Kekka1No", 1), 4);
    EXPECT_TRUE(hasNoResult(tran, "D05981003", 2));
    EXPECT_EQ(number(tran, "D05981003", "Kekka1No", 3), 2);
}

TEST_F(ResultsImportTest, AFileCutShortIsRefusedBeforeAnythingIsWritten) {
    const Sei1Record race("05", "98", "10", "03", 1);
    // The tail is the first 600 bytes of a whole record, which leaves the file 600 bytes past its
    // last complete record.
    results({Sei1Record(race).win(1, 4, 300)}, std::string_view(race.bytes()).substr(0, 600));
    try {
        importResults(OwnConnections(paths));
        ADD_FAILURE() << "no error";
    } catch (const ImportError& e) {
        // The message gives the record length (1323), the number of whole records (1) and the
        // leftover bytes (600).
        EXPECT_EQ(std::string(e.what()),
                  "JRA#SEI1.DAT は最後のレコードが途中で切れています（1323 バイトのレコード 1 "
                  "件の後に 600 バイト）。ダウンロードが途中で終わった可能性があります。"
                  "成績データは取り込む前のままです。");
    }
    Database tran(paths.tranPath());
    EXPECT_TRUE(hasNoResult(tran, "D05981003", 1));
}

TEST(MeetingName, ReadsARaceTableNameAsTheUserDoes) {
    EXPECT_EQ(meetingName("D05981003"), "東京 98/10/03");
    EXPECT_EQ(meetingName("D08981004"), "京都 98/10/04");
    // A name not of the race-table form comes back unchanged.
    EXPECT_EQ(meetingName("other"), "other");
}

}  // namespace
