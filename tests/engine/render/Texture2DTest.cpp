/*
 * Encodes test pictures in many JPEG and PNG variants and checks that a texture decoded strip by
 * strip matches, texel for texel, what libjpeg-turbo and libpng give for the whole picture. The
 * encoders build the input, decodeWhole gives the reference, and readTexture fetches what really
 * reached the GL. The reference is compared with Image while its alpha is still straight, then
 * premultiplied for comparison with the textures. A second test cuts the data short and checks
 * that no texture and just one log line remain.
 */
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/GlTest.h"

using engine::Image;
using engine::Texture2D;

namespace {

using Bytes = std::vector<uint8_t>;

// A picture with smooth and sharp changes in every channel, and alpha from 0 to 255.
Bytes pattern(int width, int height, int channels) {
    Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * channels;
            // Each channel has its own slope in x and y, so swapped channels show. Blocks of 4 x 3
            // pixels alternately add 90, and the cast wraps at 256, which makes the sharp edges:
            // in row 0, channel 0 goes from 9 * 7 = 63 at x 3 to (12 + 90) * 7 = 714, kept as 202,
            // at x 4.
            for (int c = 0; c < channels; ++c) p[c] = static_cast<uint8_t>((x * (3 + c) + y * (5 - c) + (x / 4 + y / 3) % 2 * 90) * 7);
        }
    }
    return pixels;
}

// Encodes the pattern at quality 85 and returns no bytes if that fails, which the tests catch
// before decoding. Gray pictures take one channel for each pixel, the others three.
Bytes jpeg(int width, int height, int subsampling, int flags) {
    const bool gray = subsampling == TJSAMP_GRAY;
    const Bytes pixels = pattern(width, height, gray ? 1 : 3);
    tjhandle handle = tjInitCompress();
    // Left null so that TurboJPEG allocates the output itself; that buffer has to go back through
    // tjFree, after its bytes are copied.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(handle, pixels.data(), width, 0, height, gray ? TJPF_GRAY : TJPF_RGB, &out, &size,
                                   subsampling, 85, flags);
    Bytes bytes = failed ? Bytes() : Bytes(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// Describes one PNG variant to write. The cases fill it by position, as in
// {PNG_COLOR_TYPE_PALETTE, 8, false, true}, so the order of the fields must not change without
// changing them too.
struct PngKind {
    int colorType;
    int bitDepth = 8;
    bool interlaced = false;
    bool transparentPalette = false;  // a tRNS chunk for a palette picture
    double fileGamma = 0;              // a gAMA chunk when not 0
};

// libpng hands over its output in pieces, so each call appends to the vector that was given to
// png_set_write_fn.
void appendPng(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Every colour type, depth and chunk the pictures may come with, written with libpng's full interface.
Bytes png(int width, int height, const PngKind& kind) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The
    // structures are freed and the caller gets empty bytes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), kind.bitDepth,
                 kind.colorType, kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    int channels = 1;
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        // The pattern's bytes serve as palette indices and can take any value, so all 256 entries
        // must exist.
        std::vector<png_color> palette(256);
        std::vector<png_byte> alphas(256);
        for (int i = 0; i < 256; ++i) {
            // Every index has a colour of its own: entry 1 is (1, 254, 37) with alpha 11. A wrong
            // lookup therefore cannot give the right pixel.
            palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 37)};
            alphas[i] = static_cast<png_byte>(i * 11);
        }
        png_set_PLTE(png, info, palette.data(), 256);
        if (kind.transparentPalette) png_set_tRNS(png, info, alphas.data(), 256, nullptr);
    } else {
        // Derived by libpng from the colour type, so it can be asked only after png_set_IHDR.
        channels = png_get_channels(png, info);
    }
    // Like the palette, this has to be set before png_write_info, which writes the chunks that
    // come ahead of the pixels.
    if (kind.fileGamma != 0) png_set_gAMA(png, info, kind.fileGamma);
    png_write_info(png, info);
    const int bytesPerSample = kind.bitDepth / 8;
    // For 16-bit samples the pattern is made twice as wide, so that its bytes fill both halves of
    // each sample: 17 pixels of 4 channels need 136 bytes a row, and a pattern 34 wide with 4
    // channels has just that.
    Bytes pixels = pattern(width * bytesPerSample, height, channels);
    const size_t rowBytes = static_cast<size_t>(width) * channels * bytesPerSample;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // The row pointers lead into `pixels`, which must neither move nor go away before
    // png_write_image is done. That call also makes the several passes an interlaced picture
    // needs.
    for (int y = 0; y < height; ++y) rows[y] = pixels.data() + rowBytes * y;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the libraries make of the bytes in one call each, as RGBA with straight alpha: the picture the
