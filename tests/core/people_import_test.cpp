/*
 * Tests the jockey and trainer master imports, which read a fixed-length record file and replace
 * one table in mast.mdb. Most tests run once for each of the two Kind descriptors, each of which
 * holds the layout, table, key and name fields, the import function and the expected messages.
 * Every test gets its own temporary folder through PeopleImportTest. A test writes records with
 * the people fixture, runs the import through OwnConnections and reads mast.mdb back on a separate
 * connection. The checks cover the layouts, the table schema, the short-name rule, which field
 * feeds which column, the rate arithmetic, progress and compaction, and the refusals that must
 * leave the master as it was.
 */
#include "core/import/people_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/records/cp932.hpp"
#include "core/records/layouts.hpp"
#include "core/records/people_layout.hpp"
#include "own_connections.hpp"
#include "people_fixture.hpp"
#include "temp_folder.hpp"

using namespace zelvanor;
using fixture::PeopleRecord;

namespace {

// What the tests need to know of each of the two imports.
struct Kind {
    // Also becomes the name suffix of each parameterised test, through the instantiation's name
    // generator.
    const char* label;
    // The only member isJockey looks at: the two kinds differ by layout pointer.
    const RecordLayout* layout;
    std::string_view table;
    std::string_view codeField;
    std::string_view nameField;
    // Each call gets WorkConnections, a progress callback and a compaction choice, and returns the
    // counts, message and report that the tests check.
    PeopleImportResult (*importFn)(WorkConnections&, const ProgressFn&, MastCompaction);
    // Builds the table's column list; PeopleRates takes its rate columns from the Double entries.
    std::vector<ColumnDef> (*columns)();
    // Must equal ImportError::what() exactly when the data file is absent.
    const char* missingMessage;
    const char* doneMessage;
    // Spliced into the "unchanged" refusal text and the stored-meetings note, so both kinds share
    // one message template.
    const char* dataName;

    PeopleImportResult import(const AppPaths& paths, const ProgressFn& progress,
                              MastCompaction compaction = MastCompaction::AfterImport) const {
        // The OwnConnections temporary lives until the end of this full expression, so the
        // connections are opened for this one call and closed before the result reaches the test,
        // which then reads mast.mdb on its own connection.
        return importFn(OwnConnections(paths), progress, compaction);
    }
};

// Code and name fields are the column names the checks query, so they must match the table's
// spelling, including case.
const Kind kJockey{"Jockey",
                   &kKisiLayout,
                   kJockeyTable,
                   "KISCODE",
                   "KISKANJI",
                   importJockeys,
                   jockeyTableColumns,
                   "JRA#KISI.DAT がありません.",
                   "JRA#KISI.DAT のデータコンバートが終了しました。",
                   "騎手データ"};
const Kind kTrainer{"Trainer",
                    &kChokLayout,
                    kTrainerTable,
                    "chocode",
                    "CHOKANJI",
                    importTrainers,
                    trainerTableColumns,
                    "JRA#CHOK.DAT がありません.",
                    "JRA#CHOK.DAT のデータコンバートが終了しました。",
                    "調教師データ"};

// Jockey-only checks (the KISKANA field, SHOZOKU, KISKANJI2) depend on this.
bool isJockey(const Kind& kind) {
    return kind.layout == &kKisiLayout;
}

class PeopleImportTest : public ::testing::Test {
  protected:
    // Only the code and name fields are filled; every other field keeps whatever PeopleRecord
    // starts with, so the counts read 0 and every rate is 0 unless a test sets them.
    PeopleRecord person(const Kind& kind, const std::string& code) {
        PeopleRecord r(*kind.layout);
        r.text(kind.codeField, code);
        // The name is padded with full-width blanks, so it fills the field without any half-width
        // padding.
        r.text(kind.nameField, "試験　　　　　　騎乗　　　　　　");
        return r;
    }
    // The data file is looked for in the same folder that AppPaths is built on.
    std::filesystem::path file(const Kind& kind) const {
        return dir.path() / std::string(kind.layout->fileName);
    }
    void write(const Kind& kind, const std::vector<PeopleRecord>& records,
               std::string_view tail = {}) {
        // The tail is raw bytes appended after the whole records, which is how a cut-off download
        // is simulated.
        fixture::writeRecordFile(file(kind), records, tail);
    }
    // Seeds the master with one record per code; the result is not checked, so tests use this only
    // to set up the state they start from.
    void importCodes(const Kind& kind, const std::vector<std::string>& codes) {
        std::vector<PeopleRecord> records;
        for (const auto& c : codes) records.push_back(person(kind, c));
        write(kind, records);
        kind.import(paths, {});
    }
    // The codes in the table, sorted.
    std::vector<std::string> codes(const Kind& kind) {
        // A separate connection from the import's, opened after the import's connections have
        // closed, so it sees only what was committed.
        Database mast(paths.mastPath());
        // Quoted because the identifiers come from Kind fields and the table names are not plain
        // ASCII.
        const std::string code = quoteIdentifier(kind.codeField);
        auto st = mast.prepare("SELECT " + code + " FROM " + quoteIdentifier(kind.table) +
                               " ORDER BY " + code);
        std::vector<std::string> out;
        while (st.step()) out.push_back(st.text(0));
        return out;
    }
    // Returns the raw Value, so a test can tell text from double from null.
    Value cell(const Kind& kind, const std::string& code, std::string_view column) {
        Database mast(paths.mastPath());
        auto st = mast.prepare("SELECT " + quoteIdentifier(column) + " FROM " +
                               quoteIdentifier(kind.table) + " WHERE " +
                               quoteIdentifier(kind.codeField) + " = ?1");
        st.bind(1, code);
        // A missing row throws rather than returning null, so an absent record fails the test and
        // cannot pass as an empty cell.
        if (!st.step()) throw std::runtime_error("no row " + code);
        return st.value(0);
    }

