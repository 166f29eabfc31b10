#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

/// The persistent key-value store ("settings.xml" in the writable directory). Values are kept in memory
/// and written by `flush`; a key never written reads false, 0 or "". The file is read on first use; a
/// missing file reads as empty. One that cannot be read or parsed (cut short, unreadable, not a regular
/// file, over kLargestFile) reads as empty too, with one log line, and is renamed aside
/// ("settings.xml.damaged-<UTC time>") before the first write, so nothing the player had is destroyed. A value stored with another type than the
/// one asked for (or an unreadable number) reads as the default, with one log line per key. Main-thread only.
class Settings {
public:
    static Settings& getInstance();

    /// The largest settings file read, in bytes. The game keeps about ten short values (under 1 KiB);
    /// a thousand times that still reads in a millisecond, while a file past it is none the game wrote
    /// and would cost its size in memory several times over, and again at every write.
    static constexpr size_t kLargestFile = 1024 * 1024;

    bool getBool(const std::string& key) const;
    int getInt(const std::string& key) const;
    std::string getString(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);

    /// Writes every value to storage through a temporary file and a rename; false (and a log line) when
    /// that fails, in which case the file on storage is the one from before. A damaged file is first
    /// renamed aside; when that fails nothing is written.
    bool flush();

    /// For a run whose writable directory cannot be written (a full disk, a read-only home): the values
    /// live in memory for the run, and flush writes nothing and logs nothing (it returns false, nothing
    /// being stored). What is stored already is still read.
    void setKeptInMemoryOnly(bool inMemoryOnly) { keptInMemoryOnly = inMemoryOnly; }
    bool isKeptInMemoryOnly() const { return keptInMemoryOnly; }

    /// True when a value was set after the last successful flush.
    bool hasUnsavedChanges() const { return unsaved; }

    /// Forgets what was loaded, so the next access reads the file again (a relaunch, in tests).
    void reload();
    std::string filePath() const;

    /// Replaces the values in memory with those of `xml`, read as the stored file would be; `nameForLog`
    /// names it in the log line when it is corrupt (then the store is empty). Nothing is written.
    void loadFromText(std::string_view xml, const std::string& nameForLog);
    /// The text that `flush` writes.
    std::string toText() const;

private:
    struct Entry {
        std::string type;  // "bool", "int" or "string"
        std::string text;
    };
    void loadIfNeeded() const;
    // False (with a log line) when `xml` is no settings file; what could be read is kept either way.
    bool parse(std::string_view xml, const std::string& nameForLog) const;
    bool keepDamagedFileAside();
    const Entry* find(const std::string& key, const char* type) const;
    void reportUnreadable(const std::string& key, const Entry& entry, const char* wanted) const;
    void store(const std::string& key, const std::string& type, const std::string& text);

    mutable bool loaded = false;
    // The file on storage could not be read: it goes aside before anything is written over it.
    mutable bool damaged = false;
    bool unsaved = false;
    bool keptInMemoryOnly = false;
    mutable std::map<std::string, Entry> entries;
    // Keys already reported as unreadable since the last load, so a value read every frame logs once.
    mutable std::set<std::string> reported;
};

}  // namespace engine
