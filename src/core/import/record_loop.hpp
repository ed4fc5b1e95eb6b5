#pragma once

// The one loop every importer walks its record file with. An importer is a decode step (a record
// into the importer's row) and a sink (the row into its tables); the loop owns the rest: the
// records of the opened delivery in file order, numbered from 1 as the messages count them, and
// the progress over the importer's part of the range.
//
// The loop opens no transaction and writes nothing: each importer keeps its transaction, and its
// commit, in its own body around the loop.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/import/ordered_worker.hpp"
#include "core/import/progress.hpp"
#include "core/records/record_file.hpp"

namespace zelvanor {

// What a sink says after a row: on to the next record, or stop here (the results import stops at
// a meeting without race card, keeping what it wrote). A sink that never stops returns nothing.
enum class LoopStep { Next, Stop };

// Where the loop's progress goes: from `from` over `span` percent as the records are handed to
// the sink, shown before each record.
struct LoopProgress {
    ProgressSteps& steps;
    int from = 0;
    int span = 100;
};

// "JRA#SEI1.DAT の 5 件目のレコードは、": how a check's refusal names the record it stops at.
inline std::string refusedRecordText(std::string_view fileName, std::size_t number) {
    return std::string(fileName) + " の " + std::to_string(number) + " 件目のレコードは、";
}

// The checks made before any table is touched: check(record, number) on every record in order,
// refusing the file by throwing ImportError at the first bad one, so that a refused file changes
// nothing.
template <typename Check>
void checkRecords(const RecordFile& file, Check&& check) {
    for (std::size_t i = 1; i <= file.count(); ++i) check(file.record(i), i);
}

// The same walk, keeping what decode(record, number) gives of each record: what the importer
// must know of every record before it writes (the meeting each names, a race's runners).
template <typename Decode>
auto decodeRecords(const RecordFile& file, Decode&& decode) {
    std::vector<std::invoke_result_t<Decode&, std::string_view, std::size_t>> out;
    out.reserve(file.count());
    for (std::size_t i = 1; i <= file.count(); ++i) out.push_back(decode(file.record(i), i));
    return out;
}

namespace record_loop_detail {

template <typename Sink, typename Row>
bool handOver(Sink& sink, Row& row, std::size_t number) {
    if constexpr (std::is_void_v<std::invoke_result_t<Sink&, Row&, std::size_t>>) {
        sink(row, number);
        return true;
    } else {
        return sink(row, number) == LoopStep::Next;
    }
}

}  // namespace record_loop_detail

// The loop: every record decoded by decode(record, number, row) into one reused Row, which
// sink(row, number) then writes, until a sink says LoopStep::Stop. Rows are reused, so decode
// sets the whole row, but the buffers it holds are not allocated again for every record.
template <typename Row, typename Decode, typename Sink>
void runRecordLoop(const RecordFile& file, LoopProgress progress, Decode&& decode, Sink&& sink) {
    const std::size_t n = file.count();
    Row row{};
    for (std::size_t i = 1; i <= n; ++i) {
        progress.steps.show(i, n, progress.from, progress.span);
        decode(file.record(i), i, row);
        if (!record_loop_detail::handOver(sink, row, i)) return;
    }
}

// The same loop with the decoding on a worker thread, a chunk of records ahead of the sink: on
// two cores the decoding then overlaps the writing. decode runs on the worker only, record after
// record in file order, so the state it keeps is its own; sink runs on the calling thread. The
// rows of a chunk written are reused for a later chunk. What decode throws is thrown here when
// its chunk's turn comes, before any row of that chunk.
template <typename Row, typename Decode, typename Sink>
void runRecordLoopDecodingAhead(const RecordFile& file, LoopProgress progress, Decode&& decode,
                                Sink&& sink) {
    // A few chunks ahead are enough to keep the worker busy.
    constexpr std::size_t kChunkRecords = 256;
    constexpr std::size_t kChunksAhead = 4;
    struct Chunk {
        std::size_t first = 0;  // record number
        std::vector<Row> rows;
        OrderedWorker::Job job;
    };
    const std::size_t n = file.count();
    std::vector<std::vector<Row>> spare;  // the rows of chunks written, for the next chunks
    std::deque<Chunk> chunks;
    OrderedWorker worker;  // after the chunks: stopped before they go
    std::size_t next = 1;
    const auto queueChunk = [&] {
        Chunk& chunk = chunks.emplace_back();
        chunk.first = next;
        if (!spare.empty()) {
            chunk.rows = std::move(spare.back());
            spare.pop_back();
        }
        chunk.rows.resize(std::min(kChunkRecords, n + 1 - next));
        next += chunk.rows.size();
        worker.queue(chunk.job, [&chunk, &file, &decode] {
            for (std::size_t r = 0; r < chunk.rows.size(); ++r) {
                decode(file.record(chunk.first + r), chunk.first + r, chunk.rows[r]);
            }
        });
    };
    while (next <= n || !chunks.empty()) {
        while (next <= n && chunks.size() < kChunksAhead) queueChunk();
        Chunk& chunk = chunks.front();
        worker.wait(chunk.job);
        for (std::size_t r = 0; r < chunk.rows.size(); ++r) {
            const std::size_t i = chunk.first + r;
            progress.steps.show(i, n, progress.from, progress.span);
            if (!record_loop_detail::handOver(sink, chunk.rows[r], i)) return;
        }
        spare.push_back(std::move(chunk.rows));
        chunks.pop_front();
    }
}

}  // namespace zelvanor
