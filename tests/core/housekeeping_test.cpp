/*
 * Tests compactMast, which rewrites mast.mdb without its free pages and keeps the state before as
 * mast.bak. The tests check that the backup is a separate copy and that a stale mast.new is
 * cleared. They also check that connections open across a compaction keep writing into the live
 * file and lose nothing. A file without free pages is left unmodified while still backed up, and a
 * failure leaves mast.mdb as it was.
 */
#include "core/shell/housekeeping.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "core/shell/app_paths.hpp"
#include "core/shell/constants.hpp"
#include "core/store/store.hpp"
#include "temp_folder.hpp"

using namespace zelvanor;

namespace {

// Opens the given file and reads the user name from its constants, which must exist there.
std::string userNameIn(const std::filesystem::path& file) {
    Database db(file);
    return readConstants(db)->userName;
}

// The table name is pasted in unquoted, so only the plain names these tests use fit.
std::int64_t countRows(Database& db, std::string_view table) {
    auto st = db.prepare("SELECT count(*) FROM " + std::string(table));
    EXPECT_TRUE(st.step());
    return st.int64(0);
}

// Number of pages the file holds but no longer uses.
std::int64_t freePages(Database& db) {
    auto st = db.prepare("PRAGMA freelist_count");
    EXPECT_TRUE(st.step());
    return st.int64(0);
}

// Returns the first row of the check, which reads "ok" for an intact file.
std::string integrity(Database& db) {
    auto st = db.prepare("PRAGMA integrity_check");
    EXPECT_TRUE(st.step());
    return st.text(0);
}

// A compaction as an import runs it: through a connection of its own on mast.mdb.
void compactThrough(const AppPaths& paths) {
    Database mast(paths.mastPath());
    compactMast(mast);
}

TEST(CompactMast, KeepsThePreviousFileAsBakAndLeavesNoNew) {
    TempFolder dir;
    AppPaths paths(dir.path());
    {
        Database mast(paths.mastPath());
        ensureConstantsTable(mast);
    }
    {
        Database mast(paths.mastPath());
        saveConstants(mast, {2, 2, 2, 2, 1, 1, 1}, "A");
    }
    // This compaction leaves mast.bak holding A, which the second compaction replaces with B.
    compactThrough(paths);
    {
        Database mast(paths.mastPath());
        saveConstants(mast, {2, 2, 2, 2, 1, 1, 1}, "B");
    }
    {
        std::ofstream stale(dir / "mast.new");  // left by a compaction that broke off
        stale << "stale";
    }
    compactThrough(paths);

    EXPECT_FALSE(std::filesystem::exists(dir / "mast.new"));
    EXPECT_EQ(userNameIn(dir / "mast.mdb"), "B");
    EXPECT_EQ(userNameIn(dir / "mast.bak"), "B");  // the state before the second compaction
    {
        Database mast(paths.mastPath());
        saveConstants(mast, {2, 2, 2, 2, 1, 1, 1}, "C");
    }
    EXPECT_EQ(userNameIn(dir / "mast.bak"), "B");  // a copy, not the live file under two names
}

// The window program and the command line may both have mast.mdb open: a compaction must not
// leave the other one writing into a file that is no longer mast.mdb.
TEST(CompactMast, AConnectionOpenAcrossItKeepsWritingIntoTheLiveFile) {
    TempFolder dir;
    AppPaths paths(dir.path());
    {
        Database mast(paths.mastPath());
        ensureConstantsTable(mast);
    }
    // Opened before the compaction and used after it: its row must land in mast.mdb, and mast.bak,
    // the state before, must not have it.
    Database other(dir / "mast.mdb");
    other.exec("CREATE TABLE t(x)");
    compactThrough(paths);
    other.exec("INSERT INTO t VALUES (1)");

    Database reopened(dir / "mast.mdb");
    EXPECT_EQ(countRows(reopened, "t"), 1);
    Database backup(dir / "mast.bak");
    EXPECT_EQ(countRows(backup, "t"), 0);
}

TEST(CompactMast, WritesFromAnotherConnectionDuringCompactionsAreAllKept) {
    TempFolder dir;
    AppPaths paths(dir.path());
    {
        Database mast(paths.mastPath());
        ensureConstantsTable(mast);
    }
    {
        // 2000 rows of 200 random bytes give each compaction enough to copy that it overlaps the
        // writer's inserts.
        Database db(dir / "mast.mdb");
        db.exec("CREATE TABLE t(x)");
        db.exec("CREATE TABLE filler(x)");
        db.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO filler SELECT randomblob(200) FROM n");
    }
    constexpr int kInserts = 200;
    std::jthread writer([&] {
        Database db(dir / "mast.mdb");
        db.exec("PRAGMA synchronous = OFF");  // only the locking matters here, not the syncs
        auto insert = db.prepare("INSERT INTO t VALUES (?1)");
        for (int i = 0; i < kInserts; ++i) {
            insert.bind(1, std::int64_t{i});
            insert.run();
            insert.reset();
        }
    });
    // Five compactions run while the writer inserts. join waits for every insert before the rows
    // are counted.
    for (int i = 0; i < 5; ++i) compactThrough(paths);
    writer.join();

    Database db(dir / "mast.mdb");
    EXPECT_EQ(integrity(db), "ok");
    // Every insert made during the compactions is in the live file, and the file checks intact.
    EXPECT_EQ(countRows(db, "t"), kInserts);
}

TEST(CompactMast, GivesBackFreePagesAndLeavesAFileWithoutThemAsItIs) {
    TempFolder dir;
    const AppPaths paths(dir.path());
    {
        Database db(paths.mastPath());
        db.exec("CREATE TABLE t (x TEXT)");
        db.exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO t SELECT printf('%0500d', i) FROM n");
        // Deleting all but 100 of the 2000 rows of 500 characters leaves most pages free.
        db.exec("DELETE FROM t WHERE rowid > 100");
        EXPECT_GT(freePages(db), 0);
    }
    const auto before = std::filesystem::file_size(paths.mastPath());
    compactThrough(paths);
    const auto compacted = std::filesystem::file_size(paths.mastPath());
    // A size under a quarter of the original shows the free pages were given back.
    EXPECT_LT(compacted, before / 4);
    {
        Database db(paths.mastPath());
        EXPECT_EQ(freePages(db), 0);
        EXPECT_EQ(countRows(db, "t"), 100);
    }
    const auto modified = std::filesystem::last_write_time(paths.mastPath());
    // With no free pages left, this compaction leaves mast.mdb untouched, so its modification time
    // is unchanged.
    compactThrough(paths);
    EXPECT_EQ(std::filesystem::last_write_time(paths.mastPath()), modified);
    // mast.bak is still written, a copy of the compacted file.
    EXPECT_EQ(std::filesystem::file_size(dir / "mast.bak"), compacted);
    Database db(paths.mastPath());
    EXPECT_EQ(countRows(db, "t"), 100);
}

TEST(CompactMast, FailureLeavesMastUntouched) {
    TempFolder dir;
    AppPaths paths(dir.path());
    {
        Database mast(paths.mastPath());
        ensureConstantsTable(mast);
    }
    // A non-empty folder named mast.bak.part stands where the compaction writes, so the compaction
    // throws.
    std::filesystem::create_directory(dir / "mast.bak.part");
    std::ofstream(dir / "mast.bak.part" / "x") << "x";  // cannot be removed as a file
    EXPECT_ANY_THROW(compactThrough(paths));
    // The name that ensureConstantsTable stored is still there, so mast.mdb was not replaced.
    EXPECT_EQ(userNameIn(dir / "mast.mdb"), "User");
}

}  // namespace
