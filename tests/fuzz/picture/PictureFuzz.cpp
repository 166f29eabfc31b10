// Pictures are the largest outside input; the decoders must refuse anything broken or oversized without
// reading or writing outside their buffers. Touching every decoded pixel lets the sanitizer check the size.
#include <cstdint>

#include "engine/render/Image.h"
#include "tests/fuzz/QuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::silenceLog();
    engine::Image image;
    if (!image.initWithEncodedData(data, size, "fuzz")) return 0;
    const size_t expected = static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight()) * 4;
    if (image.getWidth() <= 0 || image.getHeight() <= 0 || image.getDataLength() != expected) __builtin_trap();
    image.premultiplyAlpha();
    return 0;
}
