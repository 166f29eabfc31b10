// The web edition's own reader of the compiled catalogues: the real German catalogue by the browser's
// language names, and damaged files, which must leave every text in English with one line naming them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/Translation.h"
#include "platform/runner/MessageCatalogue.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kEnglish = "Are you sure you want to exit this game?";
const std::string kGerman = "Möchtest du das Spiel wirklich beenden?";

// A missing file gives an empty vector rather than an error, so each test asserts on the size
// before it relies on the bytes.
std::vector<char> compiledGerman() {
    std::ifstream file(std::string(PAWVELLA_WEB_LOCALE_DIR) + "/de/LC_MESSAGES/pawvella.mo", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A locale folder holding `bytes` as the German catalogue.
void writeCatalogue(const testsupport::TempDir& dir, const std::vector<char>& bytes) {
    // The folder follows the gettext layout of language, then LC_MESSAGES, and mkdir -p makes both
    // levels at once.
    const std::string folder = dir.file("de/LC_MESSAGES");
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream(folder + "/pawvella.mo", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The translator and LANG belong to the whole process, so TearDown clears both and no test hands
// its language to the next.
class WebMessageCatalogue : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Translation::setTranslator(nullptr);
        unsetenv("LANG");
    }
};

TEST_F(WebMessageCatalogue, TheBrowsersLanguagePicksTheCatalogueByItsFullNameOrItsLanguageAlone) {
    const std::vector<char> german = compiledGerman();
    ASSERT_FALSE(german.empty());
    testsupport::TempDir dir;
    writeCatalogue(dir, german);
    struct Case {
        const char* lang;
        const char* shown;
    };
    // Only a folder named "de" exists, so "de_DE.UTF-8" and "de_AT.UTF-8" find German only by
    // falling back to the language alone.
    const Case cases[] = {
        {"de_DE.UTF-8", kGerman.c_str()}, {"de_AT.UTF-8", kGerman.c_str()}, {"de", kGerman.c_str()},
        {"en_US.UTF-8", kEnglish.c_str()}, {"C", kEnglish.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Without this, the German translator of the case before could still answer when
        // "en_US.UTF-8" installs nothing.
        engine::Translation::setTranslator(nullptr);
        setenv("LANG", c.lang, 1);
        platform::installMessageCatalogue(dir.path());
        EXPECT_EQ(engine::translate(kEnglish), c.shown);
        EXPECT_EQ(engine::translate("a text no catalogue has"), "a text no catalogue has");
    }
}

TEST_F(WebMessageCatalogue, ADamagedCatalogueLeavesEveryTextInEnglishAndSaysWhich) {
    const std::vector<char> german = compiledGerman();
    // The damage below writes to indexes 0 and 12 to 14, so the file must be longer than that.
    ASSERT_GT(german.size(), 28u);
    std::vector<char> wrongMagic = german;
    wrongMagic[0] = 0;
    std::vector<char> tablesBeyond = german;
    // Read as a little-endian number, these three bytes alone make an offset of at least 0x7f7f7f,
    // or 8355711.
    tablesBeyond[12] = tablesBeyond[13] = tablesBeyond[14] = '\x7f';  // the originals' table far beyond the end
    // The front half stays as it was, so the start of the file reads as valid and the damage shows
    // only further in.
    std::vector<char> cutShort(german.begin(), german.begin() + static_cast<long>(german.size() / 2));
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a catalogue", wrongMagic},
        {"tables beyond the end", tablesBeyond},
        {"cut short in its texts", cutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        writeCatalogue(dir, c.bytes);
        setenv("LANG", "de_DE.UTF-8", 1);
        // Made before the catalogue is installed, to catch its lines, and anew for each case, so
        // the count of one starts from nothing.
        testsupport::CapturedLog log;
        // LANG asks for German, yet the name returned must be "C", the language really in force.
        EXPECT_EQ(platform::installMessageCatalogue(dir.path()), "C");
        EXPECT_EQ(engine::translate(kEnglish), kEnglish);
        EXPECT_EQ(log.count("pawvella.mo"), 1) << log.text();
    }
}

}  // namespace
