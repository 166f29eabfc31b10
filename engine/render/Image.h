#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"

namespace engine {

/// A picture in memory: RGBA8, 4 bytes per pixel, rows top-down, no padding between rows.
/// Decodes PNG (libpng) and JPEG (TurboJPEG), chosen by the data's signature, not the name.
class Image : public Ref {
public:
    Image() = default;

    /// A width x height picture of transparent black (autoreleased); nullptr for a negative size.
    static Image* create(int width, int height);
    /// A picture decoded from an asset file (autoreleased); nullptr + one log line naming the file on failure.
    static Image* createWithFile(const std::string& name);

    /// Reads `name` through Files and decodes it. False + one log line naming the file when it is
    /// missing, unreadable or not a PNG/JPEG we can decode (a truncated file included).
    bool initWithFile(const std::string& name);
    /// Decodes PNG or JPEG bytes; `nameForLog` names the source in the log line on failure (false).
    bool initWithEncodedData(const uint8_t* bytes, size_t length, const std::string& nameForLog);
    /// Makes this a width x height picture of transparent black; false for a negative size.
    bool initWithSize(int width, int height);

    /// Encodes by extension: ".jpg"/".jpeg" = JPEG (quality 90, alpha dropped), ".png" = PNG with alpha.
    /// Written through a temporary file and a rename. False + a log line on failure or an unknown extension.
    bool saveToFile(const std::string& path) const;

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    uint8_t* getData() { return pixels.data(); }
    const uint8_t* getData() const { return pixels.data(); }
    size_t getDataLength() const { return pixels.size(); }

    /// The pixel at column x, row y counted from the top; transparent black (and an assertion) outside.
    Color4B getPixel(int x, int yFromTop) const;
    /// Sets one pixel; ignored (with an assertion) outside the picture.
    void setPixel(int x, int yFromTop, Color4B color);

    /// Multiplies red, green and blue by alpha, rounding to nearest.
    void premultiplyAlpha();

private:
    bool decodePng(const uint8_t* bytes, size_t length, const std::string& nameForLog);
    bool decodeJpeg(const uint8_t* bytes, size_t length, const std::string& nameForLog);
    bool encodePng(std::vector<uint8_t>& out, std::string& error) const;
    bool encodeJpeg(std::vector<uint8_t>& out, std::string& error) const;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace engine
