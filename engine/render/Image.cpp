/*
 * Holds an RGBA picture and moves it between encoded bytes, files and memory. Loading runs through
 * decode() to decodeInStrips(), which picks the codec from the leading bytes and feeds rows to a
 * PictureRows receiver; a file-local receiver gathers them when the whole picture is wanted.
 * Saving takes the format from the path's extension instead. Width, height and the pixel vector
 * change together, and the offset arithmetic relies on the vector being width * height * 4 bytes.
 * Decoded alpha stays straight until premultiplyAlpha() runs.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/PictureCodec.h"

namespace engine {
namespace {

constexpr const char* kTag = "image";

bool hasPngSignature(const uint8_t* bytes, size_t length) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length test comes first, so short data is never compared past its end.
    return length >= sizeof signature && std::memcmp(bytes, signature, sizeof signature) == 0;
}

bool hasJpegSignature(const uint8_t* bytes, size_t length) {
    return length >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::string lowerCaseExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "art.v2/cat" has no extension, while
    // "art.v2/cat.PNG" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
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
    // Widened to size_t before multiplying, so the product is not computed in int. assign() also
    // clears the old pixels when an image is reused; a zero side gives an empty vector.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return true;
}

bool Image::initWithFile(const std::string& name) {
    // Files logs the missing or unreadable file itself, so no second line here.
    Files& files = Files::getInstance();
    auto data = files.getDataFromFile(name);
    if (!data) return false;
    return decode(data->data(), data->size(), files.fullPathForFilename(name), name);
}

bool Image::initWithEncodedData(const uint8_t* bytes, size_t length, const std::string& nameForLog) {
    return decode(bytes, length, std::string(), nameForLog);
}

// Strips reach the receiver before the rest of the data has been checked, so a false result can
// follow rows already taken. A receiver should treat its picture as complete only once this
// returns true.
bool Image::decodeInStrips(const uint8_t* bytes, size_t length, const std::string& fullPath,
                           const std::string& nameForLog, PictureRows& rows, int rowsPerStrip) {
    if (!bytes || length == 0) {
        Log::error(kTag, "cannot decode %s: no data", nameForLog.c_str());
        return false;
    }
    // Png stands only if the second test finds its signature; data matching neither returns before
    // the codec is called.
    FileFormat format = FileFormat::Png;
    if (hasJpegSignature(bytes, length)) {
        format = FileFormat::Jpeg;
    } else if (!hasPngSignature(bytes, length)) {
        Log::error(kTag, "cannot decode %s: neither PNG nor JPEG", nameForLog.c_str());
        return false;
    }
    std::string error;
    if (!PictureCodec::decode(format, bytes, length, fullPath, rows, error, rowsPerStrip)) {
        Log::error(kTag, "cannot decode %s: %s", nameForLog.c_str(), error.c_str());
        return false;
    }
    return true;
}

namespace {

// A whole picture, for the callers that keep one: each strip is copied where it belongs.
class WholePicture : public PictureRows {
public:
    bool begin(int pictureWidth, int pictureHeight, std::string&) override {
        width = pictureWidth;
        height = pictureHeight;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        return true;
    }
    bool take(int firstRow, int rowCount, uint8_t* rgba, std::string&) override {
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        // Strips land by row offset: in a picture 100 pixels wide a row is 400 bytes, so a strip
        // starting at row 16 is copied to byte 6400.
        std::copy(rgba, rgba + rowBytes * static_cast<size_t>(rowCount), pixels.data() + rowBytes * firstRow);
        return true;
    }

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace

// Decodes into a separate buffer and takes it over only on success, so a failed decode leaves this
// image's size and pixels as they were.
bool Image::decode(const uint8_t* bytes, size_t length, const std::string& fullPath, const std::string& nameForLog) {
    WholePicture whole;
    if (!decodeInStrips(bytes, length, fullPath, nameForLog, whole)) return false;
    width = whole.width;
    height = whole.height;
    pixels = std::move(whole.pixels);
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
    // An image without pixels has a zero side, so it is turned away here whatever its data pointer
    // is.
    if (!rgba || width <= 0 || height <= 0) {
        error = "the picture is empty";
        return false;
    }
    return PictureCodec::encode(format, rgba, width, height, out, error);
}

bool Image::encode(FileFormat format, std::vector<uint8_t>& out, const std::string& nameForLog) const {
    std::string error;
    if (encodePixels(pixels.data(), width, height, format, out, error)) return true;
    Log::error(kTag, "cannot encode %s: %s", nameForLog.c_str(), error.c_str());
    return false;
}

bool Image::saveToFile(const std::string& path) const {
    // Settled before encoding, so an unknown extension costs no encoding work and leaves the file
    // at that path untouched.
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
    // Four bytes per pixel, rows from the top: with width 10, the pixel at x 3, y 2 starts at byte
    // (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = pixels.data() + (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Stores the four values as given, so the caller supplies colour in the alpha form, straight or
// premultiplied, that the picture currently holds.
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

// Nothing records that this has run, and a second call darkens the picture again: 200 at alpha 128
// becomes 100, then 50.
void Image::premultiplyAlpha() { premultiplyPixels(pixels.data(), pixels.size()); }

void Image::premultiplyPixels(uint8_t* rgba, size_t length) {
    // The bound needs a full pixel, so an empty buffer does nothing and up to three trailing bytes
    // stay unchanged.
    for (size_t i = 0; i + 3 < length; i += 4) {
        unsigned alpha = rgba[i + 3];
        if (alpha == 255) continue;
        // Adding 127 before dividing rounds to nearest: 150 at alpha 200 gives 30127 / 255 = 118,
        // where plain division gives 117. Alpha 0 turns the colour to 0.
        for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * alpha + 127) / 255);
    }
}

}  // namespace engine