// game showed before it decoded in strips.
bool decodeWhole(const Bytes& bytes, int& width, int& height, Bytes& rgba) {
    // A JPEG begins with FF D8; anything else is handed to libpng, which rejects it if it is no
    // PNG.
    if (bytes.size() > 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        tjhandle handle = tjInitDecompress();
        int subsampling = 0, colorspace = 0;
        bool ok = tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling, &colorspace) == 0;
        if (ok) rgba.resize(static_cast<size_t>(width) * height * 4);
        // The choice of inverse DCT affects rounding, and the texels are compared exactly, so the
        // strip decoder has to agree with this setting.
        ok = ok && tjDecompress2(handle, bytes.data(), bytes.size(), rgba.data(), width, 0, height, TJPF_RGBA,
                                 TJFLAG_ACCURATEDCT) == 0;
        tjDestroy(handle);
        return ok;
    }
    png_image image;
    // libpng's simplified interface requires the structure to be zeroed and the version set before
    // the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. It makes libpng turn palettes, gray, 16-bit samples and
    // file gamma into plain 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// The texture's texels, rows from the top of the picture (the first row uploaded).
Bytes readTexture(const Texture2D& texture) {
    // Remembered so that the fixture's framebuffer can be bound again once the texels are read.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    // Attaching the texture to a framebuffer lets glReadPixels read it. Reading starts at texture
    // row 0, the first one uploaded, so the rows need no flipping.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
    Bytes texels(static_cast<size_t>(texture.getPixelsWide()) * texture.getPixelsHigh() * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, texture.getPixelsWide(), texture.getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &frameBuffer);
    return texels;
}

// Where two pictures first differ, for the failure message.
std::string firstDifference(const Bytes& got, const Bytes& expected, int width) {
    // Sizes are compared first, so the loop can index both pictures by the same i without passing
    // the end of either.
    if (got.size() != expected.size()) return std::to_string(got.size()) + " bytes, expected " + std::to_string(expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == expected[i]) continue;
        // Four bytes make a pixel. In a picture 10 wide, byte 45 belongs to pixel 11, which is (1,
        // 1), and is its channel 1.
        const size_t pixel = i / 4;
        return "pixel (" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) + ") channel " +
               std::to_string(i % 4) + ": " + std::to_string(got[i]) + ", expected " + std::to_string(expected[i]);
    }
    return "";
}

// A picture that shows something only inside (left, top)-(right, bottom), as the dress-up items do in
// their tall frames, saved by the game's own encoder.
Bytes framedPng(int width, int height, int left, int top, int right, int bottom) {
    Image* picture = Image::create(width, height);
    // Both ends are included: 7 to 25 by 11 to 20 is 19 x 10 pixels.
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) picture->setPixel(x, y, {200, static_cast<uint8_t>(x * 9), 40, 180});
    }
    Bytes bytes;
    return picture->encode(Image::FileFormat::Png, bytes, "framed") ? bytes : Bytes();
}

class Texture2DTest : public testsupport::GlTest {
protected:
    void TearDown() override {
        // Drained before the base class tears down, so that autoreleased textures are gone by the
        // time the GL fixture is taken apart.
        engine::AutoreleasePool::getInstance().drain();
        GlTest::TearDown();
    }
};

