#include "engine/render/Image.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

constexpr const char* kTag = "image";

bool hasPngSignature(const uint8_t* bytes, size_t length) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return length >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

bool hasJpegSignature(const uint8_t* bytes, size_t length) {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::string lowerCaseExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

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

}  // namespace

Image* Image::create(int width, int height) {
    return createWith(new Image(), &Image::initWithSize, width, height);
}

Image* Image::createWithFile(const std::string& name) {
    return createWith(new Image(), &Image::initWithFile, name);
}

bool Image::initWithSize(int newWidth, int newHeight) {
    PAW_ASSERT(newWidth >= 0 && newHeight >= 0, "image size is negative");
    if (newWidth < 0 || newHeight < 0) return false;
    width = newWidth;
    height = newHeight;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return true;
}

bool Image::initWithFile(const std::string& name) {
    // Files logs the missing or unreadable file itself, so no second line here.
    auto data = Files::getInstance().getDataFromFile(name);
    if (!data) return false;
    return initWithEncodedData(data->data(), data->size(), name);
}

bool Image::initWithEncodedData(const uint8_t* bytes, size_t length, const std::string& nameForLog) {
    if (!bytes || length == 0) {
        Log::error(kTag, "cannot decode %s: no data", nameForLog.c_str());
        return false;
    }
    if (hasPngSignature(bytes, length)) return decodePng(bytes, length, nameForLog);
    if (hasJpegSignature(bytes, length)) return decodeJpeg(bytes, length, nameForLog);
    Log::error(kTag, "cannot decode %s: neither PNG nor JPEG", nameForLog.c_str());
    return false;
}

bool Image::decodePng(const uint8_t* bytes, size_t length, const std::string& nameForLog) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, length)) {
        Log::error(kTag, "cannot decode %s: %s", nameForLog.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > kMaxDecodedSide || png.height > kMaxDecodedSide) {
        Log::error(kTag, "cannot decode %s: %ux%u pixels is beyond the %dx%d a picture may have", nameForLog.c_str(),
                   png.width, png.height, kMaxDecodedSide, kMaxDecodedSide);
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, decoded.data(), 0, nullptr)) {
        Log::error(kTag, "cannot decode %s: %s", nameForLog.c_str(), png.message);
        png_image_free(&png);
        return false;
    }
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    pixels = std::move(decoded);
    png_image_free(&png);
    return true;
}

bool Image::decodeJpeg(const uint8_t* bytes, size_t length, const std::string& nameForLog) {
    if (length > std::numeric_limits<unsigned long>::max()) return false;
    tjhandle decoder = tjInitDecompress();
    if (!decoder) {
        Log::error(kTag, "cannot decode %s: %s", nameForLog.c_str(), tjGetErrorStr2(nullptr));
        return false;
    }
    int jpegWidth = 0, jpegHeight = 0, subsampling = 0, colorspace = 0;
    bool ok = tjDecompressHeader3(decoder, bytes, static_cast<unsigned long>(length), &jpegWidth, &jpegHeight,
                                  &subsampling, &colorspace) == 0;
    if (ok && (jpegWidth <= 0 || jpegHeight <= 0 || jpegWidth > kMaxDecodedSide || jpegHeight > kMaxDecodedSide)) {
        Log::error(kTag, "cannot decode %s: %dx%d pixels is beyond the %dx%d a picture may have", nameForLog.c_str(),
                   jpegWidth, jpegHeight, kMaxDecodedSide, kMaxDecodedSide);
        tjDestroy(decoder);
        return false;
    }
    std::vector<uint8_t> decoded;
    if (ok) {
        decoded.resize(static_cast<size_t>(jpegWidth) * static_cast<size_t>(jpegHeight) * 4);
        // A warning ("premature end of data") still counts as failure: a half picture is a broken file.
        ok = tjDecompress2(decoder, bytes, static_cast<unsigned long>(length), decoded.data(), jpegWidth, 0,
                           jpegHeight, TJPF_RGBA, TJFLAG_ACCURATEDCT) == 0;
    }
    if (!ok) {
        Log::error(kTag, "cannot decode %s: %s", nameForLog.c_str(), tjGetErrorStr2(decoder));
        tjDestroy(decoder);
        return false;
    }
    tjDestroy(decoder);
    width = jpegWidth;
    height = jpegHeight;
    pixels = std::move(decoded);
    return true;
}

std::optional<Image::FileFormat> Image::formatForPath(const std::string& path) {
    std::string extension = lowerCaseExtension(path);
    if (extension == ".png") return FileFormat::Png;
    if (extension == ".jpg" || extension == ".jpeg") return FileFormat::Jpeg;
    return std::nullopt;
}

bool Image::encodePixels(const uint8_t* rgba, int width, int height, FileFormat format,
                         std::vector<uint8_t>& out, std::string& error) {
    if (!rgba || width <= 0 || height <= 0) {
        error = "the picture is empty";
        return false;
    }
    if (format == FileFormat::Jpeg) return keptCompressor().compress(rgba, width, height, out, error);
    return encodePng(rgba, width, height, out, error);
}

bool Image::encode(FileFormat format, std::vector<uint8_t>& out, const std::string& nameForLog) const {
    std::string error;
    if (encodePixels(pixels.data(), width, height, format, out, error)) return true;
    Log::error(kTag, "cannot encode %s: %s", nameForLog.c_str(), error.c_str());
    return false;
}

bool Image::saveToFile(const std::string& path) const {
    std::optional<FileFormat> format = formatForPath(path);
    if (!format) {
        Log::error(kTag, "cannot save %s: unknown extension (use .png, .jpg or .jpeg)", path.c_str());
        return false;
    }
    std::vector<uint8_t> encoded;
    if (!encode(*format, encoded, path)) return false;
    return writeFileAtomically(path, encoded.data(), encoded.size(), kTag);
}

Color4B Image::getPixel(int x, int yFromTop) const {
    bool inside = x >= 0 && x < width && yFromTop >= 0 && yFromTop < height;
    PAW_ASSERT(inside, "pixel outside the image");
    if (!inside) return {};
    const uint8_t* p = pixels.data() + (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int yFromTop, Color4B color) {
    bool inside = x >= 0 && x < width && yFromTop >= 0 && yFromTop < height;
    PAW_ASSERT(inside, "pixel outside the image");
    if (!inside) return;
    uint8_t* p = pixels.data() + (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + x) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Image::premultiplyAlpha() {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        unsigned alpha = pixels[i + 3];
        if (alpha == 255) continue;
        for (size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * alpha + 127) / 255);
    }
}

}  // namespace engine
