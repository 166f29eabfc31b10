// Every language the game ships speaks every text, in letters the game's font has: a text the font
// cannot draw shows a child a row of boxes, and a text left in English to a child who reads only their
// own language is no better.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerLanguage.h"
#include "engine/base/Translation.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/FontLayout.h"
#include "tests/game/support/GameTest.h"

namespace {

constexpr const char* kGameFont = "Marker Felt.ttf";

// The English texts, as the catalogues' template lists them.
std::vector<std::string> englishTexts() {
    std::ifstream file(PAWVELLA_MESSAGE_TEMPLATE);
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();
    std::vector<std::string> found;
    const std::regex msgid(R"(\nmsgid "((?:[^"\\]|\\.)+)\")");
    for (auto at = std::sregex_iterator(text.begin(), text.end(), msgid); at != std::sregex_iterator(); ++at)
        found.push_back((*at)[1].str());
    return found;
}

// The language part of a locale name: "pt_BR.UTF-8" is pt_BR, "de_DE.UTF-8" is de.
std::vector<std::string> shippedCatalogueNames() {
    std::vector<std::string> names;
    std::stringstream list(PAWVELLA_SHIPPED_LANGUAGES);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

class TranslationsTest : public gametest::GameTest {};

TEST_F(TranslationsTest, EveryCatalogueIsPlayedByTheLanguageTests) {
    const std::vector<std::string> catalogues = shippedCatalogueNames();
    ASSERT_GE(catalogues.size(), 15u);
    for (const std::string& catalogue : catalogues) {
        const bool played = std::any_of(
            std::begin(gametest::PlayerLanguage::kShipped), std::end(gametest::PlayerLanguage::kShipped),
            [&](const char* locale) {
                const std::string name(locale);
                return name.rfind(catalogue + "_", 0) == 0 || name.rfind(catalogue + ".", 0) == 0;
            });
        EXPECT_TRUE(played) << "po/" << catalogue << ".po has no locale in PlayerLanguage::kShipped";
    }
}

TEST_F(TranslationsTest, EveryTextIsTranslatedInLettersTheFontHas) {
    const std::vector<std::string> english = englishTexts();
    ASSERT_GE(english.size(), 8u) << PAWVELLA_MESSAGE_TEMPLATE;
    engine::Font* font = engine::FontCache::getInstance().getFont(kGameFont, 20);
    ASSERT_NE(font, nullptr);
    for (const char* locale : gametest::PlayerLanguage::kShipped) {
        gametest::PlayerLanguage language(locale);
        for (const std::string& text : english) {
            const std::string shown = engine::translate(text);
            EXPECT_NE(shown, text) << locale << ": still in English";
            const engine::FontLayout layout(font, shown, {});
            for (const std::u32string& line : layout.getLines()) {
                for (char32_t letter : line) {
                    EXPECT_TRUE(font->hasGlyph(letter))
                        << locale << ": U+" << std::hex << static_cast<unsigned>(letter) << " in \"" << shown
                        << "\" is drawn as a box";
                }
            }
        }
    }
}

// The check itself: a letter no shipped font has is seen as missing.
TEST_F(TranslationsTest, ALetterTheFontLacksIsSeenAsMissing) {
    engine::Font* font = engine::FontCache::getInstance().getFont(kGameFont, 20);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->hasGlyph(U'ø'));
    EXPECT_FALSE(font->hasGlyph(U'\u4E2D'));  // a Chinese character
}

}  // namespace
