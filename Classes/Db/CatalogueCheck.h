#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What is wrong with a catalogue database, or "" when it is sound: it must be an SQLite database that
/// passes SQLite's integrity check and has every table and column that the game's queries read. A file
/// that fails is not worth opening: its queries would fail one by one for the rest of the session.
std::string catalogueProblemInFile(const std::string& path);
/// The same for the bytes of a catalogue file (the packaged one, before it is copied).
std::string catalogueProblemInBytes(const std::vector<uint8_t>& bytes);
