/*
 * Looks for problems in a catalogue, given as a file or as bytes in memory, and returns the first
 * one as text. Both entry points open a connection of their own and pass it to problemIn, which
 * tries the schema once the integrity check has passed. The returned message is copied into a
 * string before the connection closes, so it outlives the handle it came from.
 */
#include "CatalogueCheck.h"

#include <sqlite3.h>

namespace {

// The tables and the columns that DataManager selects from them.
struct ExpectedTable {
    const char* name;
    const char* columns;
};
// Keep this in step with the SELECT lists in DataManager: a column missing here lets a catalogue
// without it pass, and the queries that read it then fail.
const ExpectedTable kExpectedTables[] = {
    {"component", "id, category, level, x, y, count, show, model"},
    {"category", "id, model, category, ordernum, dressname"},
    {"modelCategory", "id, model, category, ordernum, dressname"},
    {"salon", "id, category, level, x, y, count, show, model, ordernum"},
};

/// Closes the connection however the check ends.
struct Connection {
    sqlite3* handle = nullptr;
    ~Connection() { sqlite3_close(handle); }
};

std::string integrityProblem(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &statement, nullptr) != SQLITE_OK) {
        std::string problem = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        return problem;
    }
    std::string problem;
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        const std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
        if (verdict != "ok") problem = "integrity check: " + verdict;
    } else {
        problem = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
    return problem;
}

std::string schemaProblem(sqlite3* db) {
    for (const ExpectedTable& table : kExpectedTables) {
        // Preparing is enough to make SQLite resolve the table and column names; the statement is
        // never stepped, so no row is read.
        const std::string sql = std::string("SELECT ") + table.columns + " FROM " + table.name + " LIMIT 0";
        sqlite3_stmt* statement = nullptr;
        const bool prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
        // After a failed prepare the statement is null and finalising it does nothing, so the
        // error message is still there for the next line.
        sqlite3_finalize(statement);
        if (!prepared) return sqlite3_errmsg(db);
    }
    return {};
}

std::string problemIn(sqlite3* db) {
    std::string problem = integrityProblem(db);
    return problem.empty() ? schemaProblem(db) : problem;
}

}  // namespace

std::string catalogueProblemInFile(const std::string& path) {
    Connection connection;
    // Read-write, as the game opens it, so that SQLite may play back the journal of an interrupted write.
    if (sqlite3_open_v2(path.c_str(), &connection.handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return connection.handle ? sqlite3_errmsg(connection.handle) : "out of memory";
    }
    return problemIn(connection.handle);
}

std::string catalogueProblemInBytes(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return "the file is empty";
    Connection connection;
    if (sqlite3_open_v2(":memory:", &connection.handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return connection.handle ? sqlite3_errmsg(connection.handle) : "out of memory";
    }
    // Read-only and not freed by SQLite, so the caller's bytes are only read.
    auto* data = const_cast<unsigned char*>(bytes.data());
    // Passed twice below, as the database size and as the buffer size: the buffer has no room to
    // grow. SQLite reads it in place, so the bytes must outlive the connection, which closes when
    // this function returns.
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    if (sqlite3_deserialize(connection.handle, "main", data, size, size, SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        return sqlite3_errmsg(connection.handle);
    }
    return problemIn(connection.handle);
}
