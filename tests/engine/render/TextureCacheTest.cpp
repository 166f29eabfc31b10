/*
 * Writes small pictures into a temporary asset folder, loads them by name through the shared
 * texture cache and checks identity, size, failure handling and lifetime. The fixture points the
 * file lookup at that folder before a test runs and empties the cache afterwards. Names given to
 * the cache go through the search paths, while the helpers that write files take paths relative to
 * the asset root.
 */
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "tests/engine/render/DrawHelpers.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/GlTest.h"
#include "tests/support/TempDir.h"

using engine::Color4B;
using engine::Image;
using engine::Texture2D;
using engine::TextureCache;

namespace {

class TextureCacheTest : public testsupport::GlTest {
protected:
    // The base class is set up first. A failed assertion here makes the framework skip the test
    // body, so no test runs against a missing folder.
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        engine::Files::getInstance().setAssetRoot(dir.path());
        engine::Files::getInstance().setSearchPaths({"sd/"});
        std::filesystem::create_directories(dir.file("sd"));
    }
    // The cache outlives the fixture, so it is emptied here to keep one test's textures out of the
    // next.
    void TearDown() override {
        TextureCache::getInstance().removeAllTextures();
        GlTest::TearDown();
    }

    // The name must include the folder, as in "sd/model_1.png". A failed assertion marks the test
    // as failed but leaves just this helper; the caller carries on.
    void writePicture(const std::string& name, int width, int height) {
        std::vector<Color4B> pixels(static_cast<size_t>(width * height), Color4B{10, 20, 30, 255});
        ASSERT_TRUE(rendertest::makeImage(width, height, pixels)->saveToFile(dir.file(name)));
    }
    // Keeps the first half of the file, so it starts like a picture and breaks off before its data
    // ends.
    void truncate(const std::string& name) {
        std::filesystem::resize_file(dir.file(name), std::filesystem::file_size(dir.file(name)) / 2);
    }

    testsupport::TempDir dir;
};

TEST_F(TextureCacheTest, LoadsOncePerNameWithThePictureSize) {
    writePicture("sd/model_1.png", 6, 4);
    Texture2D* texture = TextureCache::getInstance().addImage("model_1.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    EXPECT_EQ(texture->getPixelsHigh(), 4);
    EXPECT_EQ(texture->getContentSize(), engine::Size(6, 4));
    EXPECT_EQ(TextureCache::getInstance().addImage("model_1.png"), texture);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("model_1.png"), texture);
    // A lookup by key does not load anything; an unknown name gives null.
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("never_loaded.png"), nullptr);
}

TEST_F(TextureCacheTest, APictureTakesThePixelsPerUnitOfTheFolderItWasFoundIn) {
    engine::Files& files = engine::Files::getInstance();
    // The folder is named "hd" here and "hd/" in the next call, and both must mean the same one.
    // Being listed first, it wins for fine.png, which exists in both folders.
    files.setSearchPaths({"hd", "sd/"});
    files.setPixelsPerUnit("hd/", 2);
    std::filesystem::create_directories(dir.file("hd"));
    writePicture("hd/fine.png", 12, 8);
    writePicture("sd/fine.png", 6, 4);
    writePicture("sd/plain.png", 6, 4);

    Texture2D* fine = TextureCache::getInstance().addImage("fine.png");
    Texture2D* plain = TextureCache::getInstance().addImage("plain.png");
    ASSERT_NE(fine, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(fine->getPixelsWide(), 12);
    // 12 x 8 pixels at 2 pixels per unit make a content size of 6 x 4, so swapping in the finer
    // picture leaves layouts unchanged.
    EXPECT_EQ(fine->getPixelsPerUnit(), 2);
    EXPECT_EQ(fine->getContentSize(), engine::Size(6, 4)) << "the size of the plain picture it stands for";
    EXPECT_EQ(plain->getPixelsPerUnit(), 1) << "a name the fine folder lacks is filled in from the plain one";
    EXPECT_EQ(plain->getContentSize(), engine::Size(6, 4));
}

TEST_F(TextureCacheTest, BrokenPicturesGiveNullAndOneLogLineEachTime) {
    writePicture("sd/short.png", 40, 40);
    truncate("sd/short.png");
    writePicture("sd/short.jpg", 40, 40);
    truncate("sd/short.jpg");
    std::ofstream(dir.file("sd/text.png")) << "not a picture at all";

    for (const std::string name : {"absent.png", "short.png", "short.jpg", "text.png"}) {
        // The second attempt shows that a failure is not remembered: the name is tried, and
        // reported, afresh. A new log per attempt keeps the counts separate.
        for (int attempt = 0; attempt < 2; ++attempt) {
            testsupport::CapturedLog log;
            EXPECT_EQ(TextureCache::getInstance().addImage(name), nullptr) << name;
            EXPECT_EQ(log.lines().size(), 1u) << name << "\n" << log.text();
            EXPECT_EQ(log.count(name), 1) << log.text();
        }
    }
    EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsOnlyTexturesSomeoneHolds) {
    // These two lie in the asset root itself, outside sd/, and must still be found by their bare
    // names.
    writePicture("kept.png", 2, 2);
    writePicture("dropped.png", 2, 2);
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* kept = cache.addImage("kept.png");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(cache.addImage("dropped.png"), nullptr);
    kept->retain();  // as a sprite would
    // Until the pool lets go, its references would count as holders and dropped.png would stay in
    // the cache.
    engine::AutoreleasePool::getInstance().drain();

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("kept.png"), kept);
    EXPECT_EQ(cache.getTextureForKey("dropped.png"), nullptr);
    kept->release();
}

TEST_F(TextureCacheTest, UploadLeavesTheSourceImageStraight) {
    Image* image = rendertest::makeImage(1, 1, {{200, 100, 50, 128}});
    ASSERT_NE(Texture2D::createWithImage(image), nullptr);
    // Premultiplied, this pixel would be (100, 50, 25, 128). The old values show that the upload
    // left the caller's image alone.
    EXPECT_EQ(image->getPixel(0, 0), (Color4B{200, 100, 50, 128}));
}

}  // namespace
