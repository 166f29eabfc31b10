/*
 * Switches the process's language variables for an object's lifetime and puts them back
 * afterwards.
 */
#include "PlayerLanguage.h"

#include <clocale>
#include <cstdlib>

#include "engine/base/Translation.h"
#include "platform/runner/MessageCatalogue.h"

namespace gametest {

namespace {
constexpr const char* kVariables[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
}

PlayerLanguage::PlayerLanguage(const char* locale) {
    for (const char* name : kVariables) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        // LANGUAGE, LC_ALL and LC_MESSAGES outrank LANG, so they would hide the locale set below.
        unsetenv(name);
    }
    setenv("LANG", locale, 1);
    platform::installMessageCatalogue(PAWVELLA_BUILD_LOCALE_DIR);
}

PlayerLanguage::~PlayerLanguage() {
    engine::Translation::setTranslator({});
    std::setlocale(LC_MESSAGES, "C");
    // Cleared first, so that a variable unset before ends up unset again.
    for (const char* name : kVariables) unsetenv(name);
    for (const auto& [name, value] : saved) setenv(name, value.c_str(), 1);
}

}  // namespace gametest
