// Imports a generated weekend the way the command-line program does and checks every race row,
// every horse row and every runner's entries row against values worked out here from the record
// bytes, with the record offsets written out by hand and the engine's rules applied step by step:
// an independent reading, sharing nothing with the importers or the engine but the store and the
// code page decoder. The jockey and trainer masters are read from the store as the engine's input
// (their import is checked on its own).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/import/archive_import.hpp"
#include "core/records/cp932.hpp"
#include "core/shell/constants.hpp"
#include "core/store/store.hpp"
#include "core/tables/race_summary_table.hpp"
#include "own_connections.hpp"
#include "sampledata/generator.hpp"
#include "temp_folder.hpp"

namespace {

using zelvanor::Database;

// Keeps the text of critical and exclamation notices only, each followed by a newline;
// importAndCheck adds the collected text to the note when an import fails.
class SilentNotifier final : public zelvanor::Notifier {
  public:
    void notify(const std::string& text, const std::string&, Icon icon) override {
        if (icon == Icon::Critical || icon == Icon::Exclamation) problems += text + "\n";
    }
    std::string problems;
};

// ---------------------------------------------------------------------------------------------
// Reading record bytes and decoded text.

std::string field(const std::string& rec, std::size_t offset, std::size_t length) {
    // Offsets and lengths count bytes of the raw record, so a double-byte character takes two of
    // them here before it is decoded.
    return zelvanor::decodeCp932(std::string_view(rec).substr(offset, length));
}

// The value of a text's leading digits, blanks before them skipped; anything else reads 0.
long numeric(std::string_view text) {
    // For example "  12a" reads 12, while "-5" and "" read 0.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    return value;
}

// UTF-8 text split into characters, so that positions count a full-width character as one.
std::vector<std::string> chars(const std::string& utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The length comes from the lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four. A full-width character therefore becomes one element, whatever
        // its byte count.
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

// Characters `from` to `from + count - 1` (1-based), as far as the text reaches.
std::string mid(const std::vector<std::string>& text, std::size_t from, std::size_t count) {
    std::string out;
    // For example, on the characters of "abcdef", mid(text, 2, 3) gives "bcd"; a start past the
    // end gives "".
    for (std::size_t i = from; i < from + count && i <= text.size(); ++i) out += text[i - 1];
    return out;
}

// Only half-width spaces are removed; full-width blanks stay.
std::string trimHalfWidthBlanks(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// ---------------------------------------------------------------------------------------------
// The numeric rules: one-decimal formatting read back and kept in single precision, and 16-bit
// columns rounded half to even.

// Rounds to one decimal, halves away from zero, judging the half on the value written out with
// `digits` significant digits: 15 is the classic formatting routine's reading (5.55 stored as
// 5.5499999999999998 still counts as a half), 80 reads the binary value exactly.
double roundOneDecimal(double value, int digits) {
    char buf[128];
    // Writes |value| in scientific notation with the given number of significant digits, then
    // takes the mantissa's digits without the point and reads the exponent. For 5.55 with 15
    // digits this gives mantissa "555000000000000" and exponent 0.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(value));
    std::string mantissa;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') mantissa += *p;
    const int exponent = std::atoi(p + 1);
    // For 12.34 the exponent is 1, so keep is 3, and the digits "123" stand for 12.3.
    const int keep = exponent + 2;  // digits up to and including the first decimal
    // An exponent below -2 means the value is under 0.01. At 0.05 the exponent is -2, keep is 0,
    // and the first digit 5 rounds up to 0.1.
    if (keep < 0) return 0.0;       // below 0.01
    // Happens only when the mantissa holds too few digits to judge the half, that is for very
    // large values; the value is returned unchanged.
    if (keep >= static_cast<int>(mantissa.size())) return value;
    long long kept = 0;
    for (int i = 0; i < keep; ++i) kept = kept * 10 + (mantissa[i] - '0');
    // Only the first dropped digit decides. 5.55 read with 15 digits keeps 55, the next digit is
    // 5, so the result is 56, that is 5.6. Read exactly it is 5.5499…, the next digit is 4, and
    // the result stays 5.5.
    if (mantissa[keep] >= '5') ++kept;
    const double rounded =
        std::strtod((std::to_string(kept / 10) + "." + std::to_string(kept % 10)).c_str(), nullptr);
    // Only the magnitude was rounded, so restoring the sign rounds halves away from zero for
    // negative values too.
    return value < 0 ? -rounded : rounded;
}

// Rounding steps whose result depends on the reading of a half (15 digits or exact binary).
int halfReadingsThatDiffer = 0;

double asHanded(double value) {
    const double r = roundOneDecimal(value, 15);
    // The 15-digit reading is the expected value; the exact reading is only compared with it, to
    // count the cases where the two differ.
    if (r != roundOneDecimal(value, 80)) ++halfReadingsThatDiffer;
    return r;
}

float oneDecimal(double value) {
    // Narrowed to float, so the expected value equals the single-precision value read back from
    // the store.
    return static_cast<float>(asHanded(value));
}

// For example 2.5 gives 2, 3.5 gives 4 and 2.4 gives 2. For -2.5 the floor is -3, which is odd, so
// the result is -2.
std::int64_t halfEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff > 0.5) return static_cast<std::int64_t>(lower) + 1;
    if (diff < 0.5) return static_cast<std::int64_t>(lower);
    const auto l = static_cast<std::int64_t>(lower);
    return l % 2 == 0 ? l : l + 1;
}

// ---------------------------------------------------------------------------------------------
// Expected cells and the comparison with the database.

struct Single {
    // Marks an expected value held in single precision; it is compared after widening to double.
    float value;
};
// An expected SQL NULL. As the variant's first member it is also what a default-constructed Cell
// holds.
struct Null {};
using Cell = std::variant<Null, std::int64_t, Single, std::string>;
using Row = std::map<std::string, Cell>;  // column -> expected value

// Failure text only. Nine significant digits are enough to tell two different floats apart.
std::string show(const Cell& c) {
    if (std::holds_alternative<Null>(c)) return "null";
    if (const auto* i = std::get_if<std::int64_t>(&c)) return std::to_string(*i);
    if (const auto* f = std::get_if<Single>(&c)) {
        std::ostringstream s;
        s.precision(9);
        s << f->value << "f";
        return s.str();
    }
    return "\"" + std::get<std::string>(c) + "\"";
}

std::string show(const zelvanor::Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return "null";
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        std::ostringstream s;
        s.precision(9);
        s << *d;
        return s.str();
    }
    return "\"" + std::get<std::string>(v) + "\"";
}

// An integer matches an equal integer or an equal double. A Single matches only a stored number
// exactly equal to the float widened to double. A string must match exactly and as text.
bool same(const Cell& want, const zelvanor::Value& got) {
    if (std::holds_alternative<Null>(want)) return std::holds_alternative<std::monostate>(got);
    if (const auto* i = std::get_if<std::int64_t>(&want)) {
        if (const auto* g = std::get_if<std::int64_t>(&got)) return *g == *i;
        if (const auto* d = std::get_if<double>(&got)) return *d == static_cast<double>(*i);
        return false;
    }
    if (const auto* f = std::get_if<Single>(&want)) {
        if (const auto* d = std::get_if<double>(&got)) return *d == static_cast<double>(f->value);
        if (const auto* g = std::get_if<std::int64_t>(&got))
            return static_cast<double>(*g) == static_cast<double>(f->value);
        return false;
    }
    const auto* s = std::get_if<std::string>(&got);
    return s != nullptr && *s == std::get<std::string>(want);
}

// Counts the mismatches of each column and keeps the first five messages of each; compared_ counts
// every cell passed to compare, whether it matched or not.
class Mismatches {
  public:
    void compare(const std::string& where, const std::string& column, const Cell& want,
                 const zelvanor::Value& got, const std::string& context = {}) {
        ++compared_;
        if (same(want, got)) return;
        auto& list = byColumn_[column];
        ++counts_[column];
        if (list.size() < 5) {
            list.push_back(where + ": want " + show(want) + ", got " + show(got) +
                           (context.empty() ? "" : "  [" + context + "]"));
        }
    }
    // Records a structural problem, such as a missing row or column: it counts as a mismatch but
    // not as a compared cell.
    void note(const std::string& column, const std::string& text) {
        ++counts_[column];
        if (byColumn_[column].size() < 5) byColumn_[column].push_back(text);
    }
    // True only when neither compare nor note has recorded a mismatch.
    bool empty() const { return counts_.empty(); }
    long compared() const { return compared_; }
    std::string report() const {
        std::string out;
        for (const auto& [column, n] : counts_) {
            out += column + ": " + std::to_string(n) + " mismatches\n";
            for (const auto& line : byColumn_.at(column)) out += "    " + line + "\n";
        }
        return out;
    }