TEST_F(Texture2DTest, APictureDecodedInStripsIsTheWholeDecodedPictureTexelForTexel) {
    struct Case {
        std::string name;
        Bytes bytes;
    };
    // Sizes such as 61 x 45 are no multiple of a JPEG block, so the last blocks are only partly
    // used, and with 4:2:0 the halved chroma has to be rounded up. The 720 x 400 pictures are
    // large enough to need several strips when the codec picks their height.
    const std::vector<Case> cases = {
        {"jpeg 4:4:4", jpeg(37, 29, TJSAMP_444, 0)},
        {"jpeg 4:2:0, odd size", jpeg(61, 45, TJSAMP_420, 0)},
        {"jpeg 4:2:2", jpeg(50, 33, TJSAMP_422, 0)},
        {"jpeg gray", jpeg(33, 17, TJSAMP_GRAY, 0)},
        {"jpeg progressive", jpeg(50, 41, TJSAMP_420, TJFLAG_PROGRESSIVE)},
        {"jpeg a background's width, several default strips", jpeg(720, 400, TJSAMP_444, 0)},
        {"png rgba", png(37, 29, {PNG_COLOR_TYPE_RGB_ALPHA})},
        {"png rgb", png(31, 7, {PNG_COLOR_TYPE_RGB})},
        {"png gray", png(9, 13, {PNG_COLOR_TYPE_GRAY})},
        {"png gray and alpha", png(9, 13, {PNG_COLOR_TYPE_GRAY_ALPHA})},
        {"png palette", png(21, 11, {PNG_COLOR_TYPE_PALETTE})},
        {"png palette with transparency", png(21, 11, {PNG_COLOR_TYPE_PALETTE, 8, false, true})},
        {"png 16 bits a channel", png(17, 9, {PNG_COLOR_TYPE_RGB_ALPHA, 16})},
        {"png interlaced", png(23, 19, {PNG_COLOR_TYPE_RGB_ALPHA, 8, true})},
        {"png with a file gamma to convert", png(15, 10, {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 1.0})},
        {"png a background's width, several default strips", png(720, 400, {PNG_COLOR_TYPE_RGB_ALPHA})},
        {"png empty but for a rectangle across strips", framedPng(40, 30, 7, 11, 25, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The encoders return no bytes when they fail, so this tells a broken test picture from a
        // broken decoder.
        ASSERT_FALSE(c.bytes.empty());
        int width = 0, height = 0;
        Bytes expected;
        ASSERT_TRUE(decodeWhole(c.bytes, width, height, expected));

        Image image;
        ASSERT_TRUE(image.initWithEncodedData(c.bytes.data(), c.bytes.size(), c.name));
        ASSERT_EQ(image.getWidth(), width);
        ASSERT_EQ(image.getHeight(), height);
        // Must come before the premultiplying below, since Image holds straight alpha here.
        EXPECT_EQ(firstDifference(Bytes(image.getData(), image.getData() + image.getDataLength()), expected, width), "");

        // The texture of the whole picture says what it covers and whether it is opaque.
        Texture2D* whole = Texture2D::createWithImage(&image);
        ASSERT_NE(whole, nullptr);
        // Textures hold premultiplied colour, so the reference is converted once, with the
        // engine's own rounding, before the loop compares it.
        Image::premultiplyPixels(expected.data(), expected.size());
        // One row a strip, strips that end partway through the picture, and the codec's own choice.
        for (int rowsPerStrip : {1, 7, 0}) {
            SCOPED_TRACE("rows per strip: " + std::to_string(rowsPerStrip));
            // With 7 rows a strip, a picture 29 rows high takes four full strips and one of a
            // single row. A count of 0 leaves the height to the codec.
            Texture2D* texture = Texture2D::createWithEncodedData(c.bytes.data(), c.bytes.size(), "", c.name, rowsPerStrip);
            ASSERT_NE(texture, nullptr);
            ASSERT_EQ(texture->getPixelsWide(), width);
            ASSERT_EQ(texture->getPixelsHigh(), height);
            EXPECT_EQ(texture->isOpaque(), whole->isOpaque());
            EXPECT_EQ(texture->isBlank(), whole->isBlank());
            // Coverage, blankness and opacity have to be put together across strips. The framed
            // picture shows rows 11 to 20, which at 7 rows a strip lie in two of them, 7 to 13 and
            // 14 to 20, so neither strip alone gives the whole rectangle.
            EXPECT_EQ(texture->getCoveredRect(), whole->getCoveredRect());
            EXPECT_EQ(firstDifference(readTexture(*texture), expected, width), "");
        }
    }
}

TEST_F(Texture2DTest, APictureBrokenPartWayLeavesNoTextureAndOneLogLineNamingIt) {
    const Bytes wholeJpeg = jpeg(64, 64, TJSAMP_420, 0);
    const Bytes wholePng = png(64, 64, {PNG_COLOR_TYPE_RGB_ALPHA});
    struct Case {
        std::string name;
        Bytes bytes;
    };
    // Cut after the header, so that the first strips are in the texture when the data runs out.
    const std::vector<Case> cases = {
        {"cut.jpg", Bytes(wholeJpeg.begin(), wholeJpeg.begin() + static_cast<long>(wholeJpeg.size() * 2 / 3))},
        {"cut.png", Bytes(wholePng.begin(), wholePng.begin() + static_cast<long>(wholePng.size() * 2 / 3))},
        {"no_end_marker.jpg", Bytes(wholeJpeg.begin(), wholeJpeg.end() - 2)},
    };
    for (const Case& c : cases) {
        // Taken before the attempt: an equal count afterwards means the partly filled texture was
        // deleted, not just left out of the result.
        const long texturesBefore = Texture2D::getLiveGlTextureCount();
        testsupport::CapturedLog log;
        // One row a strip lets as many strips as possible arrive before the data ends. The JPEG
        // without its last two bytes lacks only the end marker, yet it is refused like the others.
        EXPECT_EQ(Texture2D::createWithEncodedData(c.bytes.data(), c.bytes.size(), "", c.name, 1), nullptr) << c.name;
        EXPECT_EQ(Texture2D::getLiveGlTextureCount(), texturesBefore) << c.name;
        // A single line, however many strips had already been decoded.
        ASSERT_EQ(log.lines().size(), 1u) << log.text();
        EXPECT_EQ(log.count("cannot decode " + c.name), 1) << log.text();
    }
}

}  // namespace
