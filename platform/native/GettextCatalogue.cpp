#include "platform/runner/MessageCatalogue.h"

#include <libintl.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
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
    const char* chosen = std::setlocale(LC_MESSAGES, "");
    const std::string requested = requestedLocale();
    if (!chosen) {
        // The named locale is not generated on this machine (a minimal install, a container). The
        // messages can still follow its language: gettext reads LANGUAGE under any locale but "C".
        chosen = std::setlocale(LC_MESSAGES, "C.UTF-8");
        if (chosen && environment("LANGUAGE").empty() && !requested.empty()) setenv("LANGUAGE", requested.c_str(), 1);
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
