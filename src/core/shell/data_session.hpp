#pragma once

// The program's two databases, each opened once and kept open for the program's life: opening a
// SQLite file re-reads its whole schema, which with many seasons stored costs far more than
// showing a race. Each program opens one session; long work on a worker thread (an import, a
// recomputation) borrows its connections (WorkConnections).

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>

#include "core/shell/app_paths.hpp"
#include "core/store/database.hpp"

namespace zelvanor {

class DataSession {
  public:
    explicit DataSession(AppPaths paths);
    ~DataSession();
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    const AppPaths& paths() const { return paths_; }
    // Opened on first use (created when missing) and kept.
    Database& mast();
    Database& tran();
    // The same, or null when the file does not exist: reading creates nothing.
    Database* existingMast();
    Database* existingTran();
    // Opens those that exist on a worker thread and reads their schemas there, so that the first
    // window to use them does not wait for it; the first use waits for the worker when it is still
    // busy, and a failure of the worker surfaces there as it would have on opening.
    void preload();
    // Whether preload's worker has read the schemas, waiting at most `wait` for it: when false, a
    // use now would wait, and a window can show itself first and read once this turns true.
    bool schemaRead(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const;
    // Closes both; the next use opens them again. For work that replaces or removes the files.
    void close();
    // Told (true) before a use waits for preload's worker, and (false) when the wait ends: with
    // many seasons stored reading the schema takes seconds, and a window shows it is busy.
    void setWaitNotice(std::function<void(bool waiting)> notice) {
        waitNotice_ = std::move(notice);
    }

  private:
    friend class WorkConnections;
    // Hands the connections over to work (waiting for preload's worker), the session keeping
    // none; those it did not have are left null.
    void lend(std::unique_ptr<Database>& mast, std::unique_ptr<Database>& tran);
    // Takes them back: each has its schema read again and its cache made small on a worker thread,
    // as preload does; one the session opened anew meanwhile is kept instead.
    void takeBack(std::unique_ptr<Database> mast, std::unique_ptr<Database> tran);
    Database& ready(std::unique_ptr<Database>& db, std::future<std::unique_ptr<Database>>& loading,
                    const std::filesystem::path& file);

    AppPaths paths_;
    std::function<void(bool)> waitNotice_;
    std::unique_ptr<Database> mast_;
    std::unique_ptr<Database> tran_;
    std::future<std::unique_ptr<Database>> loadingMast_;
    std::future<std::unique_ptr<Database>> loadingTran_;
};

// The two connections long work on a worker thread (an import, a recomputation) writes through,
// with the store's large page cache, each opened on first use: an import opens nothing before its
// record file is checked. Borrowed from a session, they are the session's own, whose schemas are
// read already (with many seasons stored reading them again costs the work, and then the next
// window, a second or more); they go back to it, with the work's changes, when the work ends.
// Made and ended on the session's thread; meanwhile each connection is used by one thread at a
// time (the combined import stores horses through mast while it makes tables through tran).
class WorkConnections {
  public:
    // Connections of their own, for work without a session (tests, tools).
    explicit WorkConnections(AppPaths paths);
    explicit WorkConnections(DataSession& session);
    ~WorkConnections();
    WorkConnections(const WorkConnections&) = delete;
    WorkConnections& operator=(const WorkConnections&) = delete;

    const AppPaths& paths() const { return paths_; }
    Database& mast();
    Database& tran();

  private:
    DataSession* session_ = nullptr;
    AppPaths paths_;
    std::unique_ptr<Database> mast_;
    std::unique_ptr<Database> tran_;
};

}  // namespace zelvanor
