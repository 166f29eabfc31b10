#include "engine/render/PictureCodec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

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

// libpng and libjpeg report a broken file by a long jump out of the library, back to where the reading
// began. Everything that owns memory is made before that point and outlives the jump, so a broken file
// leaks nothing; the strip holds the rows between the decoder and the receiver.
struct Strip {
    std::vector<uint8_t> rgba;
    std::vector<uint8_t*> rows;
    int rowCount = 0;

    void allocate(int width, int height, int rowsPerStrip) {
        rowCount = PictureCodec::stripRows(width, height, rowsPerStrip);
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        rgba.resize(rowBytes * static_cast<size_t>(rowCount));
        rows.resize(static_cast<size_t>(rowCount));
        for (int row = 0; row < rowCount; ++row) rows[static_cast<size_t>(row)] = rgba.data() + rowBytes * row;
    }
};

struct PngReading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const uint8_t* bytes = nullptr;
    size_t left = 0;
    std::string message;
    jmp_buf failed;

    ~PngReading() { png_destroy_read_struct(&png, &info, nullptr); }
};

void pngFailure(png_structp png, png_const_charp message) {
    auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
    reading->message = message ? message : "unknown error";
    std::longjmp(reading->failed, 1);
}

// Warnings (a chunk the library skips) do not stop a picture it can still read, as before.
void pngWarning(png_structp, png_const_charp) {}

void pngReadFromMemory(png_structp png, png_bytep out, size_t need) {
    auto* reading = static_cast<PngReading*>(png_get_io_ptr(png));
    if (reading->left < need) png_error(png, "read beyond end of data");
    std::memcpy(out, reading->bytes, need);
    reading->bytes += need;
    reading->left -= need;
}

// The rows come out as libpng's simplified reader makes RGBA (png_image_finish_read with
// PNG_FORMAT_RGBA, which this replaced so that rows can leave before the picture is whole): every colour
// type expanded to 8-bit RGBA with sRGB as the output gamma, the same calls in the same order, the file
// read no further than its last row.
void askForRgba(png_structp png, png_infop info) {
    png_set_expand(png);
    const int colorType = png_get_color_type(png, info);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool sixteenBit = png_get_bit_depth(png, info) == 16;
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, sixteenBit ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    if (sixteenBit) png_set_scale_16(png);
    if (!hasAlpha) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    // Only the chunks that change how pixels read are looked at; the rest are skipped unread.
    static const png_byte kChunksThatMatter[] = {'b', 'K', 'G', 'D', '\0', 'c', 'H', 'R', 'M', '\0',
                                                 'g', 'A', 'M', 'A', '\0', 'i', 'C', 'C', 'P', '\0',
                                                 's', 'B', 'I', 'T', '\0', 's', 'R', 'G', 'B', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kChunksThatMatter, sizeof kChunksThatMatter / 5);
}

bool readPng(PngReading& reading, Strip& strip, std::vector<uint8_t>& interlaced, PictureRows& rows, int rowsPerStrip,
             std::string& error) {
    png_structp png = reading.png;
    png_infop info = reading.info;
    if (setjmp(reading.failed)) {
        error = reading.message;
        return false;
    }
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || width > Image::kMaxDecodedSide || height > Image::kMaxDecodedSide) {
        error = beyondLimit(width, height);
        return false;
    }
    askForRgba(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "the rows do not come out as RGBA");
    if (!rows.begin(w, h, error)) return false;
    if (passes > 1) {
        // Each pass of an interlaced picture adds pixels to every row: the picture is whole only at the end.
        interlaced.resize(rowBytes * static_cast<size_t>(h));
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < h; ++y) png_read_row(png, interlaced.data() + rowBytes * y, nullptr);
        }
        const int stripHeight = PictureCodec::stripRows(w, h, rowsPerStrip);
        for (int y = 0; y < h; y += stripHeight) {
            if (!rows.take(y, std::min(stripHeight, h - y), interlaced.data() + rowBytes * y, error)) return false;
        }
        return true;
    }
    strip.allocate(w, h, rowsPerStrip);
    for (int y = 0; y < h;) {
        const int count = std::min(strip.rowCount, h - y);
        for (int row = 0; row < count; ++row) png_read_row(png, strip.rows[static_cast<size_t>(row)], nullptr);
        if (!rows.take(y, count, strip.rgba.data(), error)) return false;
        y += count;
    }
    return true;
}

