// Pictures in the browser: the page's image elements decode the packaged pictures and a canvas encodes
// PNG and JPEG, so the web edition carries no picture library of its own. The browser matches libpng
// on opaque pixels and comes within one level on semi-transparent ones (a canvas keeps premultiplied
// colour). The browser hands a picture over whole, and it is passed on whole: a texture's first upload
// covering all of it is taken as it is, while an upload of a part of a new texture makes the browser
// clear the whole texture first (firefox warns that this is slow).
#include <cstdlib>
#include <vector>

#include "engine/render/PictureCodec.h"
#include "platform/web/PageFunctions.h"

namespace engine {

bool PictureCodec::decode(Image::FileFormat, const uint8_t*, size_t, const std::string& fullPath, PictureRows& rows,
                          std::string& error, int /*rowsPerStrip*/) {
    int width = 0, height = 0;
    if (fullPath.empty() || !pawPictureSize(fullPath.c_str(), &width, &height)) {
        // Only pictures that came with the page were handed to the browser while it loaded.
        error = "the browser has no decoded picture of it";
        return false;
    }
    if (width <= 0 || height <= 0 || width > Image::kMaxDecodedSide || height > Image::kMaxDecodedSide) {
        error = std::to_string(width) + "x" + std::to_string(height) + " pixels is beyond the " +
                std::to_string(Image::kMaxDecodedSide) + "x" + std::to_string(Image::kMaxDecodedSide) +
                " a picture may have";
        return false;
    }
    if (!rows.begin(width, height, error)) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rgba(rowBytes * static_cast<size_t>(height));
    pawPictureRead(fullPath.c_str(), rgba.data());
    return rows.take(0, height, rgba.data(), error);
}

bool PictureCodec::encode(Image::FileFormat format, const uint8_t* rgba, int width, int height,
                          std::vector<uint8_t>& out, std::string& error) {
    int length = 0;
    const bool jpeg = format == Image::FileFormat::Jpeg;
    unsigned char* bytes = pawPictureEncode(rgba, width, height, jpeg ? 1 : 0,
                                            static_cast<float>(Image::kJpegQuality) / 100.0f, &length);
    if (!bytes) {
        error = jpeg ? "the browser cannot encode JPEG" : "the browser cannot encode PNG";
        return false;
    }
    out.assign(bytes, bytes + length);
    std::free(bytes);
    return true;
}

}  // namespace engine
