#include "platform/runner/MessageCatalogue.h"

#include <libintl.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Translation.h"
#include "platform/runner/ProgramOptions.h"

namespace platform {

namespace {

constexpr const char* kDomain = "pawvella";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The locale the environment asks for messages in, by the precedence the C library uses.
std::string requestedLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = environment(name);
        if (!value.empty()) return value;
    }
    return {};
}

// A language as a locale variable names one: "es", "es_ES", "de_DE.UTF-8", "sr_RS@latin". gettext puts
// it into the path of the catalogue it opens, so anything else, a path such as "../../x" above all, is
// no language to look for.
bool isLanguageName(const std::string& text) {
    size_t at = 0;
    const auto run = [&text, &at](bool (*accepts)(char)) {
        const size_t start = at;
        while (at < text.size() && accepts(text[at])) ++at;
        return at - start;
    };
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto upperOrDigit = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    const auto letterOrDigit = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    const auto codesetCharacter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    };
    const size_t language = run(lower);
    if (language < 2 || language > 3) return false;
    if (at < text.size() && text[at] == '_') {
        ++at;
        const size_t territory = run(upperOrDigit);
        if (territory < 2 || territory > 3) return false;
    }
    if (at < text.size() && text[at] == '.' && (++at, run(codesetCharacter) == 0)) return false;
    if (at < text.size() && text[at] == '@' && (++at, run(letterOrDigit) == 0)) return false;
    return at == text.size();
}

// The locales that name no language: the texts stay English.
bool isPlainLocale(const std::string& name) {
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// gettext reads LANGUAGE, a list of languages split by ':', for itself: what is no language goes.
void keepOnlyLanguagesIn(const char* variable) {
    const std::string given = environment(variable);
    std::string kept;
    size_t start = 0;
    while (start <= given.size()) {
        const size_t colon = std::min(given.find(':', start), given.size());
        const std::string entry = given.substr(start, colon - start);
        if (isLanguageName(entry)) kept += (kept.empty() ? "" : ":") + entry;
        start = colon + 1;
    }
    if (kept == given) return;
    engine::Log::warning("language", "%s=\"%s\" names more than languages: kept \"%s\"", variable, given.c_str(),
                         kept.c_str());
    if (kept.empty()) {
        unsetenv(variable);
    } else {
        setenv(variable, kept.c_str(), 1);
    }
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string messageCatalogueDirectory() {
#ifdef PAWVELLA_LOCALE_FROM_PROGRAM
    const std::string program = ProgramOptions::programDirectory();
    if (!program.empty()) {
        const std::string installed = program + "/" PAWVELLA_LOCALE_FROM_PROGRAM;
        if (isDirectory(installed)) return installed;
    }
#endif
#ifdef PAWVELLA_BUILD_LOCALE_DIR
    return PAWVELLA_BUILD_LOCALE_DIR;
#else
    return "locale";
#endif
}

std::string installMessageCatalogue(const std::string& directory) {
    keepOnlyLanguagesIn("LANGUAGE");
    std::string requested = requestedLocale();
    if (!requested.empty() && !isLanguageName(requested) && !isPlainLocale(requested)) {
        engine::Log::warning("language", "the locale \"%s\" names no language: every text is in English",
                             requested.c_str());
        requested.clear();
    }
    // A locale variable that names no language is not handed to the C library either.
    const char* chosen = requested.empty() ? std::setlocale(LC_MESSAGES, "C.UTF-8") : std::setlocale(LC_MESSAGES, "");
    if (!chosen) {
        // The named locale is not generated on this machine (a minimal install, a container). The
        // messages can still follow its language: gettext reads LANGUAGE under any locale but "C".
        chosen = std::setlocale(LC_MESSAGES, "C.UTF-8");
        if (chosen && environment("LANGUAGE").empty() && isLanguageName(requested)) {
            setenv("LANGUAGE", requested.c_str(), 1);
        }
    }
    // A C library that speaks UTF-8 only (the web edition's) answers the codeset with null and no error.
    errno = 0;
    const bool bound = bindtextdomain(kDomain, directory.c_str()) != nullptr;
    if (!bound || (!bind_textdomain_codeset(kDomain, "UTF-8") && errno != 0)) {
        engine::Log::warning("language", "cannot use the message catalogues in %s: every text is in English",
                             directory.c_str());
        return "C";
    }
    engine::Translation::setTranslator([](const std::string& english) -> std::string {
        const char* translated = dgettext(kDomain, english.c_str());
        // gettext hands back its argument itself when it has nothing better.
        return translated == english.c_str() ? std::string() : std::string(translated);
    });
    const std::string language = environment("LANGUAGE").empty() ? requested : environment("LANGUAGE");
    engine::Log::info("language", "messages for %s from %s", language.empty() ? "C" : language.c_str(),
                      directory.c_str());
    return language.empty() ? "C" : language;
}

}  // namespace platform
