/*
 * Checks how DataSession hands out its two connections, tran() and mast(), whether or not
 * preload() first started a worker to open them. Each stays one object per session, and preload
 * creates no file on its own. A worker's failure is thrown at first use and dropped by close(),
 * and a use that must wait for the worker is announced through the wait notice as true and then
 * false. WorkConnections either borrows the session's connections, leaving the session to open
 * fresh ones meanwhile, or opens its own only when used and hands them to the session when it
 * ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/shell/data_session.hpp"
#include "core/store/store.hpp"
#include "temp_folder.hpp"

namespace zelvanor {
namespace {

TEST(DataSession, KeepsOneConnectionPerDatabaseWhetherPreloadedOrNot) {
    TempFolder folder;
    // Runs the same checks with and without a preload, each time on a new session over the same
    // folder.
    for (const bool preload : {false, true}) {
        DataSession session{AppPaths(folder.path())};
        if (preload) session.preload();
        Database& tran = session.tran();
        // Repeated calls must return the very same object, not a new connection.
        EXPECT_EQ(&tran, &session.tran());
        EXPECT_NE(static_cast<void*>(&tran), static_cast<void*>(&session.mast()));
        tran.exec("CREATE TABLE IF NOT EXISTS D05981003 (bango INTEGER)");
        EXPECT_TRUE(session.tran().hasTable("D05981003"));
    }
    // The mast() call in the comparison is what opened mast.mdb, so the file exists after the
    // loop.
    EXPECT_TRUE(std::filesystem::exists(folder / "mast.mdb"));
}

TEST(DataSession, PreloadCreatesNoFile) {
    TempFolder folder;
    DataSession session{AppPaths(folder.path())};
    session.preload();
    session.close();
    // Even after close() collects the worker, the folder is still empty.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(DataSession, APreloadThatFailedSurfacesOnFirstUseAndCloseForgetsIt) {
    TempFolder folder;
    {
        // 4096 bytes of 'x' are no SQLite database, so the worker fails when it opens the file.
        std::ofstream notADatabase(folder / "tran.mdb");
        notADatabase << std::string(4096, 'x');
    }
    DataSession session{AppPaths(folder.path())};
    session.preload();
    // The worker's failure is kept and thrown here, at the first use of tran().
    EXPECT_THROW(session.tran(), StoreError);
    session.close();
    // A second preload fails in the same way, and close() discards its error.
    session.preload();
    session.close();  // the failed worker is collected without throwing
    std::filesystem::remove(folder / "tran.mdb");
    // With the bad file gone, tran() opens a new database without a preload.
    EXPECT_NO_THROW(session.tran());
}

TEST(DataSession, WorkBorrowsTheSessionsConnectionsAndGivesThemBackWithItsChanges) {
    TempFolder folder;
    DataSession session{AppPaths(folder.path())};
    session.tran().exec("CREATE TABLE D05981003 (bango INTEGER)");
    // Records the connection the session already holds, which has read the schema with D05981003.
    sqlite3* const windows = session.tran().handle();
    {
        WorkConnections work(session);
        // The connection whose schema is read already, not a new one.
        EXPECT_EQ(work.tran().handle(), windows);
        work.tran().createTable("D05981004", std::vector<ColumnDef>{{"bango", ColumnType::Long}});
        // Meanwhile a window opens one of its own.
        EXPECT_NE(session.tran().handle(), windows);
        EXPECT_TRUE(session.tran().hasTable("D05981004"));
    }
    // The session keeps the one it opened meanwhile.
    session.close();
    sqlite3* opened = nullptr;
    {
        WorkConnections work(session);
        work.tran().exec("CREATE TABLE D05981005 (bango INTEGER)");
        opened = work.tran().handle();
    }
    // One the work opened itself is the session's afterwards.
    Database& tran = session.tran();
    EXPECT_EQ(tran.handle(), opened);
    EXPECT_TRUE(tran.hasTable("D05981003"));
    EXPECT_TRUE(tran.hasTable("D05981005"));
    EXPECT_EQ(tran.columns("D05981004").size(), 1u);
}

TEST(DataSession, WorkWithoutASessionOpensNothingUntilUsed) {
    TempFolder folder;
    { WorkConnections work{AppPaths(folder.path())}; }
    EXPECT_FALSE(std::filesystem::exists(folder / "tran.mdb"));
    EXPECT_FALSE(std::filesystem::exists(folder / "mast.mdb"));
    DataSession session{AppPaths(folder.path())};
    {
        WorkConnections work(session);
        work.mast().exec("CREATE TABLE t (x)");
    }
    // Only mast was used, so tran.mdb is still not created.
    EXPECT_FALSE(std::filesystem::exists(folder / "tran.mdb"));
    EXPECT_TRUE(session.mast().hasTable("t"));
}

TEST(DataSession, AUseThatWaitsForThePreloadIsToldBeforeAndAfter) {
    TempFolder folder;
    {
        Database tran(folder / "tran.mdb");
        tran.exec("CREATE TABLE D05981003 (bango INTEGER)");
    }
    // The worker cannot read the schema while another program writes the file.
    Database writer(folder / "tran.mdb");
    // The exclusive lock blocks the worker from reading the schema until the commit.
    writer.exec("BEGIN EXCLUSIVE");
    std::vector<bool> told;
    DataSession session{AppPaths(folder.path())};
    session.setWaitNotice([&](bool waiting) { told.push_back(waiting); });
    session.preload();
    // Commits after 200 ms, which releases the worker and so the waiting tran() call.
    std::thread done([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        writer.exec("COMMIT");
    });
    const bool found = session.tran().hasTable("D05981003");
    done.join();
    EXPECT_TRUE(found);
    // One notice as the wait begins and one as it ends.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // Once loaded, nothing more to wait for.
    session.tran();
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace
}  // namespace zelvanor