  private:
    std::map<std::string, std::vector<std::string>> byColumn_;
    std::map<std::string, long> counts_;
    long compared_ = 0;
};

// Every row of a table keyed by one of its columns, each row as column -> value.
std::map<std::string, std::map<std::string, zelvanor::Value>> readTable(Database& db,
                                                                        const std::string& table,
                                                                        const std::string& key) {
    // Selects every column by its quoted name and stores each row under the normalized column
    // names. compareRow normalizes its lookups in the same way, so the two agree whatever
    // normalizeName changes.
    const auto& columns = db.columns(table);
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + zelvanor::quoteIdentifier(columns[i].name);
    }
    auto st = db.prepare(sql + " FROM " + zelvanor::quoteIdentifier(table));
    std::map<std::string, std::map<std::string, zelvanor::Value>> rows;
    while (st.step()) {
        std::map<std::string, zelvanor::Value> row;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            row[zelvanor::normalizeName(columns[i].name)] = st.value(static_cast<int>(i));
        }
        const auto& k = row[zelvanor::normalizeName(key)];
        const std::string keyText =
            std::holds_alternative<std::string>(k) ? std::get<std::string>(k) : show(k);
        // A second row with the same key replaces the first, so duplicates show up only as a
        // smaller row count than expected.
        rows[keyText] = std::move(row);
    }
    return rows;
}

// Only the columns listed in want are checked; other columns of the stored row are ignored, and a
// listed column missing from the table is noted.
void compareRow(Mismatches& m, const std::string& where, const Row& want,
                const std::map<std::string, zelvanor::Value>& got,
                const std::string& context = {}) {
    for (const auto& [column, cell] : want) {
        const auto it = got.find(zelvanor::normalizeName(column));
        if (it == got.end()) {
            m.note(column, where + ": the table has no column " + column);
            continue;
        }
        m.compare(where, column, cell, it->second, context);
    }
}

// ---------------------------------------------------------------------------------------------
// The horse file: 1825-byte records.

constexpr std::size_t kHorseRecord = 1825;
// Each data file is a series of fixed-size records; the loops in importAndCheck step by these
// sizes and ignore any incomplete tail.
constexpr std::size_t kCardRecord = 584;
constexpr std::size_t kResultRecord = 1323;

// Fields of a race history entry (byte offset, length), in field order; decoding each on its own
// and joining them gives the text whose character positions the engine reads.
constexpr std::array<std::pair<int, int>, 40> kHistoryFields = {{
    {0, 2},   {2, 2},   {4, 1},   {5, 1},   {6, 2},   {8, 2},   {10, 2},  {12, 2},
    {14, 3},  {17, 4},  {21, 2},  {23, 6},  {29, 1},  {30, 1},  {31, 1},  {32, 2},
    {34, 36}, {70, 4},  {74, 1},  {75, 2},  {77, 2},  {79, 1},  {80, 4},  {84, 3},
    {87, 3},  {90, 2},  {92, 2},  {94, 2},  {96, 2},  {98, 3},  {101, 3}, {104, 16},
    {120, 2}, {122, 2}, {124, 2}, {126, 2}, {128, 2}, {130, 2}, {132, 2}, {134, 2},
}};

// Holds what the checks need from one horse record: its code, its trainer code, the expected row,
// its history texts and its rounded aptitude percentages.
struct Horse {
    std::string code, trainer;
    Row row;                                      // the columns the horse import writes
    std::array<std::vector<std::string>, 5> inf;  // the five history texts, as characters
    std::map<std::string, std::int64_t> apt;      // the aptitude percentages
};

// For example first 2 and second 1 out of a total of 6 give 50.
double rateOf(int first, int second, int total) {
    return double(first + second) / total * 100;
}

Horse readHorse(const std::string& rec) {
    Horse h;
    Row& r = h.row;
    const auto text = [&](const char* column, std::size_t offset, std::size_t length) {
        r[column] = field(rec, offset, length);
    };
    text("umacode", 0, 8);
    text("delflg", 8, 1);
    text("bamei", 9, 36);
    text("chocode", 45, 4);
    text("seisan", 49, 40);
    text("umanushi", 89, 40);
    text("hinshu", 129, 1);
    text("seibetsu", 130, 1);
    text("moushoku", 131, 2);
    text("seinen", 133, 6);
    text("sanchi", 139, 24);
    text("umakigou", 163, 2);
    text("shoutaiCode", 165, 1);
    text("shoutaiName", 166, 24);
    for (int k = 0; k < 4; ++k) text(("keto" + std::to_string(k + 1)).c_str(), 190 + 36 * k, 36);
    text("honshou", 334, 7);
    text("fukashou", 341, 6);
    text("shuutoku1", 347, 7);
    text("shuutoku2", 354, 7);
    // Index 0 stays unused, so the group number g can serve directly as the index.
    std::array<std::array<int, 4>, 24> counts{};  // [category 1..23][count]
    for (int k = 0; k < 4; ++k) {
        std::string s;
        for (int g = 1; g <= 23; ++g) {
            // 23 groups of four 3-byte counts; for example g = 2 and k = 1 read bytes 376 to 378.
            // Each seiseki column joins the k-th count of all 23 groups.
            const std::size_t at = 361 + 12 * (g - 1) + 3 * k;
            s += field(rec, at, 3);
            // The digits are read from the raw bytes; they are single-byte characters, so the
            // result is the same as reading the decoded text.
            counts[g][k] = static_cast<int>(numeric(rec.substr(at, 3)));
        }
        r["seiseki" + std::to_string(k + 1)] = s;
    }
    for (int k = 0; k < 5; ++k) {
        std::string s;
        for (const auto& [off, len] : kHistoryFields) s += field(rec, 637 + 136 * k + off, len);
        r["inf" + std::to_string(k + 1)] = s;
        // engineRow reads these texts by character position through mid.
        h.inf[k] = chars(s);
    }
    text("mkdate", 1317, 6);

    const auto total = [&](int g) {
        return counts[g][0] + counts[g][1] + counts[g][2] + counts[g][3];
    };
    const auto rate = [&](int g) {
        // A group with no runs gives 0 instead of dividing by zero.
        return total(g) == 0 ? 0.0 : rateOf(counts[g][0], counts[g][1], total(g));
    };
    const auto set = [&](const char* column, double value) {
        // Stored in apt too, because engineRow derives its marks and its index from the rounded
        // values.
        h.apt[column] = halfEven(value);
        r[column] = halfEven(value);
    };
    set("BabaShibaR", rate(1));
    set("BabaShibaL", rate(2));
    set("BabaDertR", rate(3));
    set("BabaDertL", rate(4));
    int top = 0, all = 0;
    for (int g = 1; g <= 4; ++g) {
        top += counts[g][0] + counts[g][1];
        all += total(g);
    }
    set("BabaSougou", all == 0 ? 0.0 : double(top) / all * 100);
    // Averages group a's unrounded rate with group a+1's rate rounded half to even, or 0 when that
    // group has no runs. For example 50 and 33.33 give (50 + 33) / 2 = 41.5, which rounds to 42.
    const auto jotai = [&](int a) {
        const double A = rate(a);
        const double B = total(a + 1) == 0 ? 0.0 : static_cast<double>(halfEven(rate(a + 1)));
        return (A + B) / 2;
    };
    set("JotaiShibaRyo", jotai(6));
    set("JotaiShibaOmo", jotai(8));
    set("JotaiDertRyo", jotai(10));
    set("JotaiDertOmo", jotai(12));
    set("JotaiShogaiRyo", jotai(14));
    set("JotaiShogaiOmo", jotai(16));
    set("KyoriShiba1600", rate(18));
    set("KyoriShiba2200", rate(19));
    set("KyoriShiba2201", rate(20));
    set("KyoriDert1600", rate(21));
    set("KyoriDert2200", rate(22));
    set("KyoriDert2201", rate(23));
    // Both columns were set by text above, so they hold strings.
    h.code = std::get<std::string>(r["umacode"]);
    h.trainer = std::get<std::string>(r["chocode"]);
    return h;
}

