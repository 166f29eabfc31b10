/*
 * Holds typed key/value settings in memory and mirrors them to one XML file in the writable
 * directory. The first read or store loads the file; setters then change only memory and a trace
 * line, and nothing reaches the disk until a flush writes the whole set back. Each entry is a type
 * name with its text, and a getter answers only when the stored type matches its own, otherwise
 * giving a default. A file that could not be read or parsed is remembered as damaged, and a flush
 * must first move it aside before writing in its place.
 */
#include "engine/io/Settings.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <sstream>

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"

namespace engine {

Settings& Settings::getInstance() {
    static Settings settings;
    return settings;
}

std::string Settings::filePath() const { return Files::getInstance().getWritablePath() + "settings.xml"; }

// Forgets everything held in memory, values not yet flushed included; the file is read again by
// the next access, not here.
void Settings::reload() {
    loaded = false;
    damaged = false;
    entries.clear();
    unsaved = false;
    reported.clear();
}

void Settings::loadIfNeeded() const {
    if (loaded) return;
    // Set before the read, so a missing or damaged file is tried and logged once, not at every
    // getter.
    loaded = true;
    entries.clear();
    reported.clear();
    std::string path = filePath();
    // A flush killed between creating its temporary and the rename leaves the temporary behind; nothing
    // else would ever remove it.
    removeStaleTemporaries(path, "settings");
    std::string text, error;
    switch (readSmallFile(path, kLargestFile, text, error)) {
    case SmallFileRead::Missing:
        Log::info("settings", "no stored settings at %s yet: starting empty", path.c_str());
        return;
    case SmallFileRead::Unfit:
        Log::error("settings", "cannot read %s (%s): starting empty; it is kept aside at the first write",
                   path.c_str(), error.c_str());
        damaged = true;
        return;
    case SmallFileRead::Read:
        break;
    }
    damaged = !parse(text, path);
}

// Marking the settings as loaded keeps the next getter from reading the file over these values.
// Text that does not parse leaves the settings empty.
void Settings::loadFromText(std::string_view xml, const std::string& nameForLog) {
    loaded = true;
    damaged = false;
    entries.clear();
    reported.clear();
    unsaved = false;
    parse(xml, nameForLog);
}

bool Settings::parse(std::string_view xml, const std::string& nameForLog) const {
    pugi::xml_document document;
    // A stored string comes back exactly as it was set: a value of only spaces is kept, and line ends
    // inside a value are not rewritten.
    const unsigned parseOptions = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
    pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), parseOptions);
    pugi::xml_node root = document.child("settings");
    // Both are checked before any entry is stored: pugixml can leave a partial tree after a failed
    // parse, so a root alone does not prove the text whole.
    if (!result || !root) {
        Log::error("settings", "cannot read %s (%s): starting empty", nameForLog.c_str(),
                   result ? "no <settings> element" : result.description());
        return false;
    }
    for (pugi::xml_node value : root.children("value")) {
        std::string key = value.attribute("key").as_string();
        std::string type = value.attribute("type").as_string();
        if (key.empty() || (type != "bool" && type != "int" && type != "string")) {
            Log::warning("settings", "%s: skipping a value with key \"%s\" of unknown type \"%s\"",
                         nameForLog.c_str(), key.c_str(), type.c_str());
            continue;
        }
        // When a key occurs twice, the later value wins.
        entries[key] = Entry{type, value.text().as_string()};
    }
    return true;
}

const Settings::Entry* Settings::find(const std::string& key, const char* type) const {
    loadIfNeeded();
    auto found = entries.find(key);
    if (found == entries.end()) return nullptr;
    // Types are never converted: an int stored as "1" is null to getBool, which then returns
    // false.
    if (found->second.type != type) {
        reportUnreadable(key, found->second, type);
        return nullptr;
    }
    return &found->second;
}

// Warns once per key, since a getter may run very often; the key is warned about again after a
// store, a reload or a new load.
void Settings::reportUnreadable(const std::string& key, const Entry& entry, const char* wanted) const {
    if (!reported.insert(key).second) return;
    Log::warning("settings", "%s is stored as %s \"%s\", not as a %s: reading the default", key.c_str(),
                 entry.type.c_str(), entry.text.c_str(), wanted);
}

bool Settings::getBool(const std::string& key) const {
    const Entry* entry = find(key, "bool");
    if (!entry) return false;
    if (entry->text != "true" && entry->text != "false") reportUnreadable(key, *entry, "bool");
    return entry->text == "true";
}

