/*
 * Saves pictures as PNG and JPEG into a temporary folder, loads them again and checks the pixels,
 * the log lines and the files left behind. SetUp makes that folder the asset root, so a picture
 * saved under the full path from dir.file() loads by its bare name. Other tests rewrite the size
 * in a saved header to see that a huge claim is refused, and check the rounding of premultiplied
 * alpha. Pictures are autoreleased and live until TearDown drains the pool.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "tests/engine/render/DrawHelpers.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TempDir.h"

using engine::Color4B;
using engine::Image;

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked first, because the lines below and every path in the tests build on this folder.
        ASSERT_FALSE(dir.path().empty());
        engine::Files::getInstance().setAssetRoot(dir.path());
        engine::Files::getInstance().setSearchPaths({});
    }
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }

    // The order of a directory listing is unspecified, so compare the result as a list only when
    // at most one file is expected.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so every test begins with its own
    // folder.
    testsupport::TempDir dir;
};

// A picture with a gradient and varied alpha, including colour under alpha 0, which PNG must keep as it is.
Image* gradient(int width, int height, bool varyAlpha) {
    Image* image = Image::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Width and height must be at least 2, or the division is by zero. Red and green run
            // from 0 to 255 across the picture, while blue changes by 2 a pixel: in a 32 x 24
            // picture it stays between 82 and 190, so it never wraps and the gradient is smooth
            // enough for JPEG. Varied alpha jumps by 7 from pixel to pixel and wraps at 256.
            image->setPixel(x, y, {static_cast<uint8_t>(x * 255 / (width - 1)), static_cast<uint8_t>(y * 255 / (height - 1)),
                                   static_cast<uint8_t>(128 + (x - y) * 2),
                                   static_cast<uint8_t>(varyAlpha ? (x + y * width) * 7 % 256 : 255)});
        }
    }
    return image;
}

TEST_F(ImageTest, PngRoundTripIsExact) {
    // With varied alpha, pixel (0, 0) is (0, 0, 128, 0): its blue is lost if the encoder or the
    // loader clears or premultiplies colour under zero alpha.
    Image* original = gradient(13, 7, true);
    ASSERT_TRUE(original->saveToFile(dir.file("picture.png")));
    Image* loaded = Image::createWithFile("picture.png");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->getWidth(), 13);
    ASSERT_EQ(loaded->getHeight(), 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) ASSERT_EQ(loaded->getPixel(x, y), original->getPixel(x, y)) << x << "," << y;
    }
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"picture.png"});  // no temporary file left behind
}

TEST_F(ImageTest, JpegRoundTripIsCloseAndDropsAlpha) {
    Image* original = gradient(32, 24, false);
    Color4B corner = original->getPixel(0, 0);
    corner.a = 90;  // alpha is not stored: it loads back opaque
    original->setPixel(0, 0, corner);
    // The capital extension also checks that the format is chosen without regard to case.
    ASSERT_TRUE(original->saveToFile(dir.file("photo.JPG")));
    Image* loaded = Image::createWithFile("photo.JPG");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->getWidth(), 32);
    ASSERT_EQ(loaded->getHeight(), 24);
    int worst = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            Color4B a = original->getPixel(x, y), b = loaded->getPixel(x, y);
            ASSERT_EQ(b.a, 255) << x << "," << y;
            // The 8-bit channels are promoted to int before the subtraction, so a negative
            // difference is kept and abs sees the true distance.
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    }
    // Quality 90 with full chroma keeps a smooth gradient within a few levels.
    EXPECT_LE(worst, 8);
}

TEST_F(ImageTest, FormatComesFromTheDataNotTheName) {
    ASSERT_TRUE(gradient(8, 8, false)->saveToFile(dir.file("really_a.jpeg")));
    // Renamed only after saving, since saveToFile chooses the encoder by extension. Now the name
    // says PNG while the bytes are JPEG.
    std::filesystem::rename(dir.file("really_a.jpeg"), dir.file("named_as.png"));
    Image* loaded = Image::createWithFile("named_as.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 8);
}

// PNG chunks end in a CRC-32 of their type and data; a header we rewrite needs a new one.
uint32_t crc32(const uint8_t* bytes, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        // Works through one bit at a time, lowest first. 0u - (crc & 1u) is all ones when the low
        // bit is set and zero otherwise, so the polynomial is mixed in only for a set bit, without
        // a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites `width` bytes in place, most significant first, and never grows the string, so at +
// width must not pass its end. 16384 becomes 00 00 40 00 in four bytes and 40 00 in two.
void putBigEndian(std::string& bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// The bytes of a saved 1 x 1 picture whose header then claims `side` x `side` pixels.
std::string claimingSide(const testsupport::TempDir& dir, const std::string& name, uint32_t side) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(Image::create(1, 1)->saveToFile(dir.file(name)));
    std::string bytes = engine::Files::getInstance().getStringFromFile(name).value_or("");
    if (name.ends_with(".png")) {
        // Signature (8), IHDR length (4) and type (4), then width and height; the CRC follows the 13 data bytes.
        putBigEndian(bytes, 16, side, 4);
        putBigEndian(bytes, 20, side, 4);
        // Must come after both sizes are written. The sum covers the type and the data, 4 + 13 =
        // 17 bytes from offset 12, which puts the CRC itself at 12 + 17 = 29.
        putBigEndian(bytes, 29, crc32(reinterpret_cast<const uint8_t*>(bytes.data()) + 12, 17), 4);
    } else {
        // The frame header: FF C0, its length (2), precision (1), then height and width (2 each).
        const size_t frame = bytes.find("\xFF\xC0");
        EXPECT_NE(frame, std::string::npos);
        putBigEndian(bytes, frame + 5, side, 2);
        putBigEndian(bytes, frame + 7, side, 2);
    }
    return bytes;
}

TEST_F(ImageTest, PicturesBeyondTheLargestSideAreRefusedFromTheirHeader) {
    // The cases below spell out 4096 and 4097, so a changed limit stops the build here until they
    // are changed too.
    static_assert(Image::kMaxDecodedSide == 4096);
    struct Case {
        std::string name;
        int width, height;
        bool decoded;
    };
    // The limit is inclusive and holds for each side by itself: 4096 x 1 decodes, while 4097 x 1
    // and 1 x 4097 do not, few as their pixels are.
    const std::vector<Case> cases = {
        {"widest.png", 4096, 1, true},   {"too_wide.png", 4097, 1, false},  {"too_tall.png", 1, 4097, false},
        {"widest.jpg", 4096, 1, true},   {"too_wide.jpg", 4097, 1, false},  {"too_tall.jpg", 1, 4097, false},
    };
    for (const Case& c : cases) {
        // Only decoding is limited; saving a picture with a side of 4097 has to work.
        ASSERT_TRUE(Image::create(c.width, c.height)->saveToFile(dir.file(c.name))) << c.name;
        testsupport::CapturedLog log;
        Image* loaded = Image::createWithFile(c.name);
        EXPECT_EQ(loaded != nullptr, c.decoded) << c.name;
        if (!c.decoded) {
            ASSERT_EQ(log.lines().size(), 1u) << log.text();
            EXPECT_EQ(log.count(c.name + ": " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                " pixels is beyond the 4096x4096"), 1) << log.text();
        }
    }
    // A header that claims 16384 x 16384 over a few bytes of data once cost gigabytes and seconds.
    for (const std::string name : {"claims_huge.png", "claims_huge.jpg"}) {
        // 16384 is 0x4000, so it also fits the two-byte size fields of a JPEG header.
        const std::string bytes = claimingSide(dir, name, 16384);
        testsupport::CapturedLog log;
        Image image;
        EXPECT_FALSE(image.initWithEncodedData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name));
        EXPECT_EQ(log.count(name + ": 16384x16384 pixels is beyond"), 1) << log.text();
    }
}

TEST_F(ImageTest, SaveFailuresReturnFalseLogAndLeaveNothing) {
    Image* picture = gradient(4, 4, false);
    struct Case { std::string path; std::string logged; };
    const std::vector<Case> cases = {
        {dir.file("drawing.bmp"), "unknown extension"},
        {dir.file("no_extension"), "unknown extension"},
        {dir.file("missing_folder/drawing.png"), "cannot"},
    };
    for (const Case& c : cases) {
        testsupport::CapturedLog log;
        EXPECT_FALSE(picture->saveToFile(c.path)) << c.path;
        // One line for each failure, holding both the path and the reason, so a failed save is
        // neither silent nor reported twice.
        ASSERT_EQ(log.lines().size(), 1u) << log.text();
        EXPECT_EQ(log.count(c.path), 1) << log.text();
        EXPECT_EQ(log.count(c.logged), 1) << log.text();
    }
    testsupport::CapturedLog log;
    EXPECT_FALSE(Image::create(0, 0)->saveToFile(dir.file("empty.png")));
    EXPECT_EQ(log.count("empty.png"), 1) << log.text();
    // Covers all the failures above: neither a partial picture nor a temporary file may remain.
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(ImageTest, PremultiplyRoundsEachChannelByAlpha) {
    Image* image = rendertest::makeImage(3, 1, {{255, 128, 10, 128}, {200, 200, 200, 0}, {1, 2, 3, 255}});
    image->premultiplyAlpha();
    // 128 * 128 / 255 is 64.25 and gives 64, and 10 * 128 / 255 is 5.02 and gives 5. Alpha itself
    // is left alone; at 0 it wipes the colour, and at 255 it changes nothing.
    EXPECT_EQ(image->getPixel(0, 0), (Color4B{128, 64, 5, 128}));
    EXPECT_EQ(image->getPixel(1, 0), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image->getPixel(2, 0), (Color4B{1, 2, 3, 255}));
}

}  // namespace