    // Declared before paths on purpose: members are built in declaration order, so the folder
    // exists before AppPaths is built on its path.
    TempFolder dir;
    AppPaths paths{dir.path()};
};

// Parameterised over Kind; each TEST_P below runs once for jockeys and once for trainers.
class EachPeopleFile : public PeopleImportTest, public ::testing::WithParamInterface<Kind> {};

INSTANTIATE_TEST_SUITE_P(People, EachPeopleFile, ::testing::Values(kJockey, kTrainer),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- layouts ----

TEST(PeopleLayout, WholeFieldsTileTheRecordAndPartsLieInTheirGroups) {
    // Each layout must be tiled by its whole fields in order, with no gap and no overlap.
    for (const RecordLayout* layout : {&kKisiLayout, &kChokLayout}) {
        SCOPED_TRACE(layout->fileName);
        std::size_t at = 0;
        for (const FieldSpec& f : layout->fields) {
            // Parts of a group (names with a dot) overlap their group's bytes, so only whole
            // fields take part in the tiling.
            if (!isWholeField(f)) continue;
            EXPECT_EQ(f.offset, at) << f.name;
            at = f.offset + f.length;
        }
        // The whole fields stop two bytes short of the record length; those last two bytes belong
        // to no whole field.
        EXPECT_EQ(at + 2, layout->recordLength);
    }
    // Spot checks that a part sits where it should inside its group, for example KACHIKU2.hondai
    // at byte 253 for 20 bytes.
    const struct {
        const RecordLayout* layout;
        const char* name;
        std::size_t offset;
        std::size_t length;
    } cases[] = {
        {&kKisiLayout, "RUIKEI.8", 453, 4},         {&kKisiLayout, "HSAP.4", 538, 3},
        {&kKisiLayout, "HTOK.3", 607, 3},           {&kKisiLayout, "ZKOK.8", 1060, 3},
        {&kKisiLayout, "KACHIKU2.hondai", 253, 20}, {&kKisiLayout, "KACHIKU3.grade", 374, 1},
        {&kChokLayout, "KACHIKU1.basho", 70, 2},    {&kChokLayout, "KACHIKU2.bamei", 163, 36},
        {&kChokLayout, "ZHAK.1", 605, 3},           {&kChokLayout, "ZKOK.8", 806, 3},
    };
    for (const auto& c : cases) {
        // field() looks the part up by its dotted name.
        const FieldSpec& f = c.layout->field(c.name);
        EXPECT_EQ(f.offset, c.offset) << c.name;
        EXPECT_EQ(f.length, c.length) << c.name;
    }
}

// ---- tables ----

TEST(PeopleTables, ColumnsAndIndexes) {
    // Text columns in table order; the rate columns are appended after them, so the position of a
    // column also fixes its expected type.
    std::vector<std::string> jockey = {
        "KISCODE",  "delflg",   "DELDATE",  "KISKANJI", "KISKANJI2", "KISKANA",  "seinen",
        "HATSUMEN", "HATSUSHO", "HATSUKI",  "TOUZAI",   "SHOZOKU",   "SHIKAKU",  "minarai",
        "KACHIKU1", "KACHIKU2", "KACHIKU3", "HHONSHOU", "HFUKASHO",  "SHONSHOU", "SFUKASHO",
        "HONNEN",   "RUIKEI",   "H1600",    "H2200",    "H2201",     "HSAP",     "HHAK",
        "HFUK",     "HNIG",     "HTOK",     "HNAK",     "HCHU",      "HKYO",     "HHAN",
        "HKOK",     "mkdate",   "ZENNEN",   "Z1600",    "Z2200",     "Z2201",    "ZSAP",
        "ZHAK",     "ZFUK",     "ZNIG",     "ZTOK",     "ZNAK",      "ZCHU",     "ZKYO",
        "ZHAN",     "ZKOK"};
    // The count of text columns (51 for jockeys) marks where the Double columns begin.
    const std::size_t jockeyTexts = jockey.size();
    // 19 jockey rate columns: overall, turf and dirt totals, six distance bands, and K01 to K10.
    for (const char* r :
         {"KSougouRen", "KShibaSougouRen", "KDertSougouRen", "KShiba1600Ren", "KShiba2200Ren",
          "KShiba2201Ren", "KDert1600Ren", "KDert2200Ren", "KDert2201Ren", "K01Ren", "K02Ren",
          "K03Ren", "K04Ren", "K05Ren", "K06Ren", "K07Ren", "K08Ren", "K09Ren", "K10Ren"}) {
        jockey.push_back(r);
    }
    std::vector<std::string> trainer = {
        "chocode",  "delflg",   "DELDATE",  "CHOKANJI", "CHOKANA",  "seinen",   "HATSUMEN",
        "TOUZAI",   "KACHIKU1", "KACHIKU2", "KACHIKU3", "HHONSHOU", "HFUKASHO", "SHONSHOU",
        "SFUKASHO", "HONNEN",   "RUIKEI",   "HSAP",     "HHAK",     "HFUK",     "HNIG",
        "HTOK",     "HNAK",     "HCHU",     "HKYO",     "HHAN",     "HKOK",     "mkdate",
        "ZENNEN",   "ZSAP",     "ZHAK",     "ZFUK",     "ZNIG",     "ZTOK",     "ZNAK",
        "ZCHU",     "ZKYO",     "ZHAN",     "ZKOK"};
    const std::size_t trainerTexts = trainer.size();
    trainer.push_back("CSougouRen");
    // For i from 1 to 9 this gives C01Ren to C09Ren, and for i = 10 it gives C10Ren, so there are
    // 11 trainer rate columns with CSougouRen.
    for (int i = 1; i <= 10; ++i)
        trainer.push_back((i < 10 ? "C0" : "C") + std::to_string(i) + "Ren");

    TempFolder dir;
    // Both tables are made in a fresh file with no import run, so this checks only the create
    // functions.
    Database mast(dir / "mast.mdb");
    createJockeyTable(mast);
    createTrainerTable(mast);

    const struct {
        std::string_view table;
        const std::vector<std::string>& names;
        std::size_t texts;
    } tables[] = {{kJockeyTable, jockey, jockeyTexts}, {kTrainerTable, trainer, trainerTexts}};
    // A column-count mismatch stops that table's checks (ASSERT), because the index-based
    // comparison below would otherwise run past one of the vectors.
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const auto& cols = mast.columns(t.table);
        ASSERT_EQ(cols.size(), t.names.size());
        for (std::size_t i = 0; i < cols.size(); ++i) {
            EXPECT_EQ(cols[i].name, t.names[i]);
            if (i < t.texts) {
                EXPECT_EQ(cols[i].type, ColumnType::Text) << cols[i].name;
                // Every text column is 255 wide except KISKANJI2, which is 16, the width of the
                // short name.
                EXPECT_EQ(cols[i].size, cols[i].name == "KISKANJI2" ? 16 : 255) << cols[i].name;
            } else {
                // Rates are kept unrounded, in double precision.
                EXPECT_EQ(cols[i].type, ColumnType::Double) << cols[i].name;
            }
        }
    }

    // indexColumn returns the column an index on that column covers; three indexes on the jockey
    // table and one on the trainer table are expected.
    EXPECT_EQ(mast.indexColumn(kJockeyTable, "KISCODE"), "KISCODE");
    EXPECT_EQ(mast.indexColumn(kJockeyTable, "KISKANJI2"), "KISKANJI2");
    EXPECT_EQ(mast.indexColumn(kJockeyTable, "KISKANA"), "KISKANA");
    EXPECT_EQ(mast.indexColumn(kTrainerTable, "chocode"), "chocode");

    // Codes are unique; short names and kana may repeat.
    auto add = [&](const char* code) {
        // The short name and kana are the same for every row, so only the code can make an insert
        // fail.
        mast.prepare(
                "INSERT INTO \"騎手マスタ\" (KISCODE, KISKANJI2, KISKANA) "
                "VALUES (?1, '同名', 'ﾄﾞｳﾒｲ')")
            .bind(1, code)
            .run();
    };
    add("0001");
    EXPECT_NO_THROW(add("0002"));
    // A second row with code 0001 must be refused by the unique code index.
    EXPECT_THROW(add("0001"), StoreError);
}

// ---- fields and rates ----

// Text padded with half-width blanks to 8 characters: one half of a decoded name.
std::string fit(const std::string& s) {
    // Pads to eight characters counted by charCount, not by bytes: fit("ＩＪ") adds six half-width
    // blanks. Text already eight characters or longer is left as it is.
    return s + std::string(8 - std::min<std::size_t>(8, charCount(s)), ' ');
}

// Each name is the 16 characters the decoder gives for the 32-byte field: a family half
// (characters 1 to 8) and a given half (9 to 16).
TEST(JockeyShortName, FamilyNameRule) {
    const struct {
        std::string name;  // as decoded from the 32-byte field
        std::string shortName;
    } cases[] = {
        // Full-width padding is no blank to strip: the family part is 8 characters.
        {fit("武　　　　　　　") + fit("豊　　　　　　　"), "武　　　　　　　"},
        // Half-width padding: characters 1-8 are 武 and 7 blanks, 9-16 are 7 blanks and 豊.
        {"武" + std::string(14, ' ') + "豊" + std::string(14, ' '), "武　豊"},
        {fit("ＡＢＣＤＥＦＧＨ") + fit("ＩＪ"), "ＡＢＣＤＥＦＧＨ"},
        {fit(" 横山") + fit("  典弘"), "横山　典弘"},
        {fit("ＡＢＣＤＥＦ") + fit("ＧＨＩＪ"), "ＡＢＣＤＥＦ　Ｇ"},
        // Full-width blanks at either end stay; a half-width blank inside stays.
        {fit("　岡部　") + fit("幸雄"), "　岡部　　幸雄"},
        {fit("ミ ルコ") + fit("デム"), "ミ ルコ　デム"},
        // A blank name still gives a short name the index accepts.
        {std::string(32, ' '), "　"},
    };
    // The decoded name is printed on failure, since the cases differ mainly in their blanks.
    for (const auto& c : cases) EXPECT_EQ(jockeyShortName(c.name), c.shortName) << c.name;
}

// Puts a distinct value in every whole field, imports one record and checks that each column holds
// its own field's text.
TEST_P(EachPeopleFile, EveryColumnHoldsTheTextOfItsField) {
    const Kind& kind = GetParam();
    const RecordLayout& layout = *kind.layout;
    PeopleRecord r(layout);
    // A different run of characters in every field, so a column fed from the wrong field shows.
    const std::string_view alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::size_t j = 0;
    for (const FieldSpec& f : layout.fields) {
        if (!isWholeField(f)) continue;
        std::string text;
        // Field number j starts its text at alphabet position j, so the first whole field of
        // length 4 gets "0123", the next "1234" and so on, and neighbouring columns never hold the
        // same text.
        for (std::size_t i = 0; i < f.length; ++i) text += alphabet[(j + i) % alphabet.size()];
        r.text(f.name, text);
        ++j;
    }
    // 18 bytes: two for each kanji and 14 half-width blanks, which leaves 14 bytes of the 32-byte
    // name field to be padded.
    const std::string name = "武" + std::string(14, ' ') + "豊";  // half-width padding
    r.text(kind.nameField, name);
    r.text(isJockey(kind) ? "KISKANA" : "CHOKANA", "ﾀｹ ﾕﾀｶ");
    r.text("KACHIKU1.basho", "05").text("KACHIKU1.year", "98").text("KACHIKU1.kaiji", "4");
    r.text("KACHIKU1.hiji", "8")
        .text("KACHIKU1.bango", "11")
        .text("KACHIKU1.hondai", "天皇賞（秋）");
    r.text("KACHIKU1.bamei", "サンプルホース").text("KACHIKU1.grade", "A");
    // Set after the loop, so this overrides the rotated text that KACHIKU2 got above.
    r.text("KACHIKU2", "");                     // an empty win is stored as its blanks
    if (isJockey(kind)) r.text("SHOZOKU", "");  // a freelance jockey
    write(kind, {r});

    const auto result = kind.import(paths, {});
    EXPECT_EQ(result.recordCount, 1u);
    EXPECT_EQ(result.message, kind.doneMessage);

    // The code is read back from the record's bytes, so it is the rotated text that was written
    // into the code field.
    const std::string code = decodeField(r.bytes(), layout.field(kind.codeField));
    for (const FieldSpec& f : layout.fields) {
        if (!isWholeField(f)) continue;
        // A group's column is its parts decoded and joined; a plain field's is the field.
        std::string expected;
        bool grouped = false;
        // A group column is the concatenation of its parts in layout order. The dot after the name
        // makes sure only parts of this group match.
        for (const FieldSpec& p : layout.fields) {
            // Without the dot, one field name that begins another field's name would take in that
            // field's parts.
            if (p.name.starts_with(std::string(f.name) + ".")) {
                expected += decodeField(r.bytes(), p);
                grouped = true;
            }
        }
        // A field with no parts is decoded on its own.
        if (!grouped) expected = decodeField(r.bytes(), f);
        EXPECT_EQ(cell(kind, code, f.name), Value(expected)) << f.name;
    }
    // The 18 bytes written plus 14 blanks fill the 32-byte field: the stored name keeps its
    // padding.
    EXPECT_EQ(cell(kind, code, kind.nameField), Value(name + std::string(14, ' ')));
    // The parts' bytes: 2+2+1+1+2, then the 12-byte race name padded with 8 blanks to its 20-byte
    // part, then the 14-byte horse name padded with 22 blanks to 36, then the 1-byte grade, 65
    // bytes in all.
    EXPECT_EQ(cell(kind, code, "KACHIKU1"), Value("05984811天皇賞（秋）" + std::string(8, ' ') +
                                                  "サンプルホース" + std::string(22, ' ') + "A"));
    // An empty group is stored as 65 blanks, not as an empty string or null.
    EXPECT_EQ(cell(kind, code, "KACHIKU2"), Value(std::string(65, ' ')));
    if (isJockey(kind)) {
        // An empty SHOZOKU is stored as its four blanks.
        EXPECT_EQ(cell(kind, code, "SHOZOKU"), Value(std::string("    ")));
        // The short name of the half-width-padded name, worked through by the second
        // JockeyShortName case.
        EXPECT_EQ(cell(kind, code, "KISKANJI2"), Value(std::string("武　豊")));
    }
}

// One record: counts sets groups of count fields, rawCounts writes exact text into single count
// fields, and rates lists the nonzero expected rates.
struct RateCase {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::int64_t>>> counts;
    std::vector<std::pair<std::string, std::string>> rawCounts;  // count field → its text
    std::map<std::string, double> rates;                         // every other rate is 0
};

class PeopleRates : public PeopleImportTest {
  protected:
    // Builds one record per case, imports them all at once, then checks every rate column of every
    // record.
    void check(const Kind& kind, const std::vector<RateCase>& cases) {
        std::vector<std::string> rateColumns;
        for (const ColumnDef& c : kind.columns()) {
            if (c.type == ColumnType::Double) rateColumns.push_back(c.name);
        }
        std::vector<PeopleRecord> records;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // Case i gets code 1000 + i, which is how its row is found again after the import.
            PeopleRecord r = person(kind, std::to_string(1000 + i));
            for (const auto& [group, values] : cases[i].counts) r.counts(group, values);
            for (const auto& [field, text] : cases[i].rawCounts) r.text(field, text);
            records.push_back(r);
            for (const auto& [column, rate] : cases[i].rates) {
                // Each expected rate must be a Double column of the table, so a misspelled rate
                // name stops the test.
                ASSERT_NE(std::find(rateColumns.begin(), rateColumns.end(), column),
                          rateColumns.end())
                    << column;
            }
        }
        write(kind, records);
        // A single import for all cases, so the cases also prove that the rates of one record do
        // not depend on the others.
        kind.import(paths, {});
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            for (const auto& column : rateColumns) {
                const auto it = cases[i].rates.find(column);
                // Columns a case leaves out are expected to be exactly 0.0, including records with
                // no runs at all.
                const double expected = it == cases[i].rates.end() ? 0.0 : it->second;
                const Value got = cell(kind, std::to_string(1000 + i), column);
                // Checked before std::get, so a null or text cell fails with the column name
                // instead of throwing.
                ASSERT_TRUE(std::holds_alternative<double>(got)) << column;
                EXPECT_DOUBLE_EQ(std::get<double>(got), expected) << column;
            }
        }
    }
};

