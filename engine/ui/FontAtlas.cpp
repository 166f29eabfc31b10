/*
 * Packs glyph bitmaps left to right on shelves, opening a new shelf below when a row is full and
 * doubling the height when the picture runs out. Only the current shelf takes glyphs; gaps left on
 * earlier ones stay empty.
 */
#include "engine/ui/FontAtlas.h"

#include <cstring>

#include "engine/render/Image.h"

namespace engine {

FontAtlas::FontAtlas() : pixels(static_cast<size_t>(kWidth) * kInitialHeight, 0) {}

bool FontAtlas::grow() {
    if (height >= kMaxHeight) return false;
    height *= 2;
    // This holds only because the width is fixed: a pixel's index, y * kWidth + x, does not depend
    // on the height.
    pixels.resize(static_cast<size_t>(kWidth) * height, 0);  // new rows go below: old rectangles keep their place
    ++revision;
    return true;
}

bool FontAtlas::insert(int width, int glyphHeight, const uint8_t* rows, int pitch, Rect& placed) {
    placed = Rect();
    if (width <= 0 || glyphHeight <= 0) return true;
    const int paddedWidth = width + 2 * kPadding;
    const int paddedHeight = glyphHeight + 2 * kPadding;
    if (paddedWidth > kWidth || paddedHeight > kMaxHeight) return false;
    if (shelfX + paddedWidth > kWidth) {
        shelfTop += shelfHeight;
        shelfX = 0;
        shelfHeight = 0;
    }
    // With height 64, shelfTop 60 and a padded height of 22, 82 rows are needed, so one doubling
    // to 128 is enough.
    while (shelfTop + paddedHeight > height) {
        if (!grow()) return false;
    }
    const int x = shelfX + kPadding;
    const int y = shelfTop + kPadding;
    for (int row = 0; row < glyphHeight; ++row) {
        std::memcpy(&pixels[static_cast<size_t>(y + row) * kWidth + x], rows + static_cast<ptrdiff_t>(row) * pitch,
                    static_cast<size_t>(width));
    }
    // A 10 x 20 glyph placed first lands at (1, 1) and uses up 12 columns and 22 rows.
    shelfX += paddedWidth;
    if (paddedHeight > shelfHeight) shelfHeight = paddedHeight;
    ++revision;
    placed = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                  static_cast<float>(glyphHeight));
    return true;
}

Image* FontAtlas::newImage() const {
    Image* image = Image::create(kWidth, height);
    if (!image) return nullptr;
    uint8_t* out = image->getData();
    for (size_t i = 0; i < pixels.size(); ++i) {
        out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = 255;
        out[4 * i + 3] = pixels[i];
    }
    return image;
}

}  // namespace engine
