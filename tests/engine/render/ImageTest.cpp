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
        ASSERT_FALSE(dir.path().empty());
        engine::Files::getInstance().setAssetRoot(dir.path());
        engine::Files::getInstance().setSearchPaths({});
    }
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }

    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        return names;
    }

    testsupport::TempDir dir;
};

// A picture with a gradient and varied alpha, including colour under alpha 0, which PNG must keep as it is.
Image* gradient(int width, int height, bool varyAlpha) {
    Image* image = Image::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image->setPixel(x, y, {static_cast<uint8_t>(x * 255 / (width - 1)), static_cast<uint8_t>(y * 255 / (height - 1)),
                                   static_cast<uint8_t>(128 + (x - y) * 2),
                                   static_cast<uint8_t>(varyAlpha ? (x + y * width) * 7 % 256 : 255)});
        }
    }
    return image;
}

TEST_F(ImageTest, PngRoundTripIsExact) {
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
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    }
    // Quality 90 with full chroma keeps a smooth gradient within a few levels.
    EXPECT_LE(worst, 8);
}

TEST_F(ImageTest, FormatComesFromTheDataNotTheName) {
    ASSERT_TRUE(gradient(8, 8, false)->saveToFile(dir.file("really_a.jpeg")));
    std::filesystem::rename(dir.file("really_a.jpeg"), dir.file("named_as.png"));
    Image* loaded = Image::createWithFile("named_as.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 8);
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
        ASSERT_EQ(log.lines().size(), 1u) << log.text();
        EXPECT_EQ(log.count(c.path), 1) << log.text();
        EXPECT_EQ(log.count(c.logged), 1) << log.text();
    }
    testsupport::CapturedLog log;
    EXPECT_FALSE(Image::create(0, 0)->saveToFile(dir.file("empty.png")));
    EXPECT_EQ(log.count("empty.png"), 1) << log.text();
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(ImageTest, PremultiplyRoundsEachChannelByAlpha) {
    Image* image = rendertest::makeImage(3, 1, {{255, 128, 10, 128}, {200, 200, 200, 0}, {1, 2, 3, 255}});
    image->premultiplyAlpha();
    EXPECT_EQ(image->getPixel(0, 0), (Color4B{128, 64, 5, 128}));
    EXPECT_EQ(image->getPixel(1, 0), (Color4B{0, 0, 0, 0}));
    EXPECT_EQ(image->getPixel(2, 0), (Color4B{1, 2, 3, 255}));
}

}  // namespace
