/*
 * Builds a one-table SQLite file from the scenario's channels and puts it at the given path. What
 * stands at that path is checked first. Then a temporary file beside it is filled in one
 * transaction, closed and renamed over the path. The two deleters let unique_ptr own the
 * connection and the prepared insert.
 */
#include "ChannelNameDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace IoServerDaemon {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

} // namespace

bool WriteChannelNameDatabase(const Drawing::Windows::IoServerScenario& scenario, const std::string& path,
                              std::string& error)
{
    // A file of another user, or a link to one, in the database's place is not taken over.
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0) {
        struct stat target {};
        // stat follows the link where lstat does not, so a link passes only when it leads to a
        // regular file of this user, and a dangling one is refused. The rename below replaces the
        // link itself and leaves its target as it was.
        const bool own = S_ISLNK(there.st_mode) ? ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) &&
                                                      target.st_uid == ::geteuid()
                                                : S_ISREG(there.st_mode) && there.st_uid == ::geteuid();
        if (!own) {
            error = "not a file of this user's own";
            return false;
        }
    }
    // Written beside the target and renamed, so a reader never sees half a table.
    const std::string temporary = path + ".tmp";
    // sqlite3_open takes up an existing file, so a leftover that already holds the table would
    // make CREATE TABLE fail.
    std::remove(temporary.c_str());
    sqlite3* opened = nullptr;
    const int status = sqlite3_open(temporary.c_str(), &opened);
    std::unique_ptr<sqlite3, CloseDatabase> database(opened);
    const auto fail = [&](const char* what) {
        error = std::string(what) + ": " + (database ? sqlite3_errmsg(database.get()) : "out of memory");
        database.reset();
        std::remove(temporary.c_str());
        return false;
    };
    if (status != SQLITE_OK)
        return fail("cannot create the database");
    // Without the BEGIN each insert would be a transaction of its own, with its own wait for the
    // disk.
    if (sqlite3_exec(database.get(),
                     "CREATE TABLE ChannelName (ChannelName TEXT NOT NULL, ChannelNr INTEGER NOT NULL);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot create the table");
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(database.get(), "INSERT INTO ChannelName VALUES (?, ?)", -1, &prepared, nullptr) !=
        SQLITE_OK)
        return fail("cannot prepare the insert");
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> insert(prepared);
    for (const auto& [number, channel] : scenario.channels) {
        const std::string tag = channel.text.tagName().ToUtf8();
        // Channels without a tag get no row; two channels with the same tag get one each, as the
        // table has no unique key.
        if (tag.empty())
            continue;
        sqlite3_bind_text(insert.get(), 1, tag.c_str(), static_cast<int>(tag.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert.get(), 2, number);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return fail("cannot insert a name");
        // A stepped statement takes new bindings only after a reset.
        sqlite3_reset(insert.get());
    }
    // sqlite3_close refuses with SQLITE_BUSY while a statement is open, so the insert goes before
    // the connection.
    insert.reset();
    if (sqlite3_exec(database.get(), "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot commit");
    database.reset();
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace IoServerDaemon
