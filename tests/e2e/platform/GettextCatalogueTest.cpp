// The game's texts in the language the environment names, and only in a language: a locale variable is
// outside input, and gettext builds a path from it.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Translation.h"
#include "platform/runner/MessageCatalogue.h"
#include "tests/support/TempDir.h"

namespace {

constexpr const char* kSaved = "Your image was saved to your photos!";
constexpr const char* kSpanish = "¡Tu imagen se ha guardado con tus fotos!";
constexpr const char* kFrench = "Ton image a été enregistrée avec tes photos\u00a0!";  // a no-break space before "!"
constexpr const char* kVariables[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};

// The environment's locale variables as a test sets them, and the C library's messages locale, put back
// when it goes.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : kVariables) {
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        engine::Translation::setTranslator({});
        std::setlocale(LC_MESSAGES, "C");
        for (const char* name : kVariables) unsetenv(name);
        for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved;
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

TEST(GettextCatalogue, OnlyALanguageNameFromTheEnvironmentChoosesTheTexts) {
    // A catalogue of someone else's, which a path in a locale variable could reach from the game's folder.
    testsupport::TempDir rogue;
    std::filesystem::create_directories(rogue.file("evil/LC_MESSAGES"));
    std::ofstream(rogue.file("evil.po")) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                         << "msgid \"" << kSaved << "\"\nmsgstr \"not the game's text\"\n";
    ASSERT_EQ(std::system(("msgfmt -o '" + rogue.file("evil/LC_MESSAGES/pawvella.mo") + "' '" + rogue.file("evil.po") + "'")
                              .c_str()),
              0);
    // From the game's catalogue folder up to the top of the tree, then down to the rogue one.
    std::string upAndOver;
    for (int level = 0; level < 32; ++level) upAndOver += "../";
    const std::string toTheRogue = upAndOver + rogue.file("evil").substr(1);

    struct Case {
        const char* what;
        std::string lang;
        std::string language;  // LANGUAGE, "" for unset
        const char* shown;
        std::string languageAfter;  // what gettext is left to read in LANGUAGE
    };
    const std::vector<Case> cases = {
        {"a language", "es_ES.UTF-8", "", kSpanish, "es_ES.UTF-8"},
        {"a language with its modifier", "fr_FR@euro", "", kFrench, "fr_FR@euro"},
        {"a path for LANG", toTheRogue, "", kSaved, ""},
        {"a path after a language", "es_ES.UTF-8/" + toTheRogue, "", kSaved, ""},
        {"a path among LANGUAGE's languages", "de_DE.UTF-8", toTheRogue + ":fr", kFrench, "fr"},
        {"nothing but a path in LANGUAGE", "es_ES.UTF-8", toTheRogue, kSpanish, "es_ES.UTF-8"},
        {"no language at all", "C.UTF-8", "", kSaved, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocaleEnvironment environmentOfTheCase;
        setenv("LANG", c.lang.c_str(), 1);
        if (!c.language.empty()) setenv("LANGUAGE", c.language.c_str(), 1);
        platform::installMessageCatalogue(PAWVELLA_BUILD_LOCALE_DIR);
        EXPECT_EQ(engine::translate(kSaved), c.shown);
        EXPECT_EQ(environment("LANGUAGE"), c.languageAfter);
    }
}
