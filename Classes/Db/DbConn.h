#pragma once

#include <string>

struct sqlite3;

/// The one connection to the writable catalogue copy ("dress.db" in the engine's writable directory).
/// Created and opened on the first `getInstance()`, never destroyed. Main-thread only.
class DbConn {
public:
    static DbConn* getInstance();

    /// Opens the writable copy read-write (SQLite creates an empty file if the copy is missing), or the
    /// packaged file read-only when DatabaseHelper could not write the copy. A file
    /// SQLite cannot open is reported in the log and leaves no handle; returns true either way.
    bool init();
    /// Closes the connection; the handle becomes empty until `init()` runs again.
    void closeDB();

    /// The open connection, or nullptr.
    sqlite3* getConnection() const;
    /// The file the last `init()` opened or tried to, for messages; "" before the first.
    const std::string& getPath() const;
    /// How long a statement waits for a locked database, in milliseconds.
    int getBusyTimeout() const;

    /// A free text slot that the game does not use.
    virtual std::string getModelName() const;
    virtual void setModelName(std::string modelName);

protected:
    DbConn() = default;
    virtual ~DbConn() = default;

private:
    std::string modelName;
    std::string path;
    sqlite3* connection = nullptr;
    int busyTimeout = 60000;  // milliseconds
};
