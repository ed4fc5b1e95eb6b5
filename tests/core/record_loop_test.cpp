/*
 * Tests the two record loops, serial and decoding ahead, along with the decodeRecords and
 * checkRecords helpers, over a file of fixed-length numbered records. numberedFile writes the
 * records and decodeNumber reads each one's digits back, so every row a loop delivers can be
 * checked against the record number the loop passes with it. A typed suite runs the same cases
 * through Serial and DecodingAhead, which only forward to runRecordLoop and
 * runRecordLoopDecodingAhead. The cases check file order, the progress values, a sink that stops
 * early, and an exception thrown by decode.
 */
#include "core/import/record_loop.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "temp_folder.hpp"

namespace zelvanor {
namespace {

// Six digits plus "\r\n". RecordFile is told this length, so numberedFile must write exactly this
// many bytes per record or every later record would be misaligned.
constexpr std::size_t kRecordLength = 8;

// A record file of `count` records "000001\r\n", "000002\r\n", …
RecordFile numberedFile(const TempFolder& folder, std::size_t count) {
    const auto path = folder / "records.dat";
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 1; i <= count; ++i) {
        std::string number = std::to_string(i);
        // Zero-pads to six digits: for i = 42, "42" gets four '0's, giving "000042\r\n". The tests
        // keep counts to four digits at most.
        out << std::string(6 - number.size(), '0') << number << "\r\n";
    }
    // Closing flushes every record before the path is handed to RecordFile.
    out.close();
    return RecordFile(path, kRecordLength);
}

// The number a record carries.
void decodeNumber(std::string_view record, std::size_t, std::size_t& row) {
    // Reads the six digits as a decimal number and ignores the record number the loop passes, so a
    // sink can compare the two independently.
    row = std::stoul(std::string(record.substr(0, 6)));
}

// Gives both loop functions the same static run signature, so a typed test can call
// TypeParam::template run without knowing which loop it has.
struct Serial {
    template <typename Row, typename Decode, typename Sink>
    static void run(const RecordFile& file, LoopProgress progress, Decode&& decode, Sink&& sink) {
        runRecordLoop<Row>(file, progress, decode, sink);
    }
};

struct DecodingAhead {
    template <typename Row, typename Decode, typename Sink>
    static void run(const RecordFile& file, LoopProgress progress, Decode&& decode, Sink&& sink) {
        runRecordLoopDecodingAhead<Row>(file, progress, decode, sink);
    }
};

template <typename Loop>
class RecordLoop : public ::testing::Test {};
using Loops = ::testing::Types<Serial, DecodingAhead>;
TYPED_TEST_SUITE(RecordLoop, Loops);

// Sizes around the worker's chunk of 256 records, where a loop that lost or repeated a chunk's
// edge would show it.
TYPED_TEST(RecordLoop, HandsEveryRecordDecodedToTheSinkInFileOrderWithItsProgress) {
    for (const std::size_t n : {0u, 1u, 255u, 256u, 257u, 1000u}) {
        SCOPED_TRACE(n);
        TempFolder folder;
        const RecordFile file = numberedFile(folder, n);
        std::vector<int> shown;
        const ProgressFn progressFn = [&](int p) { shown.push_back(p); };
        ProgressSteps steps(progressFn);
        std::vector<std::size_t> numbers;
        // The expectations below treat {steps, 10, 90} as a part that starts at 10 and spans 90,
        // so progress ends at 100.
        TypeParam::template run<std::size_t>(file, {steps, 10, 90}, decodeNumber,
                                             [&](const std::size_t& row, std::size_t number) {
                                                 // decodeNumber makes the row equal to its record's
                                                 // 1-based number, so a mismatch means the loop
                                                 // paired a row with the wrong record.
                                                 EXPECT_EQ(row, number);
                                                 numbers.push_back(number);
                                             });
        ASSERT_EQ(numbers.size(), n);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(numbers[i], i + 1);
        // An empty file delivers no rows and reports no progress, not even the start of the part.
        if (n == 0) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // Each whole step once, rising to the end of the part.
        for (std::size_t k = 1; k < shown.size(); ++k) EXPECT_LT(shown[k - 1], shown[k]);
        EXPECT_EQ(shown.back(), 100);
        EXPECT_GE(shown.front(), 10);
        if (n == 1000) {
            // With 1000 records, every whole value from 10 to 100 is shown once, which gives 91
            // values.
            EXPECT_EQ(shown.size(), 91u);
        }
    }
}

TYPED_TEST(RecordLoop, EndsWhereTheSinkStopsAndPassesOnWhatDecodeThrowsInItsTurn) {
    TempFolder folder;
    const RecordFile file = numberedFile(folder, 700);
    const ProgressFn none;
    ProgressSteps steps(none);

    std::vector<std::size_t> seen;
    TypeParam::template run<std::size_t>(file, {steps, 0, 100}, decodeNumber,
                                         [&](const std::size_t& row, std::size_t) {
                                             seen.push_back(row);
                                             // This sink returns LoopStep, while the sink in the
                                             // first test returns nothing, so both loops accept
                                             // either kind of sink.
                                             return row == 300 ? LoopStep::Stop : LoopStep::Next;
                                         });
    // Exactly 300 rows: once the sink returns Stop, no row decoded ahead reaches it.
    ASSERT_EQ(seen.size(), 300u);
    EXPECT_EQ(seen.back(), 300u);

    // A record that cannot be decoded ends the loop: no row from it on reaches the sink, and
    // those before it that do come in order (decoding ahead, the rows of its chunk are dropped
    // with it; the importer's transaction keeps none of them anyway).
    seen.clear();
    // Throws only for record 520, and decodes every other record normally.
    const auto failing = [](std::string_view record, std::size_t number, std::size_t& row) {
        if (number == 520) throw std::runtime_error("record 520");
        decodeNumber(record, number, row);
    };
    EXPECT_THROW(TypeParam::template run<std::size_t>(
                     file, {steps, 0, 100}, failing,
                     [&](const std::size_t& row, std::size_t) { seen.push_back(row); }),
                 std::runtime_error);
    ASSERT_LT(seen.size(), 520u);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i + 1);
    // Only the serial loop is held to exactly 519 rows. Decoding ahead may drop the other rows of
    // the failing chunk, so for it only the upper bound and the order are checked.
    if (std::is_same_v<TypeParam, Serial>) {
        EXPECT_EQ(seen.size(), 519u);
    }
}

// decodeRecords returns what the callback returns for each record, in order: record 3 gives 30.
// checkRecords stops at the first throw, so records 4 and 5 are never visited.
TEST(RecordChecks, WalkEveryRecordInOrderAndStopAtTheFirstRefusal) {
    TempFolder folder;
    const RecordFile file = numberedFile(folder, 5);
    const std::vector<std::size_t> decoded =
        decodeRecords(file, [](std::string_view record, std::size_t number) {
            std::size_t row = 0;
            decodeNumber(record, number, row);
            return row * 10;
        });
    EXPECT_EQ(decoded, (std::vector<std::size_t>{10, 20, 30, 40, 50}));

    std::vector<std::size_t> checked;
    EXPECT_THROW(checkRecords(file,
                              [&](std::string_view, std::size_t number) {
                                  checked.push_back(number);
                                  if (number == 3) throw ImportError("record 3");
                              }),
                 ImportError);
    EXPECT_EQ(checked, (std::vector<std::size_t>{1, 2, 3}));
}

}  // namespace
}  // namespace zelvanor