bool decodePng(const uint8_t* bytes, size_t length, PictureRows& rows, int rowsPerStrip, std::string& error) {
    PngReading reading;
    reading.bytes = bytes;
    reading.left = length;
    reading.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, pngFailure, pngWarning);
    if (reading.png) reading.info = png_create_info_struct(reading.png);
    if (!reading.png || !reading.info) {
        error = "out of memory";
        return false;
    }
    png_set_read_fn(reading.png, &reading, pngReadFromMemory);
    Strip strip;
    std::vector<uint8_t> interlaced;
    return readPng(reading, strip, interlaced, rows, rowsPerStrip, error);
}

struct JpegReading {
    jpeg_decompress_struct jpeg{};
    jpeg_error_mgr errors{};
    bool created = false;
    std::string message;
    jmp_buf failed;

    ~JpegReading() {
        if (created) jpeg_destroy_decompress(&jpeg);
    }
};

void jpegFailure(j_common_ptr jpeg) {
    auto* reading = static_cast<JpegReading*>(jpeg->client_data);
    char text[JMSG_LENGTH_MAX];
    (*jpeg->err->format_message)(jpeg, text);
    reading->message = text;
    std::longjmp(reading->failed, 1);
}

// A warning ("premature end of data", "extraneous bytes") still counts as failure: a half picture is a
// broken file. Trace messages (levels 0 and up) are not warnings.
void jpegMessage(j_common_ptr jpeg, int level) {
    if (level < 0) jpegFailure(jpeg);
}

bool readJpeg(JpegReading& reading, const uint8_t* bytes, size_t length, Strip& strip, PictureRows& rows,
              int rowsPerStrip, std::string& error) {
    jpeg_decompress_struct& jpeg = reading.jpeg;
    if (setjmp(reading.failed)) {
        error = reading.message;
        return false;
    }
    // Making the decoder keeps the error handler and client data set before it.
    jpeg_create_decompress(&jpeg);
    reading.created = true;
    jpeg_mem_src(&jpeg, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&jpeg, TRUE);
    const JDIMENSION width = jpeg.image_width, height = jpeg.image_height;
    if (width == 0 || height == 0 || width > Image::kMaxDecodedSide || height > Image::kMaxDecodedSide) {
        error = beyondLimit(width, height);
        return false;
    }
    // The accurate integer transform and smooth chroma upsampling, as the picture was always decoded.
    jpeg.out_color_space = JCS_EXT_RGBA;
    jpeg.dct_method = JDCT_ISLOW;
    jpeg.do_fancy_upsampling = TRUE;
    jpeg_start_decompress(&jpeg);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (!rows.begin(w, h, error)) return false;
    strip.allocate(w, h, rowsPerStrip);
    for (int y = 0; y < h;) {
        const int count = std::min(strip.rowCount, h - y);
        for (int done = 0; done < count;) {
            done += static_cast<int>(jpeg_read_scanlines(&jpeg, strip.rows.data() + done,
                                                         static_cast<JDIMENSION>(count - done)));
        }
        if (!rows.take(y, count, strip.rgba.data(), error)) return false;
        y += count;
    }
    // Reading on to the end marker: what follows the last row may still be broken.
    jpeg_finish_decompress(&jpeg);
    return true;
}

bool decodeJpeg(const uint8_t* bytes, size_t length, PictureRows& rows, int rowsPerStrip, std::string& error) {
    if (length > std::numeric_limits<unsigned long>::max()) {
        error = "too large";
        return false;
    }
    JpegReading reading;
    reading.jpeg.err = jpeg_std_error(&reading.errors);
    reading.errors.error_exit = jpegFailure;
    reading.errors.emit_message = jpegMessage;
    reading.jpeg.client_data = &reading;
    Strip strip;
    return readJpeg(reading, bytes, length, strip, rows, rowsPerStrip, error);
}

}  // namespace

bool PictureCodec::decode(Image::FileFormat format, const uint8_t* bytes, size_t length, const std::string&,
                          PictureRows& rows, std::string& error, int rowsPerStrip) {
    if (format == Image::FileFormat::Jpeg) return decodeJpeg(bytes, length, rows, rowsPerStrip, error);
    return decodePng(bytes, length, rows, rowsPerStrip, error);
}

bool PictureCodec::encode(Image::FileFormat format, const uint8_t* rgba, int width, int height,
                          std::vector<uint8_t>& out, std::string& error) {
    if (format == Image::FileFormat::Jpeg) return keptCompressor().compress(rgba, width, height, out, error);
    return encodePng(rgba, width, height, out, error);
}

}  // namespace engine