// Rates are (first + second) / all runs × 100. For example, 東京 2-1-0-7 gives 3 / 10 = 30, and HNAK
// read as 1, 0, 0, 3 gives 1 / 4 = 25.
TEST_F(PeopleRates, Jockey) {
    // Worked trace of the third case. Turf 1600 is 1-0-1-2, so 1/4 = 25; turf 2201 is 0-1-0-0, so
    // 1/1 = 100; turf 2200 is 2-0-0-2, so 2/4 = 50; all turf is 4/9. Dirt 1600 is 0-1-0-1, so 50;
    // dirt 2200 is 1-0-0-3, so 25; all dirt is 2/6. Overall is 6/15 = 40. In the fifth case 函館
    // 0-0-1-0 gives 0, and 小倉 0-2-0-1 gives 2/3.
    check(kJockey,
          {
              {"jump runs only, and career counts: no rate",
               {{"HFUK", {0, 0, 0, 0, 3, 1, 0, 2}},
                {"ZFUK", {0, 0, 0, 0, 2, 0, 0, 1}},
                {"HONNEN", {0, 0, 0, 0, 3, 1, 0, 2}},
                {"ZENNEN", {0, 0, 0, 0, 2, 0, 0, 1}},
                {"RUIKEI", {50, 40, 30, 200, 3, 1, 0, 2}}},
               {},
               {}},
              {"dirt only: the overall rate is the dirt rate",
               {{"H1600", {0, 0, 0, 0, 1, 1, 0, 2}}, {"Z2200", {0, 0, 0, 0, 0, 1, 0, 3}}},
               {},
               {{"KSougouRen", 37.5},
                {"KDertSougouRen", 37.5},
                {"KDert1600Ren", 50},
                {"KDert2200Ren", 25}}},
              {"turf and dirt over both years and all bands",
               {{"H1600", {1, 0, 1, 2, 0, 1, 0, 1}},
                {"H2201", {0, 1, 0, 0}},
                {"Z2200", {2, 0, 0, 2, 1, 0, 0, 3}}},
               {},
               {{"KSougouRen", 40},
                {"KShibaSougouRen", 400.0 / 9},
                {"KDertSougouRen", 100.0 / 3},
                {"KShiba1600Ren", 25},
                {"KShiba2200Ren", 50},
                {"KShiba2201Ren", 100},
                {"KDert1600Ren", 50},
                {"KDert2200Ren", 25}}},
              {"東京 2-1-0-7 this year: 30, its jump counts ignored",
               {{"HTOK", {2, 1, 0, 7, 4, 4, 0, 0}}},
               {},
               {{"K05Ren", 30}}},
              {"札幌 and 函館 hold four counts; 小倉 is the tenth course",
               {{"HSAP", {1, 0, 0, 3}}, {"ZHAK", {0, 0, 1, 0}}, {"ZKOK", {0, 2, 0, 1}}},
               {},
               {{"K01Ren", 25}, {"K10Ren", 200.0 / 3}}},
              {"blank and non-digit counts read 0",
               {},
               {{"HNAK.1", "001"}, {"HNAK.2", "x02"}, {"HNAK.3", "   "}, {"HNAK.4", "003"}},
               {{"K06Ren", 25}}},
          });
}

