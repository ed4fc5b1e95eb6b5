#pragma once

// An RFC 4180 reader, as a spreadsheet reads the file: fields in double quotes may hold commas,
// doubled quotes and line breaks, and rows end with CR LF outside quotes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace csv_reading {

using Rows = std::vector<std::vector<std::string>>;

inline Rows parseCsv(std::string_view text) {
    Rows rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& cell = rows.back().back();
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.emplace_back(1);
            ++i;
        } else {
            cell += c;
        }
    }
    rows.pop_back();  // after the last row's line end
    return rows;
}

}  // namespace csv_reading
