#pragma once

#include <string>

namespace catalogue_fixture {

/// The tables and columns the game's queries read, as SQL that creates them.
extern const char* const kSchemaSql;

/// The bytes of an SQLite file made by running `sql` on a fresh database.
std::string databaseBytes(const std::string& sql);

}  // namespace catalogue_fixture