TEST_F(PeopleRates, Trainer) {
    // First case: 東京 1-1-0-8 gives 2/10 = 20. Third case: wins and seconds 1+0+1+1 = 3 out of
    // 2+2+1+3 = 8 runs, so the overall rate is 37.5. C01 is 1/2 = 50, C10 is (1+1)/(1+3) = 50, and
    // 函館 0/2 gives 0.
    check(kTrainer, {
                        {"東京 1-1-0-8 only: overall and 東京 20; jump and year totals ignored",
                         {{"HTOK", {1, 1, 0, 8, 3, 3, 3, 3}},
                          {"HONNEN", {9, 9, 9, 9, 9, 9, 9, 9}},
                          {"RUIKEI", {9, 9, 9, 9, 9, 9, 9, 9}},
                          {"ZENNEN", {9, 9, 9, 9, 9, 9, 9, 9}}},
                         {},
                         {{"CSougouRen", 20}, {"C05Ren", 20}}},
                        {"jump runs only: no rate",
                         {{"HFUK", {0, 0, 0, 0, 2, 1, 0, 1}}, {"ZKOK", {0, 0, 0, 0, 1, 0, 0, 0}}},
                         {},
                         {}},
                        {"the overall rate spans all twenty course groups",
                         {{"HSAP", {1, 0, 0, 1}},
                          {"ZHAK", {0, 0, 0, 2}},
                          {"HKOK", {0, 1, 0, 0}},
                          {"ZKOK", {1, 0, 0, 2}}},
                         {},
                         {{"CSougouRen", 37.5}, {"C01Ren", 50}, {"C10Ren", 50}}},
                    });
}

