#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

/// Turns PNG and JPEG bytes into RGBA pixels and back. Each edition links one definition: natively
/// libpng and TurboJPEG (PictureCodec.cpp beside this header); in a browser the browser's own codecs,
/// which read a packaged picture by its path rather than from the bytes (platform/web). Image is the only
/// caller; it has checked the signature and logs the failures.
class PictureCodec {
public:
    struct Decoded {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;  // rows top-down
    };

    /// Decodes `length` bytes of `format` read from the file `fullPath` ("" when they come from no file).
    /// Refuses a picture wider or taller than Image::kMaxDecodedSide before allocating for it. False with
    /// the reason in `error`.
    static bool decode(Image::FileFormat format, const uint8_t* bytes, size_t length, const std::string& fullPath,
                       Decoded& decoded, std::string& error);
    /// Encodes `width` x `height` RGBA pixels: JPEG at Image::kJpegQuality with alpha dropped, or PNG with
    /// alpha. From any thread where the edition has threads. False with the reason in `error`.
    static bool encode(Image::FileFormat format, const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out,
                       std::string& error);
};

}  // namespace engine