int Settings::getInt(const std::string& key) const {
    const Entry* entry = find(key, "int");
    if (!entry) return 0;
    // strtol, not atoi: a number beyond int's range is an unreadable value, not undefined behaviour.
    const char* text = entry->text.c_str();
    char* end = nullptr;
    // strtol sets errno only on failure, so a value left from an earlier call would look like an
    // overflow.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // Refuses text with no digits (""), text with a tail ("12px" stops at "p"), and numbers that
    // fit long but not int, such as 3000000000 where long has 64 bits.
    if (end == text || *end != '\0' || errno == ERANGE || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        reportUnreadable(key, *entry, "int");
        return 0;
    }
    return static_cast<int>(number);
}

std::string Settings::getString(const std::string& key) const {
    const Entry* entry = find(key, "string");
    return entry ? entry->text : std::string{};
}

void Settings::store(const std::string& key, const std::string& type, const std::string& text) {
    // Loading has to come first: a load clears the entries, so one that ran later would lose the
    // value stored here.
    loadIfNeeded();
    // The type is replaced along with the text, so setInt on a key that held a bool turns it into
    // an int.
    entries[key] = Entry{type, text};
    unsaved = true;
    reported.erase(key);
}

void Settings::setBool(const std::string& key, bool value) {
    store(key, "bool", value ? "true" : "false");
    Trace::getInstance().write("setting", {{"key", key}, {"value", value}});
}

void Settings::setInt(const std::string& key, int value) {
    store(key, "int", std::to_string(value));
    Trace::getInstance().write("setting", {{"key", key}, {"value", value}});
}

void Settings::setString(const std::string& key, const std::string& value) {
    store(key, "string", value);
    Trace::getInstance().write("setting", {{"key", key}, {"value", value}});
}

std::string Settings::toText() const {
    // Makes a flush that is the very first call write the stored values back instead of an empty
    // document.
    loadIfNeeded();
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("settings");
    for (const auto& [key, entry] : entries) {
        pugi::xml_node value = root.append_child("value");
        value.append_attribute("key") = key.c_str();
        value.append_attribute("type") = entry.type.c_str();
        value.text() = entry.text.c_str();
    }
    std::ostringstream text;
    document.save(text, "  ");
    return text.str();
}

namespace {

// "settings.xml.damaged-20261225T221500Z": beside the file, where a person looking for the lost values
// finds it, stamped with the moment; a second damaged file of that second (or of a clock set back)
// becomes "...Z-2", and so on, never replacing the first.
std::string asideNameFor(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return path + ".damaged-" + stamp;
}

// Counts from the first name and ignores the name just taken, so suffixes do not pile up as
// "-2-3". The first call gives "-2", the last usable one "-1000", and the empty string after that
// ends the search in renameToFreeName.
NextFreeName nextAsideNameAfter(const std::string& first) {
    return [first, serial = 1](const std::string&) mutable {
        return ++serial > 1000 ? std::string() : first + "-" + std::to_string(serial);
    };
}

}  // namespace

// True means that flush may write to the path: nothing was damaged, the damaged file now has
// another name, or it has vanished.
bool Settings::keepDamagedFileAside() {
    if (!damaged) return true;
    const std::string path = filePath();
    const std::string aside = asideNameFor(path);
    std::string placed, error;
    struct stat info {};
    if (renameToFreeName(path, aside, nextAsideNameAfter(aside), placed, error)) {
        // lstat does not follow links, so a link whose target is gone still counts as something to
        // keep.
        Log::warning("settings", "kept the unreadable %s aside as %s", path.c_str(), placed.c_str());
    } else if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT) {  // gone already: nothing left to keep
        // Writing now would destroy what the player had; the values stay in memory for the next try.
        Log::error("settings", "cannot keep the unreadable %s aside as %s (%s): not writing over it", path.c_str(),
                   aside.c_str(), error.c_str());
        return false;
    }
    // Cleared so that the next flush does not move the good file about to be written aside as
    // well.
    damaged = false;
    return true;
}

bool Settings::flush() {
    // Must precede the damage check: toText loads the file if nothing has yet, and that load
    // decides whether it is damaged.
    std::string bytes = toText();
    Trace::getInstance().write("flush");
    if (keptInMemoryOnly) return false;
    if (!keepDamagedFileAside()) return false;
    // On failure the values stay marked unsaved, and a damaged file already moved keeps its new
    // name.
    if (!writeFileAtomically(filePath(), bytes.data(), bytes.size(), "settings")) return false;
    unsaved = false;
    return true;
}

}  // namespace engine