// ---- the run ----

TEST_P(EachPeopleFile, ReplacesTheTableReportsProgressAndCompacts) {
    const Kind& kind = GetParam();
    // The first import must create mast.mdb itself.
    ASSERT_FALSE(std::filesystem::exists(paths.mastPath()));
    importCodes(kind, {"0001", "0002", "0003"});  // creates mast.mdb and the table
    EXPECT_EQ(codes(kind), (std::vector<std::string>{"0001", "0002", "0003"}));

    // 0001 and 0003 are missing from the second file; 0002 stays and 0004 is new, so the table
    // must end up holding exactly the new file.
    write(kind, {person(kind, "0002"), person(kind, "0004")});
    std::vector<int> progress;
    // The callback records every percentage the import reports.
    const auto result = kind.import(paths, [&](int p) { progress.push_back(p); });
    EXPECT_EQ(result.recordCount, 2u);
    EXPECT_EQ(result.message, kind.doneMessage);
    EXPECT_EQ(codes(kind), (std::vector<std::string>{"0002", "0004"}));

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // Progress may repeat but must never go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Deleting the three old rows moves the bar to 40; adding the two records to 70 and 100.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 40), progress.end());
    EXPECT_NE(std::find(progress.begin(), progress.end(), 70), progress.end());
    EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](int p) { return p <= 100; }));

    // After compaction (AfterImport by default) the old file stays as mast.bak and no mast.new is
    // left behind.
    EXPECT_TRUE(std::filesystem::exists(dir / "mast.bak"));
    EXPECT_FALSE(std::filesystem::exists(dir / "mast.new"));
}

