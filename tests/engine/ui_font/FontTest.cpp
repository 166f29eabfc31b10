/*
 * Checks that text laid out with a font from the shared cache breaks into the right lines, sits
 * where the alignment says, and draws from glyphs packed once into the font's atlas. The tests
 * take a font by path and size, build a layout from it, then read the layout's lines, quads and
 * content size, or the atlas behind them. Expected widths are measured with the same font on
 * unwrapped text, so few depend on fixed glyph metrics. The font cache and the autorelease pool
 * are process-wide, so the fixture empties both after a test, which the exact font counts rely on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/FontLayout.h"
#include "tests/support/CapturedLog.h"

using namespace engine;
using testsupport::CapturedLog;
using HAlign = FontLayout::HAlignment;
using VAlign = FontLayout::VAlignment;

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A character outside ASCII fails the test but is dropped and the loop goes on, so the caller
// still gets a string to compare.
std::string toUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            ADD_FAILURE() << "the test texts are ASCII";
        }
    }
    return out;
}

// With default options nothing limits the width, so the content width is the text's natural width,
// the yardstick for the wrapping and alignment checks.
float singleLineWidth(Font* font, const std::string& text) { return FontLayout(font, text, {}).getContentSize().width; }

class FontTest : public ::testing::Test {
protected:
    // Pooled objects are released first, then the cache is emptied, so the next test starts with a
    // font count of zero and no glyphs from this one.
    void TearDown() override {
        AutoreleasePool::getInstance().drain();
        FontCache::getInstance().removeAllFonts();
    }
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // recorded here and null still reaches the caller.
    Font* font(float size) {
        Font* found = FontCache::getInstance().getFont(kDejaVu, size);
        EXPECT_NE(nullptr, found);
        return found;
    }
};

}  // namespace

TEST_F(FontTest, WordsWrapAtTheLineWidthAndOnlyWhereTheNextWordWouldNotFit) {
    Font* dejaVu = font(20);
    const std::string text = "the quick brown fox jumps over the lazy dog and keeps running";
    const float lineWidth = 130;
    // Height 0 asks for no fixed height: the content size checked below is then the full 130 wide
    // and as tall as its lines.
    FontLayout layout(dejaVu, text, {lineWidth, 0, HAlign::Left, VAlign::Top});

    ASSERT_GT(layout.getLineCount(), 2);
    std::string joined;
    for (int i = 0; i < layout.getLineCount(); ++i) {
        std::string line = toUtf8(layout.getLines()[i]);
        SCOPED_TRACE("line " + std::to_string(i) + ": \"" + line + "\"");
        EXPECT_LE(singleLineWidth(dejaVu, line), lineWidth);
        EXPECT_NE(' ', line.front());
        EXPECT_NE(' ', line.back());
        // Wrapping must be greedy: a line joined with the first word of the next has to exceed
        // 130, or the break came too early. The last line has no next word to try.
        if (i + 1 < layout.getLineCount()) {
            std::string nextLine = toUtf8(layout.getLines()[i + 1]);
            // When the next line is a single word, find returns npos and substr takes the whole
            // line.
            std::string nextWord = nextLine.substr(0, nextLine.find(' '));
            EXPECT_GT(singleLineWidth(dejaVu, line + " " + nextWord), lineWidth) << "the next word would have fitted";
        }
        joined += (i ? " " : "") + line;
    }
    EXPECT_EQ(text, joined) << "no word is cut and no word is lost";
    EXPECT_EQ(Size(lineWidth, dejaVu->getLineHeight() * layout.getLineCount()), layout.getContentSize());
    for (const auto& quad : layout.getQuads()) {
        EXPECT_LE(quad.rect.getMaxX(), lineWidth + 1) << "glyph U+" << std::hex << static_cast<unsigned>(quad.codepoint);
    }
}

TEST_F(FontTest, AWordLongerThanTheLineIsBrokenBetweenCharacters) {
    Font* dejaVu = font(20);
    const std::string word = "abcdefghijklmnopqrstuvwxyz";
    FontLayout layout(dejaVu, "ok " + word, {60, 0, HAlign::Left, VAlign::Top});
    ASSERT_GT(layout.getLineCount(), 3);
    EXPECT_EQ(U"ok", layout.getLines()[0]) << "the long word starts a line of its own";
    std::string rejoined;
    // Joining the pieces with nothing between them must give back the word, so neither a hyphen
    // nor a space may be added at a break.
    for (int i = 1; i < layout.getLineCount(); ++i) {
        std::string line = toUtf8(layout.getLines()[i]);
        EXPECT_LE(singleLineWidth(dejaVu, line), 60) << line;
        rejoined += line;
    }
    EXPECT_EQ(word, rejoined);
}

TEST_F(FontTest, AlignmentPlacesTheLineBoxInsideTheBox) {
    Font* dejaVu = font(36);
    const Size box(380, 200);
    struct Case {
        HAlign horizontal;
        VAlign vertical;
    };
    // Three pairs are enough to use each horizontal and each vertical value once; the two axes are
    // not tried in every combination.
    for (Case c : {Case{HAlign::Center, VAlign::Center}, Case{HAlign::Left, VAlign::Top},
                   Case{HAlign::Right, VAlign::Bottom}}) {
        SCOPED_TRACE("alignment " + std::to_string(static_cast<int>(c.horizontal)) + "/" +
                     std::to_string(static_cast<int>(c.vertical)));
        FontLayout layout(dejaVu, "Hello", {box.width, box.height, c.horizontal, c.vertical});
        ASSERT_EQ(box, layout.getContentSize());
        const Rect line = layout.getTextRect();
        EXPECT_FLOAT_EQ(dejaVu->getLineHeight(), line.size.height);
        EXPECT_FLOAT_EQ(singleLineWidth(dejaVu, "Hello"), line.size.width);
        switch (c.horizontal) {
            case HAlign::Left: EXPECT_EQ(0, line.getMinX()); break;
            case HAlign::Center: EXPECT_NEAR(box.width / 2, line.getMidX(), 1); break;
            case HAlign::Right: EXPECT_NEAR(box.width, line.getMaxX(), 1); break;
        }
        // The y axis points up: Top puts the line's upper edge at 200, Center its middle at 100,
        // and Bottom its lower edge at 0.
        switch (c.vertical) {
            case VAlign::Top: EXPECT_NEAR(box.height, line.getMaxY(), 1); break;
            case VAlign::Center: EXPECT_NEAR(box.height / 2, line.getMidY(), 1); break;
            case VAlign::Bottom: EXPECT_EQ(0, line.getMinY()); break;
        }
        ASSERT_EQ(5u, layout.getQuads().size());
        for (const auto& quad : layout.getQuads()) {
            EXPECT_GE(quad.rect.getMinX(), line.getMinX());
            EXPECT_LE(quad.rect.getMaxX(), line.getMaxX());
            EXPECT_GE(quad.rect.getMinY(), line.getMinY());
            EXPECT_LE(quad.rect.getMaxY(), line.getMaxY());
        }
    }
}

TEST_F(FontTest, GlyphsAreRenderedOncePerFontAndSize) {
    FontCache& cache = FontCache::getInstance();
    Font* small = font(20);
    EXPECT_EQ(small, cache.getFont(kDejaVu, 20));
    Font* large = font(36);
    EXPECT_NE(small, large);
    EXPECT_EQ(2u, cache.getFontCount());

    FontLayout first(small, "aaa", {});
    EXPECT_EQ(1u, small->getGlyphCount());
    const uint64_t revision = small->getAtlas().getRevision();
    // The letter is already known from the first layout, so the glyph count goes from 1 to 2 for
    // the space while the atlas revision stays put.
    FontLayout again(small, "a a", {});
    EXPECT_EQ(2u, small->getGlyphCount()) << "only the space is new, and it takes no atlas room";
    EXPECT_EQ(revision, small->getAtlas().getRevision()) << "nothing was packed again";
    // The large font was fetched but never laid out, so glyphs are made on first use and not
    // shared between sizes.
    EXPECT_EQ(0u, large->getGlyphCount());
    for (const auto& quad : first.getQuads()) EXPECT_EQ(first.getQuads()[0].atlasRect, quad.atlasRect);

    // The atlas holds the glyph's coverage, and its picture shows it as alpha on white.
    const Rect rect = first.getQuads()[0].atlasRect;
    const FontAtlas& atlas = small->getAtlas();
    int covered = 0;
    for (int y = 0; y < static_cast<int>(rect.size.height); ++y) {
        for (int x = 0; x < static_cast<int>(rect.size.width); ++x) {
            // The atlas stores one byte per pixel, row after row, so a pixel sits at row times
            // width plus column. The comparison adds 1 for each pixel more than about half
            // covered.
            covered += atlas.getPixels()[(static_cast<int>(rect.origin.y) + y) * atlas.getWidth() +
                                         static_cast<int>(rect.origin.x) + x] > 128;
        }
    }
    EXPECT_GT(covered, 10);
    Image* image = atlas.newImage();
    ASSERT_NE(nullptr, image);
    const int x = static_cast<int>(rect.getMidX());
    const int y = static_cast<int>(rect.getMidY());
    EXPECT_EQ(atlas.getPixels()[y * atlas.getWidth() + x], image->getPixel(x, y).a);
    EXPECT_EQ(255, image->getPixel(x, y).r);

    AutoreleasePool::getInstance().drain();
    // Both layouts are still in scope, so the zero below also requires that a living layout does
    // not keep its font in the cache.
    cache.removeUnusedFonts();
    EXPECT_EQ(0u, cache.getFontCount());
}

TEST_F(FontTest, TheAtlasGrowsWhenManyGlyphsArePacked) {
    Font* big = font(72);
    std::string text;
    // These are 94 different characters. A repeated one would reuse its atlas rectangle and trip
    // the overlap check below.
    for (char c = '!'; c <= '~'; ++c) text += c;
    FontLayout layout(big, text, {});
    const FontAtlas& atlas = big->getAtlas();
    EXPECT_GT(atlas.getHeight(), FontAtlas::kInitialHeight);
    for (size_t i = 0; i < layout.getQuads().size(); ++i) {
        for (size_t j = i + 1; j < layout.getQuads().size(); ++j) {
            ASSERT_FALSE(layout.getQuads()[i].atlasRect.intersectsRect(layout.getQuads()[j].atlasRect))
                << "glyphs " << i << " and " << j << " overlap in the atlas";
        }
    }
}

TEST_F(FontTest, Utf8AndNewlines) {
    Font* dejaVu = font(20);
    // C3 A9 decodes to U+00E9 and E2 82 AC to U+20AC. FF can never occur in UTF-8, so it becomes
    // one U+FFFD and the exclamation mark after it survives.
    FontLayout layout(dejaVu, "caf\xC3\xA9 \xE2\x82\xAC\n\nbad \xFF!", {});
    ASSERT_EQ(3, layout.getLineCount());
    EXPECT_EQ(U"caf\u00E9 \u20AC", layout.getLines()[0]);
    EXPECT_EQ(U"", layout.getLines()[1]);
    EXPECT_EQ(U"bad \uFFFD!", layout.getLines()[2]);
    EXPECT_EQ(3 * dejaVu->getLineHeight(), layout.getContentSize().height);
    EXPECT_EQ(2, layout.getQuads().back().line);

    // Empty text has no lines at all, unlike the blank line between two newlines above, which
    // counts and takes a full line height.
    EXPECT_EQ(0, FontLayout(dejaVu, "", {}).getLineCount());
}

TEST_F(FontTest, AMissingOrBrokenFontIsLoggedOnceByNameAndLaysOutNothing) {
    char pattern[] = "/tmp/pawvella-font-XXXXXX";
    std::filesystem::path dir = ::mkdtemp(pattern);
    std::ofstream(dir / "broken.ttf") << "not a font at all";
    for (std::string name : {std::string("/nowhere/Missing Font.ttf"), (dir / "broken.ttf").string()}) {
        SCOPED_TRACE(name);
        // A new capture for each name makes the count of one line apply to that font alone.
        CapturedLog log;
        Font* missing = FontCache::getInstance().getFont(name, 36);
        EXPECT_EQ(nullptr, missing);
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_NE(std::string::npos, log.lines()[0].find(name)) << log.lines()[0];
        // A null font is valid input: the layout stays empty and reports size zero even though a
        // box of 380 by 100 was asked for.
        FontLayout layout(missing, "Hello", {380, 100, HAlign::Center, VAlign::Center});
        EXPECT_TRUE(layout.getQuads().empty());
        EXPECT_EQ(Size(), layout.getContentSize());
    }
    // Failed loads must not leave an entry in the cache.
    EXPECT_EQ(0u, FontCache::getInstance().getFontCount());
    std::filesystem::remove_all(dir);
}
