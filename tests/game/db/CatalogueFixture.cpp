/*
 * Turns SQL into the bytes of an SQLite file by running it on a throwaway database on disk and
 * reading the file back, so tests can write, cut or compare catalogues as plain strings.
 */
#include "CatalogueFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "tests/support/TempDir.h"

namespace catalogue_fixture {

const char* const kSchemaSql = R"(
CREATE TABLE component (id integer, category text, level integer, x real, y real, count integer, show integer, model text);
CREATE TABLE category (id integer, model text, category text, ordernum integer, dressname text);
CREATE TABLE modelCategory (id integer, model text, category text, ordernum integer, dressname text);
CREATE TABLE salon (id integer, category text, level integer, x real, y real, count integer, show integer, model text, ordernum integer);
)";

std::string databaseBytes(const std::string& sql) {
    testsupport::TempDir dir;
    const std::string path = dir.file("made.db");
    sqlite3* db = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    char* error = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)) << (error ? error : "");
    sqlite3_free(error);
    // The connection must be closed before the read, so that SQLite has finished with the file
    // when its bytes are taken.
    sqlite3_close(db);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace catalogue_fixture