// The rows are committed before the compaction: its failure must not read as a failed import.
TEST_P(EachPeopleFile, AFailingCompactionKeepsTheImportAndSaysSo) {
    const Kind& kind = GetParam();
    importCodes(kind, {"0001"});
    // A non-empty directory named mast.bak.part cannot be removed as a file, so the compaction
    // fails after the rows are already stored.
    std::filesystem::create_directory(dir / "mast.bak.part");
    std::ofstream(dir / "mast.bak.part" / "x") << "x";  // cannot be removed as a file

    write(kind, {person(kind, "0002")});
    const auto result = kind.import(paths, {});
    EXPECT_EQ(codes(kind), (std::vector<std::string>{"0002"}));
    // The compaction failure appears as the last note, not as an exception.
    ASSERT_FALSE(result.report.notes.empty());
    EXPECT_NE(result.report.notes.back().find("mast.mdb の最適化に失敗しました"),
              std::string::npos);
}

TEST_P(EachPeopleFile, MissingFileChangesNothing) {
    const Kind& kind = GetParam();
    try {
        // No data file and no mast.mdb: the import must throw before it creates anything.
        kind.import(paths, {});
        FAIL() << "no error";
    } catch (const ImportError& e) {
        EXPECT_STREQ(e.what(), kind.missingMessage);
    }
    // The master must not exist after the refusal, so a missing file creates no empty database.
    EXPECT_FALSE(std::filesystem::exists(paths.mastPath()));

    importCodes(kind, {"0001", "0002"});
    // Only the data file is removed; the existing table must survive the refused import.
    std::filesystem::remove(file(kind));
    EXPECT_THROW(kind.import(paths, {}), ImportError);
    EXPECT_EQ(codes(kind), (std::vector<std::string>{"0001", "0002"}));
}

