#pragma once

#include <filesystem>
#include <string_view>

#include "core/store/database.hpp"

namespace zelvanor {

// True when the database file holds a user table of exactly that name; a missing file is not
// created.
inline bool tableExists(const std::filesystem::path& database, std::string_view table) {
    if (!std::filesystem::exists(database)) return false;
    Database db(database);
    return db.hasTable(table);
}

}  // namespace zelvanor
