/*
 * Opens the catalogue file that DatabaseHelper settled on and holds the SQLite handle the queries
 * share. DatabaseHelper::createDatabase has to run before the first getInstance, because init asks
 * the helper once whether to read the packaged file or the writable copy. A failed open still
 * leaves a usable object, but its connection is null.
 */
#include "DbConn.h"

#include <sqlite3.h>

#include <utility>

#include "DatabaseHelper.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"

DbConn* DbConn::getInstance() {
    static DbConn* instance = [] {
        auto* created = new DbConn();
        created->init();
        return created;
    }();
    return instance;
}

bool DbConn::init() {
    // Lets init run again without leaking the handle from an earlier call.
    closeDB();
    DatabaseHelper* helper = DatabaseHelper::getInstance();
    const bool packaged = helper->isReadingThePackage();
    path = packaged ? helper->getCataloguePath() : engine::Files::getInstance().getWritablePath() + "dress.db";
    engine::Log::debug("db", " %s ", path.c_str());
    sqlite3* opened = nullptr;
    // The packaged file is the installation's, often on a read-only file system: never written to.
    const int flags = packaged ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &opened, flags, nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails; it only carries the message.
        engine::Log::error("db", "cannot open %s: %s", path.c_str(), opened ? sqlite3_errmsg(opened) : "out of memory");
        sqlite3_close(opened);
        return true;
    }
    // The timeout belongs to the handle, so each newly opened one needs it set.
    sqlite3_busy_timeout(opened, busyTimeout);
    connection = opened;
    return true;
}

void DbConn::closeDB() {
    if (!connection) return;
    // Statements prepared on this handle must be finalized first, since sqlite3_close refuses
    // while one remains.
    sqlite3_close(connection);
    connection = nullptr;
}

sqlite3* DbConn::getConnection() const { return connection; }
const std::string& DbConn::getPath() const { return path; }
int DbConn::getBusyTimeout() const { return busyTimeout; }

std::string DbConn::getModelName() const { return modelName; }
void DbConn::setModelName(std::string value) { modelName = std::move(value); }
