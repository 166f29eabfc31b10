/*
 * Resizes by averaging blocks: each pixel of the copy maps to a rectangle of source pixels, whose
 * red, green and blue are summed and divided by the rectangle's pixel count.
 */
#include "ui/SmallCopy.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/Image.h"

engine::Image* smallCopy(const engine::Image& picture, int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    engine::Image* copy = engine::Image::create(width, height);
    if (!copy) return nullptr;
    const int sourceWidth = picture.getWidth(), sourceHeight = picture.getHeight();
    for (int y = 0; y < height; ++y) {
        const int top = y * sourceHeight / height;
        // Seven source rows made 3 high give the blocks 0-1, 2-3 and 4-6, with no gap or overlap.
        // When enlarging, the division can give an empty block; the max keeps one row in it, so
        // count below is never 0.
        const int bottom = std::max(top + 1, (y + 1) * sourceHeight / height);
        for (int x = 0; x < width; ++x) {
            const int left = x * sourceWidth / width;
            const int right = std::max(left + 1, (x + 1) * sourceWidth / width);
            uint64_t sum[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy) {
                const uint8_t* row = picture.getData() + (static_cast<size_t>(sy) * sourceWidth + left) * 4;
                for (int sx = left; sx < right; ++sx, row += 4) {
                    sum[0] += row[0];
                    sum[1] += row[1];
                    sum[2] += row[2];
                }
            }
            // Half of count is added before dividing, which rounds to nearest: a sum of 7 over 4
            // pixels gives 2, not 1.
            const uint64_t count = static_cast<uint64_t>(bottom - top) * static_cast<uint64_t>(right - left);
            // A photo is opaque: its file drops alpha, so its small picture does too.
            copy->setPixel(x, y,
                           engine::Color4B{static_cast<uint8_t>((sum[0] + count / 2) / count),
                                           static_cast<uint8_t>((sum[1] + count / 2) / count),
                                           static_cast<uint8_t>((sum[2] + count / 2) / count), 255});
        }
    }
    return copy;
}

