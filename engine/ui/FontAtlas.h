#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Image;

/// The glyph bitmaps of one font at one size, packed row by row ("shelves") into one 8-bit coverage
/// picture: 0 = empty, 255 = fully inside the glyph. Rows top-down. The width is fixed; the height doubles
/// when a shelf no longer fits, so rectangles handed out earlier stay valid (in pixels) but texture
/// coordinates must be taken against the current size. Main-thread only.
class FontAtlas {
public:
    static constexpr int kWidth = 512;         // pixels
    static constexpr int kInitialHeight = 64;  // pixels
    static constexpr int kMaxHeight = 4096;    // pixels; the smallest texture limit we meet on devices

    FontAtlas();

    /// Copies a width x height coverage bitmap into free space; `rows` is its top row and each next row is
    /// `pitch` bytes further on (negative for a buffer stored bottom-up).
    /// Returns the rectangle it occupies, in atlas pixels with y counted from the top, or false when the
    /// atlas is full at its largest size. An empty bitmap takes no space (a zero rectangle, true).
    bool insert(int width, int height, const uint8_t* rows, int pitch, Rect& placed);

    int getWidth() const { return kWidth; }
    int getHeight() const { return height; }
    /// width x height bytes of coverage, rows top-down.
    const std::vector<uint8_t>& getPixels() const { return pixels; }
    /// Changes whenever the pixels change, so that a texture made from them knows to update.
    uint64_t getRevision() const { return revision; }
    /// The atlas as a picture (autoreleased): white, with the coverage as alpha (not premultiplied, as
    /// Texture2D::createWithImage expects).
    Image* newImage() const;

private:
    static constexpr int kPadding = 1;  // pixels of empty space around each glyph, so linear filtering never bleeds

    bool grow();

    int height = kInitialHeight;
    std::vector<uint8_t> pixels;
    int shelfTop = 0;     // the current shelf's first row
    int shelfHeight = 0;  // its tallest glyph so far, padding included
    int shelfX = 0;       // its first free column
    uint64_t revision = 0;
};

}  // namespace engine
