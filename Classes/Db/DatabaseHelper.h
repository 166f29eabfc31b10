#pragma once

#include <string>

/// Puts the packaged catalogue where it can be opened read-write: a copy in the engine's writable
/// directory, made once per installation. One instance, created on first use, never destroyed.
/// Main-thread only.
class DatabaseHelper {
public:
    static DatabaseHelper* getInstance();

    /// The last component of `path`: "dress.db" for "db/dress.db", "" for a path ending in "/".
    std::string fileName(std::string path);
    /// Makes sure a sound writable copy of the packaged file `path` exists; true if it does afterwards.
    /// A sound copy already there is kept as it is, never refreshed; a damaged one (not SQLite, failing
    /// its integrity check or lacking a table or column the queries read) is reported and replaced. The
    /// copy is written to a temporary file and renamed into place, so a failed or interrupted copy leaves
    /// no "dress.db" behind. When the copy cannot be written (a full disk, a read-only folder), the
    /// packaged file is the catalogue for the run, read only (isReadingThePackage; nothing is logged, the
    /// caller says it once). False (and a log line naming the file) when the packaged file is missing,
    /// empty or damaged.
    bool createDatabase(std::string path);
    /// The catalogue the last `createDatabase` made ready: the writable copy, or the packaged file.
    const std::string& getCataloguePath() const { return cataloguePath; }
    /// True when the copy could not be written and the packaged file is read in its place;
    /// getCopyFailure says why ("No space left on device").
    bool isReadingThePackage() const { return readingThePackage; }
    const std::string& getCopyFailure() const { return copyFailure; }
    /// Why the last `createDatabase` returned false, for telling the player ("the packaged catalogue
    /// dress.db is missing from assets/"); empty after a success.
    const std::string& getFailureReason() const { return failureReason; }
    /// The full path of the writable copy of `path`, or "" (reported as "lDatabaseExist") when there is none.
    std::string databasePath(std::string path);

private:
    DatabaseHelper() = default;

    bool fail(std::string reason);

    std::string failureReason;
    std::string cataloguePath;
    bool readingThePackage = false;
    std::string copyFailure;
};
