#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Ref.h"

namespace engine {

/// Takes a picture as it is decoded, a strip of rows at a time (Image::decodeInStrips): what lets a
/// picture go to its texture without the whole of it decoded in memory first.
class PictureRows {
public:
    virtual ~PictureRows() = default;
    /// The picture's size in pixels, from its header, before any row. False refuses the picture, with
    /// the reason in `error`.
    virtual bool begin(int width, int height, std::string& error) = 0;
    /// Rows `firstRow` to `firstRow + rowCount - 1` counted from the top, RGBA with straight alpha,
    /// width * 4 bytes a row without padding; they may be changed in place. Strips come in order and
    /// cover the picture once. False stops the decode, with the reason in `error`.
    virtual bool take(int firstRow, int rowCount, uint8_t* rgba, std::string& error) = 0;
};

/// A picture in memory: RGBA8, 4 bytes per pixel, rows top-down, no padding between rows.
/// Decodes PNG and JPEG (PictureCodec: libpng and TurboJPEG natively, the browser on the web), chosen
/// by the data's signature, not the name.
class Image : public Ref {
public:
    /// The widest and tallest picture we decode, in pixels. Every asset (720x1440 at most) and a photo of
    /// any phone screen fit under it; beyond it a picture is refused from its header, before anything is
    /// allocated, because a corrupt header would otherwise cost gigabytes and seconds. 64 MiB is then the
    /// most that one decoded picture takes.
    static constexpr int kMaxDecodedSide = 4096;

    Image() = default;

    /// A width x height picture of transparent black (autoreleased); nullptr for a negative size.
    static Image* create(int width, int height);
    /// A picture decoded from an asset file (autoreleased); nullptr + one log line naming the file on failure.
    static Image* createWithFile(const std::string& name);

    /// Reads `name` through Files and decodes it. False + one log line naming the file when it is
    /// missing, unreadable, larger than kMaxDecodedSide either way or not a PNG/JPEG we can decode (a
    /// truncated file included).
    bool initWithFile(const std::string& name);
    /// Decodes PNG or JPEG bytes; `nameForLog` names the source in the log line on failure (false).
    bool initWithEncodedData(const uint8_t* bytes, size_t length, const std::string& nameForLog);
    /// Decodes PNG or JPEG bytes into `rows`, strip by strip (`rowsPerStrip` rows, 0 for the codec's
    /// choice), from the file `fullPath` ("" for bytes of no file). False + one log line naming
    /// `nameForLog` on any failure, `rows` refusing included.
    static bool decodeInStrips(const uint8_t* bytes, size_t length, const std::string& fullPath,
                               const std::string& nameForLog, PictureRows& rows, int rowsPerStrip = 0);
    /// Makes this a width x height picture of transparent black; false for a negative size.
    bool initWithSize(int width, int height);

    enum class FileFormat { Png, Jpeg };
    /// JPEG quality of saved pictures (0-100). At 90 with full-resolution chroma the edges of drawn
    /// outlines and small items stay crisp; a screen-sized photo is about 100-200 KB.
    static constexpr int kJpegQuality = 90;

    /// The format a path's extension asks for: ".png", or ".jpg"/".jpeg" (any case); nothing otherwise.
    static std::optional<FileFormat> formatForPath(const std::string& path);
    /// Encodes the picture: JPEG at kJpegQuality with 4:4:4 chroma and alpha dropped, or PNG with alpha.
    /// False + one log line naming `nameForLog` when the picture is empty or the encoder fails.
    bool encode(FileFormat format, std::vector<uint8_t>& out, const std::string& nameForLog) const;
    /// The same for `width` x `height` RGBA pixels, rows top-down, from any thread (a worker encoding a
    /// copy of a picture): no log, false with the reason in `error`. JPEG goes through one compressor
    /// kept for the whole run; calls from several threads take turns.
    static bool encodePixels(const uint8_t* rgba, int width, int height, FileFormat format,
                             std::vector<uint8_t>& out, std::string& error);
    /// Encodes by extension (formatForPath) and writes through a temporary file and a rename. False + a
    /// log line on failure or an unknown extension.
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
    /// The same for `length` bytes of RGBA pixels anywhere (a strip on its way to a texture).
    static void premultiplyPixels(uint8_t* rgba, size_t length);

private:
    // `fullPath` names the file the bytes came from, "" for bytes of no file.
    bool decode(const uint8_t* bytes, size_t length, const std::string& fullPath, const std::string& nameForLog);

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace engine
