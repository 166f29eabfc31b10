#include "engine/io/Settings.h"

#include <pugixml.hpp>

#include <cstdlib>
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

void Settings::reload() {
    loaded = false;
    entries.clear();
    unsaved = false;
}

void Settings::loadIfNeeded() const {
    if (loaded) return;
    loaded = true;
    entries.clear();
    std::string path = filePath();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        Log::info("settings", "no stored settings at %s yet: starting empty", path.c_str());
        return;
    }
    pugi::xml_document document;
    // A stored string comes back exactly as it was set: a value of only spaces is kept, and line ends
    // inside a value are not rewritten.
    const unsigned parseOptions = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
    pugi::xml_parse_result result = document.load_file(path.c_str(), parseOptions);
    pugi::xml_node root = document.child("settings");
    if (!result || !root) {
        Log::error("settings", "cannot read %s (%s): starting empty", path.c_str(),
                   result ? "no <settings> element" : result.description());
        return;
    }
    for (pugi::xml_node value : root.children("value")) {
        std::string key = value.attribute("key").as_string();
        std::string type = value.attribute("type").as_string();
        if (key.empty() || (type != "bool" && type != "int" && type != "string")) continue;
        entries[key] = Entry{type, value.text().as_string()};
    }
}

bool Settings::getBool(const std::string& key) const {
    loadIfNeeded();
    auto found = entries.find(key);
    return found != entries.end() && found->second.text == "true";
}

int Settings::getInt(const std::string& key) const {
    loadIfNeeded();
    auto found = entries.find(key);
    return found == entries.end() ? 0 : std::atoi(found->second.text.c_str());
}

std::string Settings::getString(const std::string& key) const {
    loadIfNeeded();
    auto found = entries.find(key);
    return found == entries.end() ? std::string{} : found->second.text;
}

void Settings::store(const std::string& key, const std::string& type, const std::string& text) {
    loadIfNeeded();
    entries[key] = Entry{type, text};
    unsaved = true;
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

bool Settings::flush() {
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
    std::string bytes = text.str();
    Trace::getInstance().write("flush");
    if (!writeFileAtomically(filePath(), bytes.data(), bytes.size(), "settings")) return false;
    unsaved = false;
    return true;
}

}  // namespace engine
