#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

/// Turns PNG and JPEG bytes into RGBA pixels and back. Each edition links one definition: natively
/// libpng and libjpeg-turbo (PictureCodec.cpp beside this header); in a browser the browser's own codecs,
/// which read a packaged picture by its path rather than from the bytes (platform/web). Image is the only
/// caller; it has checked the signature and logs the failures.
class PictureCodec {
public:
    /// Pixels are handed over in strips of about this many bytes (at least one row each), so that a
    /// picture can go into its texture without ever being in memory whole.
    static constexpr size_t kStripBytes = 256 * 1024;

    /// Decodes `length` bytes of `format` read from the file `fullPath` ("" when they come from no file)
    /// into `rows`, a strip of `rowsPerStrip` rows at a time (0: as many as fit in kStripBytes). Refuses
    /// a picture wider or taller than Image::kMaxDecodedSide before allocating for it. False with the
    /// reason in `error`, also when `rows` refused the picture or a strip; rows it has taken may then be
    /// half a picture.
    static bool decode(Image::FileFormat format, const uint8_t* bytes, size_t length, const std::string& fullPath,
                       PictureRows& rows, std::string& error, int rowsPerStrip = 0);
    /// Encodes `width` x `height` RGBA pixels: JPEG at Image::kJpegQuality with alpha dropped, or PNG with
    /// alpha. From any thread where the edition has threads. False with the reason in `error`.
    static bool encode(Image::FileFormat format, const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out,
                       std::string& error);

    /// How many rows of a picture `width` pixels wide make one strip: `rowsPerStrip`, or when that is
    /// 0 as many as fit in kStripBytes; never more than `height`.
    static int stripRows(int width, int height, int rowsPerStrip) {
        const size_t rowBytes = static_cast<size_t>(width > 0 ? width : 1) * 4;
        const int rows = rowsPerStrip > 0 ? rowsPerStrip : static_cast<int>(kStripBytes / rowBytes);
        return rows < 1 ? 1 : (rows > height ? height : rows);
    }
};

}  // namespace engine
