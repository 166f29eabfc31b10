#pragma once

/// The catalogue's own messages (a missing copy, SQLite errors) go to standard output, one line each,
/// flushed at once so that they keep their place among the engine log's lines on a terminal.
void catalogueLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
