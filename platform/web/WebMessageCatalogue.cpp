// The web edition's translations: the same compiled catalogues as the desktop's (pawvella.mo under
// `directory`/LANG/LC_MESSAGES/), read here rather than through the C library, whose reader maps the
// file into memory and read past its end in a browser. The language is the browser's, which the page
// hands over as LANG; "de_DE.UTF-8" tries de_DE, then de.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Translation.h"
#include "platform/runner/MessageCatalogue.h"

namespace platform {

namespace {

constexpr const char* kTag = "language";
constexpr uint32_t kMagic = 0x950412de;

uint32_t word(const std::vector<uint8_t>& bytes, size_t at, bool swapped) {
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return swapped ? __builtin_bswap32(value) : value;
}

// The catalogue's texts, or nothing (with the reason) when the file is no catalogue we can read.
std::optional<std::map<std::string, std::string>> readCatalogue(const std::vector<uint8_t>& bytes, std::string& why) {
    if (bytes.size() < 28) {
        why = "too short";
        return std::nullopt;
    }
    uint32_t magic = 0;
    std::memcpy(&magic, bytes.data(), 4);
    const bool swapped = magic != kMagic;
    if (swapped && __builtin_bswap32(magic) != kMagic) {
        why = "not a message catalogue";
        return std::nullopt;
    }
    const uint32_t count = word(bytes, 8, swapped);
    const uint32_t originals = word(bytes, 12, swapped);
    const uint32_t translations = word(bytes, 16, swapped);
    const auto inside = [&](uint64_t offset, uint64_t length) { return offset + length <= bytes.size(); };
    if (!inside(originals, uint64_t{count} * 8) || !inside(translations, uint64_t{count} * 8)) {
        why = "its tables lie beyond its end";
        return std::nullopt;
    }
    std::map<std::string, std::string> texts;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t englishLength = word(bytes, originals + 8 * i, swapped);
        const uint32_t englishAt = word(bytes, originals + 8 * i + 4, swapped);
        const uint32_t translatedLength = word(bytes, translations + 8 * i, swapped);
        const uint32_t translatedAt = word(bytes, translations + 8 * i + 4, swapped);
        if (!inside(englishAt, englishLength) || !inside(translatedAt, translatedLength)) {
            why = "a text lies beyond its end";
            return std::nullopt;
        }
        const char* base = reinterpret_cast<const char*>(bytes.data());
        // The empty original is the catalogue's header; plural forms keep their singular (before a NUL).
        const std::string english(std::string(base + englishAt, englishLength).c_str());
        std::string translated(std::string(base + translatedAt, translatedLength).c_str());
        if (!english.empty() && !translated.empty()) texts.emplace(english, std::move(translated));
    }
    return texts;
}

std::string requestedLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "C";
}

// "de_DE.UTF-8@euro" -> {"de_DE", "de"}.
std::vector<std::string> candidates(std::string language) {
    for (char cut : {'@', '.', ':'}) {
        const size_t at = language.find(cut);
        if (at != std::string::npos) language.resize(at);
    }
    std::vector<std::string> names;
    if (language.empty() || language == "C" || language == "POSIX") return names;
    names.push_back(language);
    const size_t underscore = language.find('_');
    if (underscore != std::string::npos) names.push_back(language.substr(0, underscore));
    return names;
}

}  // namespace

// Where the site's package puts them (cmake/PawvellaWebSite.cmake).
std::string messageCatalogueDirectory() { return PAWVELLA_BUILD_LOCALE_DIR; }

std::string installMessageCatalogue(const std::string& directory) {
    const std::string language = requestedLanguage();
    for (const std::string& name : candidates(language)) {
        const std::string path = directory + "/" + name + "/LC_MESSAGES/pawvella.mo";
        std::ifstream file(path, std::ios::binary);
        if (!file) continue;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string why;
        auto texts = readCatalogue(bytes, why);
        if (!texts) {
            engine::Log::warning(kTag, "cannot read the message catalogue %s (%s): every text is in English",
                                 path.c_str(), why.c_str());
            return "C";
        }
        auto shared = std::make_shared<const std::map<std::string, std::string>>(std::move(*texts));
        engine::Translation::setTranslator([shared](const std::string& english) -> std::string {
            const auto found = shared->find(english);
            return found == shared->end() ? std::string() : found->second;
        });
        engine::Log::info(kTag, "messages for %s from %s", language.c_str(), path.c_str());
        return language;
    }
    engine::Log::info(kTag, "no messages for %s in %s: every text is in English", language.c_str(), directory.c_str());
    return "C";
}

}  // namespace platform