// Columns that the prediction engine writes, and those that nobody writes.
const std::vector<std::string> kEngineColumns = {
    "RaceNo",           "WakuNo",        "WakuUmaNo",    "CodeKisi",
    "NameKisi",         "touzaiKisi",    "MinaraiKisi",  "KSougouRen",
    "KCoseRen",         "NameChok",      "touzaiChok",   "CSougouRen",
    "CCoseRen",         "Shisuu3kaku",   "Tokusei3kaku", "TokuseiMigiHidari",
    "TokuseiShibaDert", "TokuseiTenkou", "TokuseiKyori", "TokuseiShisuu",
    "OmoTokuseiShisuu", "SpBase1",       "SpBase2",      "SpBase3",
    "SpBase4",          "SpBase5",       "SpBase",       "SpSeichou",
    "Nouryoku1",        "Nouryoku2",     "Nouryoku3",    "OmoNouryoku1",
    "OmoNouryoku2",     "OmoNouryoku3"};
// Columns expected to be NULL in every row, whichever table holds them.
const std::vector<std::string> kUnwritten = {"inf501",   "inf502", "BabaShogai",
                                             "Chakujun", "Ninki",  "IjouKubun"};

// ---------------------------------------------------------------------------------------------
// The masters as the engine reads them (their import is checked elsewhere), and the weights.

struct Person {
    std::string name;  // KISKANJI or CHOKANJI as stored
    std::string touzai, minarai;
    double overall = 0;
    std::array<double, 10> course{};
};

// A short name can belong to several codes; the list holds them in readTable's key order.
struct Masters {
    std::map<std::string, Person> jockeys, trainers;
    std::map<std::string, std::vector<std::string>> jockeyByShortName;  // KISKANJI2 -> codes
};

