// The CSV writer: RFC 4180 quoting, the byte-order mark, code page 932 and its refusals.

#include "core/export/csv_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/records/cp932.hpp"
#include "csv_reader.hpp"

namespace {

using namespace zelvanor;
using csv_reading::parseCsv;
using csv_reading::Rows;

// Feeds every cell, ending each row, and returns all bytes written, including any byte-order mark.
std::string written(const Rows& rows, CsvEncoding encoding) {
    std::ostringstream out;
    CsvWriter csv(out, encoding);
    for (const auto& row : rows) {
        for (const auto& cell : row) csv.field(cell);
        csv.endRow();
    }
    return out.str();
}

// Only a comma, a double quote, CR or LF makes a field quoted, and quotes inside are doubled.
// Leading and trailing spaces stay unquoted.
TEST(CsvWriter, QuotesOnlyTheFieldsThatNeedIt) {
    const struct {
        std::string field, expected;
    } cases[] = {
        {"", ""},
        {"ダイワスカーレット", "ダイワスカーレット"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\rlf\r\n", "\"cr\rlf\r\n\""},
        {" leading and trailing ", " leading and trailing "},
    };
    for (const auto& c : cases) EXPECT_EQ(csvField(c.field), c.expected) << c.field;
}

TEST(CsvWriter, RoundTripsAwkwardNamesInBothEncodings) {
    const Rows rows = {
        {"馬名", "騎手", "メモ"},
        {"ナリタ,ブライアン", "武 \"豊\"", "一行目\r\n二行目"},
        {"①㈱髙", "", "改行\nだけ"},
        {"ｶﾀｶﾅ", "～全角チルダ", "12,345"},
    };

    // UTF-8 output starts with the byte-order mark, which is skipped before parsing, and every row
    // ends with CR LF.
    const std::string utf8 = written(rows, CsvEncoding::Utf8);
    ASSERT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(parseCsv(std::string_view(utf8).substr(3)), rows);
    EXPECT_EQ(utf8.substr(utf8.size() - 2), "\r\n");

    const std::string cp932 = written(rows, CsvEncoding::Cp932);
    // No mark in code page 932, and the characters only it holds are its own codes: ① 0x8740,
    // ㈱ 0x878A, 髙 0xFBFC (the IBM extension).
    EXPECT_NE(cp932.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(cp932.find("\x87\x40\x87\x8A\xFB\xFC"), std::string::npos);
    // The code page 932 output is decoded before parsing, so the round trip checks both the
    // encoding and the quoting.
    EXPECT_EQ(parseCsv(decodeCp932(cp932)), rows);
}

TEST(CsvWriter, RefusesACharacterCodePage932CannotHoldAndWritesNothingOfItsRow) {
    std::ostringstream out;
    CsvWriter csv(out, CsvEncoding::Cp932);
    csv.field("馬名").field("値").endRow();
    const std::string before = out.str();
    csv.field("ｱｲﾙﾗﾝﾄﾞ, 髙").field("€100");
    try {
        // The error comes from endRow, not from field. Its row and column count from 1: column 2
        // is the second field, because the comma before it lies inside the first field's quotes.
        csv.endRow();
        FAIL() << "€ has no code in code page 932";
    } catch (const CsvEncodingError& e) {
        EXPECT_EQ(e.row, 2u);
        EXPECT_EQ(e.column, 2u);  // the comma before it is inside quotes
        EXPECT_EQ(e.character, "€");
        EXPECT_NE(std::string(e.what()).find("「€」"), std::string::npos) << e.what();
    }
    // The whole row is held back until endRow, so a refused row leaves the output as it was.
    EXPECT_EQ(out.str(), before);
    // The writer goes on with the next row.
    csv.field("次").endRow();
    EXPECT_EQ(parseCsv(decodeCp932(out.str())), (Rows{{"馬名", "値"}, {"次"}}));
}

TEST(CsvWriter, WritesBytesThatAreNoUtf8AsReplacementCharacters) {
    std::ostringstream out;
    CsvWriter csv(out, CsvEncoding::Utf8);
    // A byte that is not UTF-8 becomes U+FFFD, and the integer field is written in decimal with
    // its sign.
    csv.field(std::string("ab\xFF", 3)).field(std::int64_t{-42}).endRow();
    EXPECT_EQ(out.str(),
              "\xEF\xBB\xBF"
              "ab\xEF\xBF\xBD,-42\r\n");
}

}  // namespace
