#include "core/export/csv_writer.hpp"

#include <utility>

#include "core/records/cp932.hpp"
#include "core/records/display_width.hpp"

namespace zelvanor {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool needsQuotes(std::string_view text) {
    return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

void appendField(std::string& out, std::string_view text) {
    if (!needsQuotes(text)) {
        out.append(text);
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The first character of `text` that code page 932 cannot hold, and where it stands; only asked
// once encoding the whole row failed.
std::pair<std::size_t, std::string> firstUnencodable(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        nextCodePoint(text, pos);
        const std::string_view character = text.substr(start, pos - start);
        try {
            encodeCp932(character);
        } catch (const std::invalid_argument&) {
            return {start, std::string(character)};
        }
    }
    return {text.size(), std::string()};
}

}  // namespace

std::string csvField(std::string_view text) {
    std::string out;
    appendField(out, text);
    return out;
}

CsvWriter::CsvWriter(std::ostream& out, CsvEncoding encoding) : out_(out), encoding_(encoding) {}

CsvWriter& CsvWriter::field(std::string_view text) {
    if (fields_++ > 0) row_ += ',';
    // Text read from the databases may hold bytes that are not UTF-8; a spreadsheet would show
    // them as some other character, so they are written as U+FFFD, as the JSON output does.
    if (isWellFormedUtf8(text)) {
        appendField(row_, text);
    } else {
        appendField(row_, withReplacementCharacters(text));
    }
    return *this;
}

CsvWriter& CsvWriter::field(std::int64_t number) {
    if (fields_++ > 0) row_ += ',';
    row_ += std::to_string(number);
    return *this;
}

void CsvWriter::endRow() {
    row_ += "\r\n";
    const std::string* bytes = &row_;
    if (encoding_ == CsvEncoding::Cp932) {
        try {
            // One call for the whole row: the row is the unit written, and a call per field
            // would cost more than the writing.
            encoded_ = encodeCp932(row_);
            bytes = &encoded_;
        } catch (const std::invalid_argument&) {
            const auto [at, character] = firstUnencodable(row_);
            // The field is the count of separators before it outside quotes.
            std::size_t column = 1;
            bool quoted = false;
            for (std::size_t i = 0; i < at; ++i) {
                if (row_[i] == '"') quoted = !quoted;
                if (row_[i] == ',' && !quoted) ++column;
            }
            const std::size_t row = rows_ + 1;
            row_.clear();
            fields_ = 0;
            throw CsvEncodingError(
                "文字 「" + character + "」 は CP932 (シフトJIS) で書けません (" +
                    std::to_string(row) + " 行目の " + std::to_string(column) + " 列目)。",
                row, column, character);
        }
    }
    if (!started_ && encoding_ == CsvEncoding::Utf8) out_.write(kByteOrderMark.data(), 3);
    started_ = true;
    out_.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    row_.clear();
    fields_ = 0;
    ++rows_;
}

}  // namespace zelvanor
