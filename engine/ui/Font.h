#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/ui/FontAtlas.h"

typedef struct FT_FaceRec_* FT_Face;

namespace engine {

/// One TTF/OTF font file at one pixel size (one pixel = one design unit), with its glyphs rendered by
/// FreeType on first use and kept in its own atlas. Get fonts from FontCache, which shares one Font per
/// file and size. Main-thread only.
class Font : public Ref {
public:
    /// Where one glyph's picture is and how it sits on the pen position. Pixels; y up for the bearing.
    struct Glyph {
        Rect atlasRect;        // in the atlas, y counted from the top; zero size for blank glyphs (space)
        float bearingX = 0;    // from the pen position to the picture's left edge
        float bearingY = 0;    // from the baseline up to the picture's top edge
        float advance = 0;     // how far the pen moves on
    };

    /// Loads `fileName` (through Files) at `pixelSize` (autoreleased). nullptr and one log line naming the
    /// file when it is missing or not a font FreeType can read.
    static Font* create(const std::string& fileName, float pixelSize);
    ~Font() override;

    /// The glyph of a Unicode code point, rendered and packed on first use. A code point the font lacks
    /// gets the font's "missing" glyph. Never null.
    const Glyph& getGlyph(char32_t codepoint);
    /// Whether the font draws `codepoint` itself rather than its "missing" glyph (a box on screen).
    bool hasGlyph(char32_t codepoint) const;
    /// The extra pen movement between two neighbouring code points (usually 0 or negative), pixels.
    float getKerning(char32_t left, char32_t right) const;

    /// Baseline-to-baseline distance, pixels.
    float getLineHeight() const { return lineHeight; }
    /// From the baseline up to the top of the tallest glyphs, pixels.
    float getAscender() const { return ascender; }
    const std::string& getFileName() const { return fileName; }
    float getPixelSize() const { return pixelSize; }

    const FontAtlas& getAtlas() const { return atlas; }
    /// The number of distinct glyphs rendered so far.
    size_t getGlyphCount() const { return glyphs.size(); }

private:
    Font() = default;
    bool init(const std::string& fileName, float pixelSize);
    Glyph renderGlyph(char32_t codepoint);

    std::string fileName;
    float pixelSize = 0;
    // FreeType reads the face from here for as long as it lives; shared by every size of the file.
    std::shared_ptr<const std::vector<uint8_t>> fileBytes;
    FT_Face face = nullptr;
    bool hasKerning = false;
    float lineHeight = 0;
    float ascender = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
    FontAtlas atlas;
    bool toldAtlasFull = false;
};

}  // namespace engine