// The service never ships an empty list: a file without a whole record, or ending in part of
// one, is a broken download and must not cost the master.
TEST_P(EachPeopleFile, AFileThatIsNotAWholeDeliveryChangesNothing) {
    const Kind& kind = GetParam();
    const std::string fileName(kind.layout->fileName);
    const std::size_t length = kind.layout->recordLength;
    // The ending shared by every refusal message here.
    const std::string kept = std::string(kind.dataName) + "は取り込む前のままです。";
    const std::string none = fileName + " にはレコードがありません。" + kept;
    // The bytes of a whole record; a prefix of it becomes the tail of a cut-off file.
    const std::string cut = person(kind, "0009").bytes();
    const struct {
        const char* what;
        std::size_t records;  // whole records before the tail
        std::size_t tail;     // bytes of a cut-off record
        std::string message;
    } cases[] = {
        {"0 bytes", 0, 0, none},
        {"shorter than a record", 0, length - 1, none},
        {"a cut-off last record", 2, length - 3,
         fileName + " は最後のレコードが途中で切れています（" + std::to_string(length) +
             " バイトのレコード 2 件の後に " + std::to_string(length - 3) +
             " バイト）。ダウンロードが途中で終わった可能性があります。" + kept},
    };
    // The master holds 0001 and 0002 before each case, and every case must leave exactly that.
    importCodes(kind, {"0001", "0002"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PeopleRecord> records;
        for (std::size_t i = 0; i < c.records; ++i) {
            records.push_back(person(kind, "000" + std::to_string(5 + i)));
        }
        // With tail 0 the file holds only the whole records; with length − 1 it has a prefix one
        // byte short of a record.
        write(kind, records, std::string_view(cut).substr(0, c.tail));
        try {
            kind.import(paths, {});
            ADD_FAILURE() << "no error";
        } catch (const ImportError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Checked after each case, so a case that did change the master shows under its own trace.
        EXPECT_EQ(codes(kind), (std::vector<std::string>{"0001", "0002"}));
    }
}

// Predictions stored in tran.mdb were computed from the master as it was: the report says how
// many meetings that covers and how to bring them up to date.
TEST_P(EachPeopleFile, TheReportSaysStoredMeetingsWerePredictedFromTheOldMaster) {
    const Kind& kind = GetParam();
    write(kind, {person(kind, "0001"), person(kind, "0002")});
    PeopleImportResult result = kind.import(paths, {});
    EXPECT_EQ(result.report.file, kind.layout->fileName);
    EXPECT_EQ(result.report.read, 2u);
    EXPECT_EQ(result.report.stored, 2u);
    EXPECT_EQ(result.report.replaced, 0u);
    EXPECT_EQ(result.report.refused, 0u);
    // A first import with no tran.mdb has nothing to warn about.
    EXPECT_TRUE(result.report.notes.empty());
    // The people import must not create tran.mdb.
    EXPECT_FALSE(std::filesystem::exists(paths.tranPath()));

    {
        // Two meetings, each with a D and a U table, so the note must count 2. Tables are named
        // after the meeting, and the column x is never read.
        Database tran(paths.tranPath());
        for (const char* table : {"D05981003", "U05981003", "D08981004", "U08981004"}) {
            tran.exec("CREATE TABLE " + std::string(table) + " (x)");
        }
    }
    result = kind.import(paths, {});
    const std::string data(kind.dataName);
    // The whole note list is compared: a single note with the meeting count and the recompute
    // hint.
    EXPECT_EQ(result.report.notes,
              std::vector<std::string>{"取り込み済みの出馬表 2 開催分の予想は、取り込む前の" +
                                       data + "で計算されたままです。新しい" + data +
                                       "で計算し直すには再計算（recompute）を実行してください。"});
    EXPECT_EQ(result.message, kind.doneMessage);

    // A tran.mdb that is no database holds up nothing: the master is replaced, without the note.
    {
        // A header followed by zero bytes: the file exists but is no database, and the import must
        // neither fail nor add the note.
        std::ofstream out(paths.tranPath(), std::ios::binary | std::ios::trunc);
        out << "SQLite format 3" << std::string(4000, '\0');
    }
    write(kind, {person(kind, "0003")});
    result = kind.import(paths, {});
    EXPECT_TRUE(result.report.notes.empty());
    // The master is still replaced when tran.mdb cannot be read.
    EXPECT_EQ(codes(kind), std::vector<std::string>{"0003"});
}

TEST_P(EachPeopleFile, DuplicateCodeChangesNothing) {
    const Kind& kind = GetParam();
    importCodes(kind, {"0001", "0002"});
    // 0005 appears as the first and third record; the message must name the code and both
    // positions.
    write(kind, {person(kind, "0005"), person(kind, "0006"), person(kind, "0005")});
    try {
        kind.import(paths, {});
        FAIL() << "no error";
    } catch (const ImportError& e) {
        const std::string message = e.what();
        // A substring is searched for because the message may say more around it.
        EXPECT_NE(message.find("\"0005\" が重複しています（1 件目と 3 件目）"), std::string::npos)
            << message;
    }
    // The duplicate is found before anything is written, so the old rows stay.
    EXPECT_EQ(codes(kind), (std::vector<std::string>{"0001", "0002"}));
}

}  // namespace
