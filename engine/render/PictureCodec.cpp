#include "engine/render/PictureCodec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

namespace engine {
namespace {

// Making a compressor allocates and sets up the whole libjpeg state, a sizeable share of encoding a
// screen-sized photo; one is kept for the run instead. The lock lets any thread encode.
class KeptCompressor {
public:
    ~KeptCompressor() {
        if (handle) tjDestroy(handle);
    }
    bool compress(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out, std::string& error) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!handle) handle = tjInitCompress();
        if (!handle) {
            error = tjGetErrorStr2(nullptr);
            return false;
        }
        unsigned char* jpeg = nullptr;
        unsigned long jpegSize = 0;
        // Full-resolution chroma: the pictures are drawn art with sharp colour edges.
        bool ok = tjCompress2(handle, rgba, width, 0, height, TJPF_RGBA, &jpeg, &jpegSize, TJSAMP_444,
                              Image::kJpegQuality, TJFLAG_ACCURATEDCT) == 0;
        if (ok) {
            out.assign(jpeg, jpeg + jpegSize);
        } else {
            error = tjGetErrorStr2(handle);
        }
        tjFree(jpeg);
        return ok;
    }

private:
    std::mutex mutex;
    tjhandle handle = nullptr;
};

KeptCompressor& keptCompressor() {
    static KeptCompressor compressor;
    return compressor;
}

bool encodePng(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba, 0, nullptr)) {
        error = png.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba, 0, nullptr)) {
        error = png.message;
        return false;
    }
    out.resize(size);
    return true;
}

std::string beyondLimit(unsigned width, unsigned height) {
    return std::to_string(width) + "x" + std::to_string(height) + " pixels is beyond the " +
           std::to_string(Image::kMaxDecodedSide) + "x" + std::to_string(Image::kMaxDecodedSide) +
           " a picture may have";
}

bool decodePng(const uint8_t* bytes, size_t length, PictureCodec::Decoded& decoded, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, length)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > Image::kMaxDecodedSide || png.height > Image::kMaxDecodedSide) {
        error = beyondLimit(png.width, png.height);
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    decoded.width = static_cast<int>(png.width);
    decoded.height = static_cast<int>(png.height);
    decoded.rgba = std::move(pixels);
    png_image_free(&png);
    return true;
}

bool decodeJpeg(const uint8_t* bytes, size_t length, PictureCodec::Decoded& decoded, std::string& error) {
    if (length > std::numeric_limits<unsigned long>::max()) {
        error = "too large";
        return false;
    }
    tjhandle decoder = tjInitDecompress();
    if (!decoder) {
        error = tjGetErrorStr2(nullptr);
        return false;
    }
    int jpegWidth = 0, jpegHeight = 0, subsampling = 0, colorspace = 0;
    bool ok = tjDecompressHeader3(decoder, bytes, static_cast<unsigned long>(length), &jpegWidth, &jpegHeight,
                                  &subsampling, &colorspace) == 0;
    if (ok && (jpegWidth <= 0 || jpegHeight <= 0 || jpegWidth > Image::kMaxDecodedSide ||
               jpegHeight > Image::kMaxDecodedSide)) {
        error = beyondLimit(static_cast<unsigned>(std::max(jpegWidth, 0)), static_cast<unsigned>(std::max(jpegHeight, 0)));
        tjDestroy(decoder);
        return false;
    }
    std::vector<uint8_t> pixels;
    if (ok) {
        pixels.resize(static_cast<size_t>(jpegWidth) * static_cast<size_t>(jpegHeight) * 4);
        // A warning ("premature end of data") still counts as failure: a half picture is a broken file.
        ok = tjDecompress2(decoder, bytes, static_cast<unsigned long>(length), pixels.data(), jpegWidth, 0,
                           jpegHeight, TJPF_RGBA, TJFLAG_ACCURATEDCT) == 0;
    }
    if (!ok) {
        error = tjGetErrorStr2(decoder);
        tjDestroy(decoder);
        return false;
    }
    tjDestroy(decoder);
    decoded.width = jpegWidth;
    decoded.height = jpegHeight;
    decoded.rgba = std::move(pixels);
    return true;
}

}  // namespace

bool PictureCodec::decode(Image::FileFormat format, const uint8_t* bytes, size_t length, const std::string&,
                          Decoded& decoded, std::string& error) {
    if (format == Image::FileFormat::Jpeg) return decodeJpeg(bytes, length, decoded, error);
    return decodePng(bytes, length, decoded, error);
}

bool PictureCodec::encode(Image::FileFormat format, const uint8_t* rgba, int width, int height,
                          std::vector<uint8_t>& out, std::string& error) {
    if (format == Image::FileFormat::Jpeg) return keptCompressor().compress(rgba, width, height, out, error);
    return encodePng(rgba, width, height, out, error);
}

}  // namespace engine
