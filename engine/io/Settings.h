#pragma once

#include <map>
#include <string>

namespace engine {

/// The persistent key-value store ("settings.xml" in the writable directory). Values are kept in memory
/// and written by `flush`; a key never written reads false, 0 or "". The file is read on first use; a
/// missing or corrupt file reads as empty, with one log line. Main-thread only.
class Settings {
public:
    static Settings& getInstance();

    bool getBool(const std::string& key) const;
    int getInt(const std::string& key) const;
    std::string getString(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    /// Writes every value to storage through a temporary file and a rename; false (and a log line) when
    /// that fails, in which case the file on storage is the one from before.
    bool flush();

    /// True when a value was set after the last successful flush.
    bool hasUnsavedChanges() const { return unsaved; }

    /// Forgets what was loaded, so the next access reads the file again (a relaunch, in tests).
    void reload();
    std::string filePath() const;

private:
    struct Entry {
        std::string type;  // "bool", "int" or "string"
        std::string text;
    };
    void loadIfNeeded() const;
    void store(const std::string& key, const std::string& type, const std::string& text);

    mutable bool loaded = false;
    bool unsaved = false;
    mutable std::map<std::string, Entry> entries;
};

}  // namespace engine
