#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace engine {

namespace {

constexpr const char* kTag = "font";

// One FreeType instance for the whole program. It is never torn down: fonts may be released by the
// autorelease pool or static destructors in any order at exit, and each of them still needs it.
FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            Log::error(kTag, "cannot start FreeType");
            made = nullptr;
        }
        return made;
    }();
    return library;
}

// Every size of a font reads its face from one copy of the file: the game sets one font in many sizes,
// and each copy is the whole file (680 KB), held for the run. Kept while any size uses it, and read
// again when the file on disk is no longer the one it was read from.
std::shared_ptr<const std::vector<uint8_t>> fontFile(const std::string& path) {
    struct Loaded {
        std::weak_ptr<const std::vector<uint8_t>> bytes;
        struct stat from {};
    };
    // Never destroyed: fonts may be released by static destructors at exit, after this would be.
    static auto* loaded = new std::unordered_map<std::string, Loaded>;
    struct stat now {};
    const bool known = ::stat(path.c_str(), &now) == 0;
    Loaded& entry = (*loaded)[path];
    const bool same = known && now.st_dev == entry.from.st_dev && now.st_ino == entry.from.st_ino &&
                      now.st_size == entry.from.st_size && now.st_mtim.tv_sec == entry.from.st_mtim.tv_sec &&
                      now.st_mtim.tv_nsec == entry.from.st_mtim.tv_nsec;
    if (auto held = entry.bytes.lock(); held && same) return held;
    auto bytes = Files::getDataFromFullPath(path);  // logs by itself if the file cannot be read
    if (!bytes) return nullptr;
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
    entry.bytes = shared;
    entry.from = now;
    return shared;
}

float fromFixed26_6(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

}  // namespace

Font* Font::create(const std::string& fileName, float pixelSize) {
    return createWith(new Font(), &Font::init, fileName, pixelSize);
}

Font::~Font() {
    if (face) FT_Done_Face(face);
}

bool Font::init(const std::string& name, float size) {
    PAW_ASSERT(size > 0, "a font needs a positive pixel size");
    if (!(size > 0)) return false;
    fileName = name;
    pixelSize = size;
    FT_Library library = freeType();
    if (!library) {
        Log::error(kTag, "cannot load %s: FreeType is not available", name.c_str());
        return false;
    }
    const std::string path = Files::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        Log::error(kTag, "cannot find the font %s", name.c_str());
        return false;
    }
    fileBytes = fontFile(path);
    if (!fileBytes) return false;
    FT_Error error = FT_New_Memory_Face(library, fileBytes->data(), static_cast<FT_Long>(fileBytes->size()), 0, &face);
    if (error != 0) {
        face = nullptr;
        Log::error(kTag, "cannot read %s as a font (FreeType error %d)", name.c_str(), error);
        return false;
    }
    // At 72 dots per inch one point is one pixel, so a fractional pixel size is kept exactly (26.6).
    error = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64)), 72, 72);
    if (error != 0) {
        Log::error(kTag, "cannot size %s at %g pixels (FreeType error %d)", name.c_str(), size, error);
        return false;
    }
    hasKerning = FT_HAS_KERNING(face);
    lineHeight = fromFixed26_6(face->size->metrics.height);
    ascender = fromFixed26_6(face->size->metrics.ascender);
    return true;
}

const Font::Glyph& Font::getGlyph(char32_t codepoint) {
    auto found = glyphs.find(codepoint);
    if (found != glyphs.end()) return found->second;
    return glyphs.emplace(codepoint, renderGlyph(codepoint)).first->second;
}

bool Font::hasGlyph(char32_t codepoint) const { return FT_Get_Char_Index(face, codepoint) != 0; }

Font::Glyph Font::renderGlyph(char32_t codepoint) {
    Glyph glyph;
    FT_UInt index = FT_Get_Char_Index(face, codepoint);  // 0, the missing glyph, when the font lacks it
    // A text in a language the font does not cover shows boxes where letters should be: say which.
    if (index == 0 && codepoint >= 0x20)
        Log::warning(kTag, "%s has no glyph for U+%04X: it is drawn as a box", fileName.c_str(),
                     static_cast<unsigned>(codepoint));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
        Log::warning(kTag, "%s cannot draw U+%04X", fileName.c_str(), static_cast<unsigned>(codepoint));
        return glyph;
    }
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = fromFixed26_6(slot->advance.x);
    glyph.bearingX = static_cast<float>(slot->bitmap_left);
    glyph.bearingY = static_cast<float>(slot->bitmap_top);

    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    // Row 0 is the top row; an "up"-flowing bitmap (negative pitch) starts at the bottom of its buffer.
    const int pitch = bitmap.pitch;
    const uint8_t* top = pitch >= 0 ? bitmap.buffer : bitmap.buffer - static_cast<ptrdiff_t>(pitch) * (height - 1);
    std::vector<uint8_t> coverage;
    const uint8_t* rows = top;
    int rowStep = pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Bitmap-only fonts come one bit per pixel; the atlas holds a byte per pixel.
        coverage.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = top + static_cast<ptrdiff_t>(y) * pitch;
            for (int x = 0; x < width; ++x) {
                coverage[static_cast<size_t>(y) * width + x] = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            }
        }
        rows = coverage.data();
        rowStep = width;
    } else if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return glyph;  // colour emoji and the like: drawn as blank
    }
    if (!atlas.insert(width, height, rows, rowStep, glyph.atlasRect) && !toldAtlasFull) {
        Log::warning(kTag, "the glyph atlas of %s at %g pixels is full; further glyphs are blank", fileName.c_str(),
                     pixelSize);
        toldAtlasFull = true;
    }
    return glyph;
}

float Font::getKerning(char32_t left, char32_t right) const {
    if (!hasKerning) return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT,
                       &delta) != 0) {
        return 0;
    }
    return fromFixed26_6(delta.x);
}

}  // namespace engine
