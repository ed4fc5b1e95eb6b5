#pragma once

// Comma-separated values for spreadsheets, written row by row to a stream so that an export of
// many seasons never holds more than one row. Fields are quoted as RFC 4180 asks (a field holding
// a comma, a double quote, a carriage return or a line feed is put in double quotes, its quotes
// doubled) and rows end with CR LF. UTF-8 output starts with a byte-order mark: without it a
// spreadsheet set up for Japanese reads the file as code page 932.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelvanor {

enum class CsvEncoding { Utf8, Cp932 };

// A field holds a character code page 932 has no code for. Thrown before anything of its row is
// written.
class CsvEncodingError : public std::runtime_error {
  public:
    CsvEncodingError(const std::string& message, std::size_t row, std::size_t column,
                     std::string character)
        : std::runtime_error(message), row(row), column(column), character(std::move(character)) {}
    std::size_t row;        // 1 for the header row
    std::size_t column;     // 1 for the first field
    std::string character;  // the character, as UTF-8
};

class CsvWriter {
  public:
    CsvWriter(std::ostream& out, CsvEncoding encoding);

    // Adds a field to the row being made; text is UTF-8.
    CsvWriter& field(std::string_view text);
    CsvWriter& field(std::int64_t number);
    // Encodes and writes the row. Throws CsvEncodingError (nothing of the row written) for a
    // character code page 932 cannot hold; whether the stream took it is the stream's state.
    void endRow();

    // Rows written so far, the header row included.
    std::size_t rows() const { return rows_; }

  private:
    std::ostream& out_;
    CsvEncoding encoding_;
    std::string row_;         // the row being made, UTF-8
    std::string encoded_;     // its bytes in code page 932
    std::size_t fields_ = 0;  // in the row being made
    std::size_t rows_ = 0;
    bool started_ = false;  // the byte-order mark is written
};

// A field as RFC 4180 writes it, quoted only when it must be.
std::string csvField(std::string_view text);

}  // namespace zelvanor