// Gives 0 for NULL and for text, so a missing rate counts as zero.
double realOf(const zelvanor::Value& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    return 0;
}
std::string textOf(const zelvanor::Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// The ten course rates sit in columns named "k01ren" to "k10ren" for jockeys and "c01ren" to
// "c10ren" for trainers; for example c = 9 gives "k10ren". row.at throws when a listed column is
// absent.
Masters readMasters(Database& mast) {
    Masters m;
    for (const auto& [code, row] : readTable(mast, "騎手マスタ", "KISCODE")) {
        Person p;
        p.name = textOf(row.at("kiskanji"));
        p.touzai = textOf(row.at("touzai"));
        p.minarai = textOf(row.at("minarai"));
        p.overall = realOf(row.at("ksougouren"));
        for (int c = 0; c < 10; ++c) {
            p.course[c] =
                realOf(row.at("k" + std::string(c < 9 ? "0" : "") + std::to_string(c + 1) + "ren"));
        }
        // readTable returns the rows in key order, so a shared short name lists its codes in that
        // order, and speedFigure uses the first of them.
        m.jockeyByShortName[textOf(row.at("kiskanji2"))].push_back(code);
        m.jockeys[code] = p;
    }
    for (const auto& [code, row] : readTable(mast, "調教師マスタ", "chocode")) {
        Person p;
        p.name = textOf(row.at("chokanji"));
        p.touzai = textOf(row.at("touzai"));
        p.overall = realOf(row.at("csougouren"));
        for (int c = 0; c < 10; ++c) {
            p.course[c] =
                realOf(row.at("c" + std::string(c < 9 ? "0" : "") + std::to_string(c + 1) + "ren"));
        }
        m.trainers[code] = p;
    }
    return m;
}

struct Multipliers {
    float direction = 1.2f, surface = 1.2f, distance = 1.2f, going = 1.2f, growth = 1.2f,
          jockey = 1.2f, trainer = 1.2f;
};

// Keeps the defaults of 1.2 when there is no constants table or no row with ID 1. A weight of 0,
// 1, 2 or 3 becomes 1.0, 1.2, 1.4 or 1.6, and any other value becomes 0. The second test's weights
// {0, 3, 1, 2, 0, 2, 3} thus give {1.0, 1.6, 1.2, 1.4, 0.0, 1.4, 1.6}.
Multipliers readMultipliers(Database& mast) {
    Multipliers m;
    if (!mast.hasTable("定数")) return m;
    zelvanor::Table t(mast, "定数");
    t.setIndex("ID");
    if (!t.seek(zelvanor::Value(std::int64_t{1}))) return m;
    const auto plain = [&](const char* column) {
        const double w = t.real(column);
        return w == 0 ? 1.0f : w == 1 ? 1.2f : w == 2 ? 1.4f : w == 3 ? 1.6f : 0.0f;
    };
    m.direction = plain("umamigihidari");
    m.surface = plain("umaShibadart");
    m.distance = plain("umaKyori");
    m.going = plain("umaRyoOmo");
    m.jockey = plain("KisiRen");
    m.trainer = plain("ChokRen");
    const double g = t.real("umaSeichou");
    // Growth has a scale of its own: 0, 1, 2 and 3 give 0, 0.5, 1.0 and 1.2.
    m.growth = g == 0 ? 0.0f : g == 1 ? 0.5f : g == 2 ? 1.0f : g == 3 ? 1.2f : 0.0f;
    return m;
}

// ---------------------------------------------------------------------------------------------
// The speed-figure tables: key = surface × 1,000,000 + course × 10,000 + distance.

struct Standard {
    int tenths;
    float factor;
};

// Built once, on the first call. For example surface 1, course 5 and distance 2000 give the key
// 1,052,000.
const std::map<long, Standard>& standards() {
    static const std::map<long, Standard> table = [] {
        std::map<long, Standard> t;
        const auto add = [&](int surface, int course,
                             std::initializer_list<std::array<double, 3>> rows) {
            for (const auto& r : rows) {
                // A repeated distance for the same surface and course would replace the earlier
                // row.
                t[surface * 1000000L + course * 10000L + static_cast<long>(r[0])] = {
                    static_cast<int>(r[1]), static_cast<float>(r[2])};
            }
        };
        add(1, 1,
            {{1000, 581, 1.7},
             {1200, 701, 1.4},
             {1500, 896, 1.1},
             {1800, 1098, 0.9},
             {2000, 1225, 0.8},
             {2600, 1642, 0.6}});
        add(1, 2,
            {{1000, 589, 1.7},
             {1200, 706, 1.4},
             {1700, 1048, 1.0},
             {1800, 1102, 0.9},
             {2000, 1228, 0.8},
             {2500, 1574, 0.6}});
        add(1, 3,
            {{1000, 578, 1.7},
             {1200, 705, 1.4},
             {1700, 1034, 1.0},
             {1800, 1095, 0.9},
             {2000, 1226, 0.8},
             {2600, 1625, 0.6}});
        add(1, 4,
            {{1000, 579, 1.7},
             {1200, 702, 1.4},
             {1400, 827, 1.2},
             {1600, 954, 1.0},
             {1800, 1097, 0.9},
             {2000, 1225, 0.8},
             {2200, 1355, 0.7}});
        add(1, 5,
            {{1400, 834, 1.2},
             {1600, 956, 1.0},
             {1800, 1093, 0.9},
             {2000, 1229, 0.8},
             {2200, 1361, 0.7},
             {2300, 1426, 0.7},
             {2400, 1488, 0.7},
             {2500, 1558, 0.6},
             {3200, 2028, 0.5}});
        add(1, 6,
            {{1200, 696, 1.4},
             {1400, 833, 1.2},
             {1600, 954, 1.0},
             {1800, 1099, 0.9},
             {2000, 1229, 0.8},
             {2200, 1359, 0.7},
             {2500, 1557, 0.6},
             {2600, 1625, 0.6},
             {3200, 2021, 0.5},
             {3600, 2278, 0.4}});
        add(1, 7,
            {{1000, 574, 1.7},
             {1200, 703, 1.4},
             {1700, 1044, 1.0},
             {1800, 1098, 0.9},
             {2000, 1218, 0.8},
             {2500, 1562, 0.6},
             {3000, 1902, 0.5}});
        add(1, 8,
            {{1200, 707, 1.4},
             {1400, 832, 1.2},
             {1600, 957, 1.0},
             {1800, 1086, 0.9},
             {2000, 1229, 0.8},
             {2200, 1359, 0.7},
             {2400, 1489, 0.7},
             {3000, 1904, 0.5},
             {3200, 2023, 0.5}});
        add(1, 9,
            {{1200, 724, 1.4},
             {1400, 847, 1.2},
             {1600, 985, 1.0},
             {2000, 1256, 0.8},
             {2200, 1382, 0.7},
             {2500, 1589, 0.6},
             {3000, 1931, 0.5}});
        add(1, 10,
            {{1000, 583, 1.7},
             {1200, 702, 1.4},
             {1700, 1038, 1.0},
             {1800, 1104, 0.9},
             {2000, 1231, 0.8},
             {2600, 1648, 0.6}});
        add(2, 1, {{1000, 593, 1.7}, {1700, 1055, 0.9}});
        add(2, 2, {{1000, 606, 1.7}, {1700, 1076, 0.9}});
        add(2, 3, {{1000, 596, 1.7}, {1700, 1065, 0.9}});
        add(2, 4, {{1000, 599, 1.7}, {1200, 731, 1.4}, {1700, 1082, 0.9}});
        add(2, 5,
            {{1200, 725, 1.4},
             {1400, 851, 1.2},
             {1600, 984, 1.0},
             {1700, 1050, 1.0},
             {2100, 1330, 0.8}});
        add(2, 6, {{1200, 723, 1.4}, {1800, 1140, 0.9}, {2400, 1553, 0.6}});
        add(2, 7, {{1000, 602, 1.7}, {1700, 1075, 0.9}, {2300, 1507, 0.7}});
        add(2, 8, {{1200, 724, 1.4}, {1400, 848, 1.2}, {1800, 1128, 0.9}});
        add(2, 9, {{1200, 739, 1.4}, {1400, 869, 1.2}, {1800, 1159, 0.9}});
        add(2, 10, {{1000, 612, 1.6}, {1700, 1099, 0.9}});
        return t;
    }();
    return table;
}

// ---------------------------------------------------------------------------------------------
// The engine's rules.

struct RaceValues {
    std::string course, track;  // two-character texts
    long runners = 0, distance = 0;
};

// Compares text lexically, which orders two-digit codes the same way as their numbers; for example
// "15" lies between "11" and "16".
bool between(const std::string& code, const char* low, const char* high) {
    return code >= low && code <= high;
}

// Scores a runner by course code, distance, track, bracket and running style. Within a course, "s
// =" sets a base score and "+=" or "-=" adjusts it, so the order of the tests matters. For example
// course "01", turf, bracket 1, 1000 m and the style "逃げ" give 2 and then +1, which is 3. A course
// outside "01" to "10" scores 0.
int courseBias(const std::string& course, long d, const std::string& track, std::int64_t bracket,
               const std::string& style) {
    const bool turf = between(track, "11", "22");
    const bool front = style == "先行" || style == "逃げ";
    const bool closer = style == "追い" || style == "差し";
    // Brackets 1 and 2 count as inner, 7 and 8 as outer, and the others as neither.
    const bool inner = bracket == 1 || bracket == 2;
    const bool outer = bracket == 7 || bracket == 8;
    const auto at = [&](std::initializer_list<long> ds) {
        for (long x : ds)
            if (d == x) return true;
        return false;
    };
    int s = 0;
    if (course == "01") {
        if (turf) {
            if (inner) s = at({1000}) ? 2 : 1;
            if (at({1000}) && front) s += 1;
            if (at({1200}) && (front || style == "差し")) s += 1;
            if (at({1800, 2000}) && style == "追い") s += 1;
        }
    } else if (course == "02") {
        if (turf) {
            if (inner) s = 1;
            if (d <= 1800 && front) s += 1;
            if (d <= 2500 && style == "逃げ") s += 1;
            if (d <= 2000 && style == "追い") s += 1;
        } else if (outer) {
            s = 1;
        }
    } else if (course == "03") {
        if (turf) {
            if (d <= 2000 && front) s = 1;
            if (at({2600}) && outer) s += 1;
        } else {
            if (at({1000}) && front) s = 1;
            if (at({1700}) && outer) s += 1;
        }
    } else if (course == "04") {
        if (inner) s = -1;
        if (outer) s += 1;
        if (at({1000, 1200}) && front) s += 2;
        if (turf && at({1600, 2000, 2200}) && closer) s += 1;
    } else if (course == "05") {
        if (closer) s = 2;
        if (turf) {
            if (at({1600}) && front) s -= 1;
            if (at({2000}) && inner) s -= 1;
        } else if (at({1800}) && outer) {
            s += 1;
        }
    } else if (course == "06") {
        if (turf) {
            if (at({1800})) {
                if (inner) s = 1;
                if (front) s += 1;
            } else {
                if (closer) s = 1;
                if (at({2500}) && outer) s += 1;
            }
        } else {
            if (at({1200}) && closer) s = 1;
            if (at({1800, 2400}) && front) s += 1;
        }
    } else if (course == "07") {
        if (turf) {
            if (at({1700, 1800})) {
                if (front) s = 1;
            } else if (closer) {
                s = 1;
            }
        } else if (front) {
            s = at({1000}) ? 2 : 1;
        }
    } else if (course == "08") {
        if (turf) {
            if (closer) s = at({1800, 2000}) ? 2 : 1;
            if (at({1200, 1400}) && outer) s += 1;
        } else if (front) {
            s = 1;
        }
    } else if (course == "09") {
        if (turf) {
            if (closer) s = 1;
            if (at({1600})) {
                if (outer) s -= 1;
                if (style == "逃げ") s -= 1;
            }
        } else {
            if (at({1200}) && front) s = 1;
            if (at({1800}) && closer) s += 1;
        }
    } else if (course == "10") {
        if (turf) {
            if (at({1700, 1800}) && inner) s = 1;
            if (at({1000, 1200, 1700}) && front) s += 1;
        } else if (inner) {
            s = 1;
        }
    }
    return s;
}

struct Figure {
    double value;
    std::string note;  // how it came about, for failure messages
};

// Worked example: standard 1225, time 1230, factor 0.8, weight 560 and no allowance give -0.4 + 80
// + 2 = 81.6. Jockey rate 10 and trainer rate 20 then take off 2.04 + 1.632, leaving 77.928, and
// going "2" on surface 1 adds 0.5, giving 78.428. ambiguous is only ever set, never cleared.
Figure speedFigure(const Masters& masters, const std::string& jockeyName,
                   const std::string& trainerCode, long time, long distance, long weight,
                   long course, long track, const std::string& going, bool& ambiguous) {
    int allowance = 0;
    double jockeyRate = 0, trainerRate = 0;
    const std::string name = trimHalfWidthBlanks(jockeyName);
    const auto j = masters.jockeyByShortName.find(name);
    if (j != masters.jockeyByShortName.end()) {
        // A short name shared by several jockeys still uses the first code's allowance and course
        // rate; the flag only counts such runners for the summary.
        if (j->second.size() > 1) ambiguous = true;
        const Person& p = masters.jockeys.at(j->second.front());
        allowance = static_cast<int>(numeric(p.minarai));
        if (course >= 1 && course <= 10) jockeyRate = p.course[course - 1];
    }
    const auto t = masters.trainers.find(trainerCode);
    if (t != masters.trainers.end() && course >= 1 && course <= 10) {
        trainerRate = t->second.course[course - 1];
    }
    // Tracks 11 to 22 give surface 1 and tracks 23 and 24 give surface 2. Any other track gives 0,
    // and no key in the table starts with 0.
    const int surface = track >= 11 && track <= 22 ? 1 : track == 23 || track == 24 ? 2 : 0;
    const long key = surface * 1000000L + course * 10000L + distance;
    const auto it = standards().find(key);
    const int std = it == standards().end() ? 0 : it->second.tenths;
    const float factor = it == standards().end() ? 0.0f : it->second.factor;
    // A missing standard gives 70. As a non-zero figure it still takes part in the average in
    // engineRow.
    if (std == 0) return {70, "no standard for key " + std::to_string(key)};
    double f = double(std - time) / 10 * factor + 80 + 2 * (double(weight) / 10 - 55) + allowance;
    // Removes 25% of the jockey's course rate and 10% of the trainer's, both read as percentages
    // of the figure itself.
    f = f - (f * 0.25 * jockeyRate / 100 + f * 0.1 * trainerRate / 100);
    if (surface == 1) {
        if (going == "2")
            f += 0.5;
        else if (going == "3")
            f += 1.0;
        else if (going == "4")
            f += 1.5;
    } else {
        if (going == "2")
            f -= 1.0;
        else if (going == "4")
            f += 0.5;
    }
    std::ostringstream note;
    note.precision(10);
    note << "key " << key << " std " << std << " time " << time << " wt " << weight << " allow "
         << allowance << " jr " << jockeyRate << " tr " << trainerRate << " going " << going
         << " -> " << f;
    return {f, note.str()};
}

// The engine's columns for one runner: entry z (1-based) of the race.
Row engineRow(const Masters& masters, const Multipliers& mult, const RaceValues& race,
              std::int64_t raceNo, const std::vector<std::string>& entry, int z, const Horse& h,
              std::string& context, bool& ambiguous) {
    // Builds the expected engine columns from the entry text, the masters, the horse's aptitudes
    // and its five history entries, in that order. context collects the intermediate values for
    // failure messages. Each stored value is rounded the way the store holds it before a later
    // step uses it.
    Row r;
    r["RaceNo"] = raceNo;
    // Character positions in the entry: 1 is the bracket, 12 to 14 the weight, 15 to 18 the jockey
    // code and 20 to 23 the trainer code.
    const std::int64_t waku = numeric(mid(entry, 1, 1));
    r["WakuNo"] = waku;
    r["WakuUmaNo"] = std::int64_t{z};
    const std::string jockeyCode = mid(entry, 15, 4);
    r["CodeKisi"] = jockeyCode;
    // Only two-character codes from "01" to "10" give a course index, for example "05" gives 5;
    // any other code gives 0.
    const int courseIndex = race.course >= "01" && race.course <= "10" && race.course.size() == 2
                                ? static_cast<int>(numeric(race.course))
                                : 0;
    std::optional<std::int64_t> kCose, cCose;
    // A jockey missing from the masters gets its code as its name, blanks for the marks and 0 for
    // both rates. The course rate is 0 here, not NULL.
    if (const auto j = masters.jockeys.find(jockeyCode); j == masters.jockeys.end()) {
        r["NameKisi"] = jockeyCode;
        r["touzaiKisi"] = std::string(" ");
        r["MinaraiKisi"] = std::string(" ");
        r["KSougouRen"] = std::int64_t{0};
        kCose = 0;
    } else {
        const auto name = chars(j->second.name);
        // The name is its first three characters plus the ninth; a name shorter than nine
        // characters keeps only the first three.
        r["NameKisi"] = mid(name, 1, 3) + mid(name, 9, 1);
        const auto& tz = j->second.touzai;
        // Codes 1 and 2 get their own marks; any other code, blank included, gets the third mark.
        r["touzaiKisi"] = std::string(tz == "1" ? "東" : tz == "2" ? "西" : "招");
        const auto& mi = j->second.minarai;
        r["MinaraiKisi"] = mi == "1" || mi == "2" || mi == "3" ? mi : std::string(" ");
        r["KSougouRen"] = halfEven(j->second.overall);
        if (courseIndex >= 1 && courseIndex <= 10)
            kCose = halfEven(j->second.course[courseIndex - 1]);
    }
    const std::string trainerCode = mid(entry, 20, 4);
    if (const auto t = masters.trainers.find(trainerCode); t == masters.trainers.end()) {
        r["NameChok"] = trainerCode;
        r["touzaiChok"] = std::string(" ");
        r["CSougouRen"] = std::int64_t{0};
        cCose = 0;
    } else {
        const auto name = chars(t->second.name);
        r["NameChok"] = mid(name, 1, 3) + mid(name, 9, 1);
        const auto& tz = t->second.touzai;
        r["touzaiChok"] = std::string(tz == "1" ? "東" : tz == "2" ? "西" : "招");
        r["CSougouRen"] = halfEven(t->second.overall);
        if (courseIndex >= 1 && courseIndex <= 10)
            cCose = halfEven(t->second.course[courseIndex - 1]);
    }
    // A course outside the ten leaves the column as it was; a new row holds nothing there.
    r["KCoseRen"] = kCose ? Cell(*kCose) : Cell(Null{});
    r["CCoseRen"] = cCose ? Cell(*cCose) : Cell(Null{});

    // Running style from the third-corner positions.
    long runnersSum = 0, cornerSum = 0, n = 0;
    for (int k = 0; k < 5; ++k) {
        // An entry with "00" at characters 74 to 75 takes no part in the averages.
        if (mid(h.inf[k], 74, 2) == "00") continue;
        runnersSum += numeric(mid(h.inf[k], 30, 2));
        cornerSum += numeric(mid(h.inf[k], 74, 2));
        ++n;
    }
    std::int64_t shisuu = 0;
    std::string style = " ";
    if (n > 0) {
        const double meanRunners = double(runnersSum) / n;
        const double meanCorner = double(cornerSum) / n;
        // For example a mean corner position of 5 in fields averaging 16 runners gives 10 × 5 / 16
        // = 3.125, so 3, and the style "先行". The bands are: under 2, up to 4, up to 8, and above
        // that.
        shisuu = halfEven(10 * meanCorner / meanRunners);
        style = shisuu < 2 ? "逃げ" : shisuu <= 4 ? "先行" : shisuu <= 8 ? "差し" : "追い";
    }
    r["Shisuu3kaku"] = shisuu;
    r["Tokusei3kaku"] = style;

    // Aptitude marks.
    const auto& a = h.apt;
    // The first mark wins only when its sum is strictly greater. Otherwise the second mark is used
    // when its sum is non-zero, so a tie such as 30 and 30 gives the second, and two zeros give a
    // blank.
    const auto mark = [](std::int64_t first, std::int64_t second, const char* f, const char* s) {
        return std::string(first > second ? f : second != 0 ? s : " ");
    };
    const std::string migi = mark(a.at("BabaShibaR") + a.at("BabaDertR"),
                                  a.at("BabaShibaL") + a.at("BabaDertL"), "右", "左");
    const std::string shiba = mark(a.at("BabaShibaR") + a.at("BabaShibaL"),
                                   a.at("BabaDertR") + a.at("BabaDertL"), "芝", "ダ");
    const std::string tenkou = mark(a.at("JotaiShibaRyo") + a.at("JotaiDertRyo"),
                                    a.at("JotaiShibaOmo") + a.at("JotaiDertOmo"), "良", "重");
    const std::int64_t S = a.at("KyoriShiba1600") + a.at("KyoriDert1600");
    const std::int64_t M = a.at("KyoriShiba2200") + a.at("KyoriDert2200");
    const std::int64_t L = a.at("KyoriShiba2201") + a.at("KyoriDert2201");
    std::string kyori;
    // Ties between bands go to the longer band, and all three at zero give a blank.
    if (S > M)
        kyori = S > L ? "S" : L != 0 ? "L" : " ";
    else
        kyori = M > L ? "M" : L != 0 ? "L" : " ";
    r["TokuseiMigiHidari"] = migi;
    r["TokuseiShibaDert"] = shiba;
    r["TokuseiTenkou"] = tenkou;
    r["TokuseiKyori"] = kyori;

    // Aptitude index.
    const double base = 100.0 / race.runners + static_cast<double>(a.at("BabaSougou"));
    double A = base, W = base;
    const std::string& tr = race.track;
    // Tracks 11 to 16 and 23 count as left, tracks 17 to 22 and 24 as right; other tracks earn no
    // direction bonus.
    const bool left = between(tr, "11", "16") || tr == "23";
    const bool right = between(tr, "17", "22") || tr == "24";
    if ((left && migi == "左") || (right && migi == "右")) {
        A *= 1.2;
        W *= mult.direction;
    }
    const bool turfTrack = between(tr, "11", "22");
    const bool dirtTrack = tr == "23" || tr == "24";
    if ((turfTrack && shiba == "芝") || (dirtTrack && shiba == "ダ")) {
        A *= 1.2;
        W *= mult.surface;
    }
    // Distances from 1 to 1600 fall in band S and 1601 to 2200 in band M; any other value, 0
    // included, falls in band L.
    const std::string band = race.distance >= 1 && race.distance <= 1600      ? "S"
                             : race.distance >= 1601 && race.distance <= 2200 ? "M"
                                                                              : "L";
    if (kyori == band) {
        A *= 1.2;
        W *= mult.distance;
    }
    // The going the horse prefers gets the extra weight, and the other going stays at one tenth;
    // with no preference both get one tenth.
    double good, heavy, goodW, heavyW;
    if (tenkou == "良") {
        good = 1.2 * A / 10;
        heavy = A / 10;
        goodW = mult.going * W / 10;
        heavyW = W / 10;
    } else if (tenkou == "重") {
        good = A / 10;
        heavy = 1.2 * A / 10;
        goodW = W / 10;
        heavyW = mult.going * W / 10;
    } else {
        good = heavy = A / 10;
        goodW = heavyW = W / 10;
    }
    // The A values are stored as single-precision columns. The W values are only rounded to one
    // decimal and kept as doubles, to feed Nouryoku3.
    const float tokusei = oneDecimal(good), omoTokusei = oneDecimal(heavy);
    const double handedGood = asHanded(goodW), handedHeavy = asHanded(heavyW);
    r["TokuseiShisuu"] = Single{tokusei};
    r["OmoTokuseiShisuu"] = Single{omoTokusei};

    // Speed figures.
    std::array<float, 5> sp{};
    double sum = 0;
    int count = 0;
    std::string figures;
    for (int k = 0; k < 5; ++k) {
        const auto& e = h.inf[k];
        // Entries with no time, or with a non-zero character 59, get a figure of 0. The time's
        // first character is multiplied by 600 and the next three are added: "1123" gives 723.
        const long time = numeric(mid(e, 60, 4));
        if (time == 0 || numeric(mid(e, 59, 1)) != 0) {
            sp[k] = 0;
            continue;
        }
        // From the history entry: the jockey name at characters 84 to 91, the distance at 18 to
        // 21, the weight at 64 to 66, the course at 1 to 2, the track at 22 to 23 and the going at
        // 29.
        const Figure f =
            speedFigure(masters, mid(e, 84, 8), h.trainer,
                        numeric(mid(e, 60, 1)) * 600 + numeric(mid(e, 61, 3)),
                        numeric(mid(e, 18, 4)), numeric(mid(e, 64, 3)), numeric(mid(e, 1, 2)),
                        numeric(mid(e, 22, 2)), mid(e, 29, 1), ambiguous);
        sp[k] = oneDecimal(f.value);
        figures += " sp" + std::to_string(k + 1) + "{" + f.note + "}";
        // A figure of exactly 0 is left out of the average; the 70 given when no standard exists
        // is counted.
        if (f.value != 0) {
            sum += f.value;
            ++count;
        }
    }
    for (int k = 0; k < 5; ++k) r["SpBase" + std::to_string(k + 1)] = Single{sp[k]};
    // With no usable run the base is 70.
    const float spBase = count ? oneDecimal(sum / count) : 70.0f;
    r["SpBase"] = Single{spBase};
    // Growth uses the stored single-precision figures, not the unrounded ones. The recent runs are
    // the first two history entries.
    double allSum = 0, recentSum = 0;
    int allN = 0, recentN = 0;
    for (int k = 0; k < 5; ++k) {
        if (sp[k] == 0) continue;
        allSum += sp[k];
        ++allN;
        if (k < 2) {
            recentSum += sp[k];
            ++recentN;
        }
    }
    float seichou = 0;
    if (allN > 0 && recentN > 0) {
        const double all = allSum / allN, recent = recentSum / recentN;
        // For example a recent mean of 80 against an overall mean of 75 gives (80/75 - 1) × 100 =
        // 6.67, so 6.7.
        if (all != 0 && recent != 0) seichou = oneDecimal((recent / all - 1) * 100);
    }
    r["SpSeichou"] = Single{seichou};

    // Ability values, from the stored values.
    const double SB = spBase, SS = seichou;
    const double kc = kCose ? static_cast<double>(*kCose) : 0.0;
    const double cc = cCose ? static_cast<double>(*cCose) : 0.0;
    // For example a weight of 57.0 gives (55 - 57) × 2 = -4.
    const double w = static_cast<double>(numeric(mid(entry, 12, 3))) / 10;
    const double wAdj = (55 - w) * 2;
    const int bias = courseBias(race.course, race.distance, race.track, waku, style);
    // The same value is expected in both the good and the heavy column.
    const double n1 = SB + SS * SB / 100 + kc / 10 + cc / 20 + wAdj;
    r["Nouryoku1"] = Single{oneDecimal(n1)};
    r["OmoNouryoku1"] = Single{oneDecimal(n1)};
    // The aptitude index is applied as a percentage of the base before the jockey and trainer
    // rates are added.
    const auto second = [&](double tokuseiStored) {
        double x = SB + SS * SB / 100 + wAdj;
        x = x + tokuseiStored * x / 100;
        return x + kc / 10 + cc / 20;
    };
    r["Nouryoku2"] = Single{oneDecimal(second(tokusei))};
    r["OmoNouryoku2"] = Single{oneDecimal(second(omoTokusei))};
    // Weights growth by its multiplier, adds 1.3% of the base for each point of the rounded going
    // value, applies the course bias as a percentage (doubled for good going), and then adds the
    // jockey and trainer rates scaled by their multipliers.
    const auto third = [&](double handed, int biasFactor) {
        double x = SB + mult.growth * SS * SB / 100 + wAdj;
        x = x + 2 * 0.65 * handed * SB / 100;
        x = x + biasFactor * bias * x / 100;
        return x + kc * 0.25 * x * mult.jockey / 100 + cc * 0.1 * x * mult.trainer / 100;
    };
    r["Nouryoku3"] = Single{oneDecimal(third(handedGood, 2))};
    r["OmoNouryoku3"] = Single{oneDecimal(third(handedHeavy, 1))};

    std::ostringstream c;
    c.precision(10);
    c << "track " << race.track << " dist " << race.distance << " runners " << race.runners << " A "
      << A << " W " << W << " good " << handedGood << " heavy " << handedHeavy << " style " << style
      << " bias " << bias << " w " << w << " sum " << sum << "/" << count << figures;
    context = c.str();
    return r;
}

// ---------------------------------------------------------------------------------------------
// The race rows.

struct Race {
    std::string raceTable, entryTable;
    std::int64_t number = 0;
    Row row;
    RaceValues values;
    std::vector<std::vector<std::string>> entries;  // uma1 … uma18 as characters
};

// The card record gives the race columns, its 18 runner slots of 23 bytes each from byte 168, and
// the names of the race and entries tables.
Race readRace(const std::string& rec) {
    Race race;
    Row& r = race.row;
    const auto text = [&](const std::string& column, std::size_t offset, std::size_t length) {
        r[column] = field(rec, offset, length);
    };
    text("basho", 0, 2);
    text("year", 2, 2);
    text("kaiji", 4, 1);
    text("hiji", 5, 1);
    race.number = numeric(rec.substr(6, 2));
    r["bango"] = race.number;
    text("month", 8, 2);
    text("day", 10, 2);
    text("youbi", 12, 1);
    text("htime", 13, 4);
    text("hondai", 17, 60);
    text("nkai", 77, 3);
    text("jouken1", 80, 2);
    text("jouken2", 82, 3);
    text("jouken3", 85, 1);
    for (int k = 0; k < 4; ++k) text("jouken4" + std::to_string(k + 1), 86 + 3 * k, 3);
    text("kyori", 98, 4);
    text("track", 102, 2);
    text("grade", 104, 1);
    text("tousuu", 105, 2);
    for (int k = 0; k < 5; ++k) text("honshou" + std::to_string(k + 1), 107 + 7 * k, 7);
    for (int k = 0; k < 3; ++k) text("fukashou" + std::to_string(k + 1), 142 + 6 * k, 6);
    text("kyousouy", 160, 1);
    text("recYear", 161, 2);
    text("recKaiji", 163, 1);
    text("recHiji", 164, 1);
    text("recBango", 165, 2);
    text("recKubun", 167, 1);
    for (int k = 0; k < 18; ++k) {
        const std::string e = field(rec, 168 + 23 * k, 23);
        r["uma" + std::to_string(k + 1)] = e;
        race.entries.push_back(chars(e));
    }
    // A card alone expects an RyoOmo of 1.
    r["RyoOmo"] = std::int64_t{1};
    // Without a results record the result columns stay empty.
    for (const char* c :
         {"Kekka1No", "Kekka2No", "Kekka3No", "KekkaWakNo", "KekkaUmaNo", "Kekka1TanAm",
          "Kekka1FukAm", "Kekka2FukAm", "Kekka3FukAm", "KekkaWakAm", "KekkaUmaAm"}) {
        r[c] = Null{};
    }
    // Two bytes of course and two of year, then two of month and two of day. The race and entries
    // tables share these, with the prefixes D and U.
    const std::string meeting = rec.substr(0, 4) + rec.substr(8, 4);
    race.raceTable = "D" + meeting;
    race.entryTable = "U" + meeting;
    race.values.course = std::get<std::string>(r["basho"]);
    race.values.track = std::get<std::string>(r["track"]);
    race.values.runners = numeric(rec.substr(105, 2));
    race.values.distance = numeric(rec.substr(98, 4));
    return race;
}

// For example 7 gives "7", and 0 gives an empty string.
std::string twoDigitsNoZero(long n) {
    return n == 0 ? std::string() : std::to_string(n);  // "##"
}

// The result columns of a results record; the race's table and number by reference.
Row readResult(const std::string& rec, std::string& raceTable, std::int64_t& number) {
    // Builds the table name the same way as readRace, so a result finds its race by table and
    // number.
    raceTable = "D" + rec.substr(0, 4) + rec.substr(8, 4);
    number = numeric(rec.substr(6, 2));
    const auto num = [&](std::size_t offset, std::size_t length) {
        return std::int64_t{numeric(rec.substr(offset, length))};
    };
    Row r;
    r["Kekka1No"] = num(175, 2);
    r["Kekka1TanAm"] = num(177, 7);
    r["Kekka1FukAm"] = num(204, 7);
    r["Kekka2No"] = num(211, 2);
    r["Kekka2FukAm"] = num(213, 7);
    r["Kekka3No"] = num(220, 2);
    r["Kekka3FukAm"] = num(222, 7);
    // The two bytes are joined as they stand; for example '3' and '5' give "3 - 5".
    r["KekkaWakNo"] = rec.substr(247, 1) + " - " + rec.substr(248, 1);
    r["KekkaWakAm"] = num(249, 7);
    // A zero side becomes empty, so 0 and 12 give " - 12".
    r["KekkaUmaNo"] = twoDigitsNoZero(numeric(rec.substr(274, 2))) + " - " +
                      twoDigitsNoZero(numeric(rec.substr(276, 2)));
    r["KekkaUmaAm"] = num(278, 8);
    return r;
}

// ---------------------------------------------------------------------------------------------

struct CheckResult {
    // Counts only rows that were found and compared, so a failed import leaves every count at
    // zero.
    Mismatches mismatches;
    int races = 0, runners = 0, horses = 0, ambiguous = 0, halves = 0;
    Multipliers multipliers;
    std::string summary() const {
        return std::to_string(runners) + " runners, " + std::to_string(races) + " races, " +
               std::to_string(horses) + " horses, " + std::to_string(mismatches.compared()) +
               " cells compared; " + std::to_string(ambiguous) +
               " runners with a past jockey name shared by two jockeys; " + std::to_string(halves) +
               " roundings where a 15-digit half and the exact binary value disagree\n";
    }
};

using Mutation = void (*)(zelvanor::sample::SampleData&);

// Generates a weekend from the seed, optionally alters it, writes its files and imports them in a
// fixed order. It then compares the horse table, every race table and every entries table with
// values worked out here. Every difference is collected rather than stopping at the first.
CheckResult importAndCheck(std::uint32_t seed, const std::optional<std::array<int, 7>>& weights,
                           Mutation mutate = nullptr) {
    using zelvanor::ArchiveKind;
    CheckResult out;
    Mismatches& m = out.mismatches;
    TempFolder files, data;
    // The counter is global, so it is reset here for each run.
    halfReadingsThatDiffer = 0;
    auto sample = zelvanor::sample::generateSample(zelvanor::sample::SampleSize::Weekend, seed);
    if (mutate) mutate(sample);
    zelvanor::sample::writeSample(sample, files.path(), true);
    const zelvanor::AppPaths paths(data.path());
    {
        zelvanor::Database mast(paths.mastPath());
        // Makes sure the constants table exists; the weights are saved only when a test passes
        // them.
        zelvanor::ensureConstantsTable(mast);
        if (weights) zelvanor::saveConstants(mast, *weights, "ab");
    }
    SilentNotifier notifier;
    // Jockeys and trainers come before horses and results, since the engine reads the masters
    // while importing.
    const std::array<std::pair<ArchiveKind, const char*>, 4> order = {{
        {ArchiveKind::Jockeys, "kisi.lzh"},
        {ArchiveKind::Trainers, "chok.lzh"},
        {ArchiveKind::Horses, "umaj.lzh"},
        {ArchiveKind::Results, "sei1.lzh"},
    }};
    for (const auto& [kind, archive] : order) {
        if (!zelvanor::archiveImport(kind, files / archive, zelvanor::OwnConnections(paths),
                                     notifier, {})) {
            m.note("import", std::string(archive) + " failed: " + notifier.problems);
            // Stops at the first failed archive, with all counts still at zero, so the tests'
            // count checks fail as well.
            return out;
        }
    }

    // Horses.
    std::map<std::string, Horse> horses;
    std::vector<std::string> horseOrder;
    for (std::size_t i = 0; i + kHorseRecord <= sample.umaj.size(); i += kHorseRecord) {
        Horse h = readHorse(sample.umaj.substr(i, kHorseRecord));
        horseOrder.push_back(h.code);
        // emplace keeps the first record of a repeated code.
        horses.emplace(h.code, std::move(h));
    }
    Database mast(paths.mastPath());
    const Masters masters = readMasters(mast);
    const Multipliers mult = readMultipliers(mast);
    out.multipliers = mult;
    {
        const auto stored = readTable(mast, "競走馬", "umacode");
        // A size mismatch also catches duplicate keys, which readTable folds into one row.
        if (stored.size() != horses.size()) {
            m.note("競走馬 rows", "want " + std::to_string(horses.size()) + ", got " +
                                      std::to_string(stored.size()));
        }
        for (const auto& [code, h] : horses) {
            const auto it = stored.find(code);
            if (it == stored.end()) {
                m.note("競走馬 rows", "horse " + code + " missing");
                continue;
            }
            Row want = h.row;
            // Rows of the horse table expect NULL in every engine column.
            for (const auto& c : kEngineColumns) want[c] = Null{};
            for (const auto& c : kUnwritten) want[c] = Null{};
            compareRow(m, "競走馬 " + code, want, it->second);
            ++out.horses;
        }
    }

    // Races in file order; an entries row holds what the last race naming its horse computed.
    std::map<std::string, std::map<std::int64_t, Race>> racesByTable;
    std::map<std::string, std::map<std::string, std::pair<Row, std::string>>> expectedEntries;
    for (std::size_t i = 0; i + kCardRecord <= sample.den1.size(); i += kCardRecord) {
        Race race = readRace(sample.den1.substr(i, kCardRecord));
        for (int z = 1; z <= 18; ++z) {
            const auto& entry = race.entries[z - 1];
            // The horse code is characters 2 to 9 of the entry; slots whose code no horse record
            // holds are skipped.
            const auto h = horses.find(mid(entry, 2, 8));
            if (h == horses.end()) continue;
            Row want;
            // Starts from the horse's own columns, then lays the engine's columns over them.
            for (const auto& [column, cell] : h->second.row) want[column] = cell;
            for (const auto& c : kUnwritten) want[c] = Null{};
            std::string context;
            bool ambiguous = false;
            for (auto& [column, cell] : engineRow(masters, mult, race.values, race.number, entry, z,
                                                  h->second, context, ambiguous)) {
                want[column] = cell;
            }
            if (ambiguous) ++out.ambiguous;
            // A later race naming the same horse in the same entries table replaces the expected
            // row, matching what the existing comment says the table holds.
            expectedEntries[race.entryTable][h->second.code] = {
                want, race.raceTable + " race " + std::to_string(race.number) + " slot " +
                          std::to_string(z) + " " + context};
        }
        const auto table = race.raceTable;
        const auto number = race.number;
        racesByTable[table][number] = std::move(race);
    }
    for (std::size_t i = 0; i + kResultRecord <= sample.sei1.size(); i += kResultRecord) {
        std::string table;
        std::int64_t number = 0;
        const Row result = readResult(sample.sei1.substr(i, kResultRecord), table, number);
        const auto t = racesByTable.find(table);
        // Results whose race is not on any card are ignored.
        if (t == racesByTable.end() || !t->second.count(number)) continue;
        for (const auto& [column, cell] : result) t->second[number].row[column] = cell;
    }

    Database tran(paths.tranPath());
    std::vector<std::string> wantTables;
    for (const auto& [table, races] : racesByTable) {
        wantTables.push_back(table);
        // Every race table is expected to have an entries table with the same suffix.
        wantTables.push_back("U" + table.substr(1));
    }
    wantTables.emplace_back(zelvanor::kRaceSummaryTable);
    wantTables.emplace_back(zelvanor::kSummarisedMeetingsTable);
    std::sort(wantTables.begin(), wantTables.end());
    auto gotTables = tran.userTables();
    std::sort(gotTables.begin(), gotTables.end());
    // The lists must match exactly, so an extra table fails the check as well as a missing one.
    if (gotTables != wantTables) {
        std::string g;
        for (const auto& t : gotTables) g += t + " ";
        m.note("tran.mdb tables", "unexpected table list: " + g);
    }
    for (const auto& [table, races] : racesByTable) {
        // A missing table is already reported through the table list, so it is skipped here.
        if (!tran.hasTable(table)) continue;
        const auto stored = readTable(tran, table, "bango");
        if (stored.size() != races.size()) {
            m.note(table + " rows", "want " + std::to_string(races.size()) + ", got " +
                                        std::to_string(stored.size()));
        }
        for (const auto& [number, race] : races) {
            const auto it = stored.find(std::to_string(number));
            if (it == stored.end()) {
                m.note(table + " rows", "race " + std::to_string(number) + " missing");
                continue;
            }
            compareRow(m, table + " race " + std::to_string(number), race.row, it->second);
            ++out.races;
        }
    }
    for (const auto& [table, rows] : expectedEntries) {
        if (!tran.hasTable(table)) continue;
        const auto stored = readTable(tran, table, "umacode");
        if (stored.size() != rows.size()) {
            m.note(table + " rows", "want " + std::to_string(rows.size()) + ", got " +
                                        std::to_string(stored.size()));
        }
        for (const auto& [code, expected] : rows) {
            const auto it = stored.find(code);
            if (it == stored.end()) {
                m.note(table + " rows", "horse " + code + " missing");
                continue;
            }
            compareRow(m, table + " " + code, expected.first, it->second, expected.second);
            ++out.runners;
        }
    }
    out.halves = halfReadingsThatDiffer;
    return out;
}

// Cases the generator does not make, written into its files: a horse without placing counts in a
// 16-runner race (its aptitude index is 6.25 / 10 exactly, a half), a jockey and a trainer that
// the masters lack, and past races with an abnormal result, no time, a jockey name no master
// holds, a distance without a standard time and heavy going.
void addEdgeCases(zelvanor::sample::SampleData& s) {
    // Finds the first card whose field of bytes 105 to 106 reads "16".
    std::size_t race = 0;
    while (race + kCardRecord <= s.den1.size() && s.den1.compare(race + 105, 2, "16") != 0) {
        race += kCardRecord;
    }
    // An ASSERT only returns from this function; the test checks HasFailure afterwards.
    ASSERT_LT(race, s.den1.size()) << "no 16-runner race";
    const auto horseRecord = [&](int slot) {
        // A slot's horse code starts at its second byte, matching mid(entry, 2, 8) in
        // importAndCheck.
        const std::string code = s.den1.substr(race + 168 + 23 * (slot - 1) + 1, 8);
        for (std::size_t i = 0; i + kHorseRecord <= s.umaj.size(); i += kHorseRecord) {
            if (s.umaj.compare(i, 8, code) == 0) return i;
        }
        return std::string::npos;
    };
    const std::size_t plain = horseRecord(1);
    ASSERT_NE(plain, std::string::npos);
    // Writes '0' over all 23 × 12 count bytes, so every count and every rate of this horse is 0.
    s.umaj.replace(plain + 361, 23 * 12, std::string(23 * 12, '0'));
    // Byte 14 of slot 2 starts the jockey code that engineRow reads at characters 15 to 18; byte
    // 19 of slot 3 starts the trainer code.
    s.den1.replace(race + 168 + 23 * 1 + 14, 4, "9999");  // slot 2: unknown jockey
    s.den1.replace(race + 168 + 23 * 2 + 19, 4, "9998");  // slot 3: unknown trainer

    // A horse with five past runs.
    std::size_t veteran = std::string::npos;
    for (std::size_t h = 0; h + kHorseRecord <= s.umaj.size(); h += kHorseRecord) {
        // Looks for another horse whose fifth history entry has non-zero bytes at 80 to 83, the
        // same bytes that are set to "0000" in its second entry below.
        if (h != plain && s.umaj.compare(h + 637 + 4 * 136 + 80, 4, "0000") != 0) {
            veteran = h;
            break;
        }
    }
    ASSERT_NE(veteran, std::string::npos) << "no horse with five runs";
    const auto entry = [&](int k) { return veteran + 637 + 136 * (k - 1); };
    // Each of the five history entries of the same horse gets one change, so every case lands in
    // its own entry.
    s.umaj[entry(1) + 79] = '1';
    s.umaj.replace(entry(2) + 80, 4, "0000");
    s.umaj.replace(entry(3) + 104, 16, s.umaj.substr(veteran + 9, 16));  // its own name
    s.umaj.replace(entry(4) + 17, 4, "1900");
    s.umaj[entry(5) + 31] = '3';
}

// Two runs: a fresh folder as the command-line import leaves it, and one whose
// weights the user changed first, so that every multiplier differs from the defaults.
TEST(EngineCheck, DefaultWeightsEveryColumnOfEveryRaceAndRunner) {
    // Seed 7 with no weights saved, so the multipliers come from whatever ensureConstantsTable
    // stores.
    const CheckResult r = importAndCheck(7, std::nullopt);
    // Weights 2, 2, 2, 2, 1, 1, 1 as a new data folder holds them.
    const Multipliers& m = r.multipliers;
    EXPECT_EQ(std::vector<float>(
                  {m.direction, m.surface, m.distance, m.going, m.growth, m.jockey, m.trainer}),
              std::vector<float>({1.4f, 1.4f, 1.4f, 1.4f, 0.5f, 1.2f, 1.2f}));
    // The generated weekend holds 72 races, and every one of them must be found and compared.
    EXPECT_EQ(r.races, 72);
    EXPECT_GT(r.runners, 900);
    EXPECT_GT(r.horses, 900);
    EXPECT_TRUE(r.mismatches.empty()) << r.summary() << r.mismatches.report();
}

TEST(EngineCheck, ChangedWeightsEveryColumnOfEveryRaceAndRunner) {
    // A different seed and different weights; each weight maps to a multiplier as readMultipliers
    // describes.
    const CheckResult r = importAndCheck(11, std::array<int, 7>{0, 3, 1, 2, 0, 2, 3});
    const Multipliers& m = r.multipliers;
    EXPECT_EQ(std::vector<float>(
                  {m.direction, m.surface, m.distance, m.going, m.growth, m.jockey, m.trainer}),
              std::vector<float>({1.0f, 1.6f, 1.2f, 1.4f, 0.0f, 1.4f, 1.6f}));
    EXPECT_EQ(r.races, 72);
    EXPECT_GT(r.runners, 900);
    EXPECT_TRUE(r.mismatches.empty()) << r.summary() << r.mismatches.report();
}

TEST(EngineCheck, EdgeCasesWrittenIntoTheGeneratedFiles) {
    const CheckResult r = importAndCheck(7, std::nullopt, addEdgeCases);
    // Stops here if addEdgeCases could not find a 16-runner race or a horse with five runs.
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_EQ(r.races, 72);
    EXPECT_GT(r.runners, 900);
    EXPECT_TRUE(r.mismatches.empty()) << r.summary() << r.mismatches.report();
}

}  // namespace
