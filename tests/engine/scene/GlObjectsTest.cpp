#include "engine/render/GlObjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/io/Files.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Program.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/scene/SceneFixture.h"
#include "tests/support/TempDir.h"

using engine::Color4B;
using engine::GlObjects;
using engine::Image;
using engine::RenderTarget;
using engine::Renderer;
using engine::Sprite;
using namespace scenetest;

namespace {

// Halves whatever it draws, through a uniform: a program whose state must come back too.
const char* const kHalfShader = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_level;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_fragmentColor * u_level;
}
)";

// A GL context that goes away with everything in it, as a browser takes it from a page: every GL object
// is let go, then made again, and the screen must be what it was.
class GlObjectsTest : public StageGlTest {
protected:
    void SetUp() override {
        StageGlTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        engine::Files::getInstance().setAssetRoot(dir.path());
        engine::Files::getInstance().setSearchPaths({"sd/"});
        std::filesystem::create_directories(dir.file("sd"));
    }
    void TearDown() override {
        engine::TextureCache::getInstance().removeAllTextures();
        StageGlTest::TearDown();
    }

    std::vector<Color4B> drawnScreen() {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Stage::getInstance().setNeedsRedraw();
        drawFrame();
        return testsupport::readPixelsUpright(0, 0, kWidth, kHeight);
    }

    /// Paints a square of `color` into `target` at (x, y) of the picture, as a brush's stroke does.
    static void paint(RenderTarget* target, Color4B color, float x, float y) {
        Sprite* dab = Sprite::createWithTexture(makeSolidTexture(4, 4, color));
        dab->setAnchorPoint({0, 0});
        dab->setPosition(x, y);
        target->begin();
        dab->visit(Renderer::getInstance());
        target->end();
        Renderer::getInstance().render();
    }

    testsupport::TempDir dir;
};

TEST_F(GlObjectsTest, EveryObjectIsLetGoAndTheScreenComesBackAsItWas) {
    // A picture of a file, one made from pixels, a program with a uniform, a render target whose strokes
    // were kept and two pictures sharing one frame buffer.
    std::vector<Color4B> file(16 * 16);
    for (size_t i = 0; i < file.size(); ++i) file[i] = (i / 16) % 2 ? kBlue : kWhite;
    Image* filePicture = Image::create(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) filePicture->setPixel(x, y, file[static_cast<size_t>(y * 16 + x)]);
    }
    ASSERT_TRUE(filePicture->saveToFile(dir.file("sd/stripes.png")));

    engine::Scene* scene = engine::Scene::create();
    Sprite* fromFile = Sprite::create("stripes.png");
    ASSERT_NE(fromFile, nullptr);
    fromFile->getTexture()->setAliasTexParameters();
    fromFile->setAnchorPoint({0, 0});
    fromFile->setPosition(0, 0);
    scene->addChild(fromFile);

    Sprite* fromPixels = Sprite::createWithTexture(makeTexture(16, 16, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 40, 255};
    }));
    fromPixels->setAnchorPoint({0, 0});
    fromPixels->setPosition(16, 0);
    scene->addChild(fromPixels);

    engine::Program* half = engine::Program::createWithSources(engine::Program::standardVertexShader(), kHalfShader);
    ASSERT_NE(half, nullptr);
    half->setUniformFloat("u_level", 0.5f);
    Sprite* halved = Sprite::createWithTexture(makeSolidTexture(16, 16, kWhite));
    halved->setProgram(half);
    halved->setAnchorPoint({0, 0});
    halved->setPosition(32, 0);
    scene->addChild(halved);

    RenderTarget* coat = RenderTarget::create(16, 16);
    ASSERT_NE(coat, nullptr);
    coat->setAliasTexParameters();
    coat->setPosition(8, 24);
    scene->addChild(coat);
    std::vector<engine::RefPtr<RenderTarget>> layers = RenderTarget::createSharing(16, 16, 2);
    ASSERT_EQ(layers.size(), 2u);
    for (size_t i = 0; i < layers.size(); ++i) {
        layers[i]->setPosition(24 + 16 * static_cast<float>(i), 24);
        scene->addChild(layers[i]);
    }
    showScene(scene);

    paint(coat, kRed, 2, 2);
    paint(layers[0], kGreen, 4, 4);
    paint(layers[1], kBlue, 8, 8);
    coat->keepCopy();
    for (auto& layer : layers) layer->keepCopy();
    const std::vector<Color4B> before = drawnScreen();
    ASSERT_NE(before[static_cast<size_t>((kHeight - 1 - 18) * kWidth + 2)], kClear) << "the coat's stroke shows";

    const GLuint oldTexture = fromFile->getTexture()->getName();
    GlObjects::forgetAll();
    EXPECT_TRUE(GlObjects::areForgotten());
    EXPECT_EQ(engine::Texture2D::getLiveGlTextureCount(), 0) << "every texture let go";
    EXPECT_EQ(engine::FrameBuffer::getLiveGlFrameBufferCount(), 0) << "every frame buffer let go";
    EXPECT_EQ(engine::Program::getLiveGlProgramCount(), 0) << "every program let go";
    EXPECT_FALSE(glIsTexture(oldTexture));

    ASSERT_TRUE(GlObjects::remakeAll());
    EXPECT_FALSE(GlObjects::areForgotten());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<Color4B> after = drawnScreen();
    int differing = 0;
    for (size_t i = 0; i < before.size(); ++i) differing += before[i] == after[i] ? 0 : 1;
    EXPECT_EQ(differing, 0) << "of " << before.size() << " pixels";
    EXPECT_EQ(after, before);
}

TEST_F(GlObjectsTest, APictureComesBackAsOfItsLastCopy) {
    // A stroke under way when the context goes is lost (nothing can be read back then); the strokes before
    // it, kept at their ends, are not. A picture never kept comes back transparent.
    RenderTarget* kept = RenderTarget::create(16, 16);
    RenderTarget* neverKept = RenderTarget::create(16, 16);
    ASSERT_TRUE(kept && neverKept);
    paint(kept, kRed, 0, 0);
    kept->keepCopy();
    paint(kept, kGreen, 8, 8);
    paint(neverKept, kBlue, 0, 0);

    GlObjects::forgetAll();
    ASSERT_TRUE(GlObjects::remakeAll());

    Image* back = kept->newImage();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPixel(1, 14), kRed) << "the kept stroke";
    EXPECT_EQ(back->getPixel(9, 6), kClear) << "the stroke after the copy";
    Image* blank = neverKept->newImage();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->getPixel(1, 14), kClear);

    // And a picture drawn after the context came back is kept again at its next copy.
    paint(kept, kBlue, 8, 8);
    kept->keepCopy();
    GlObjects::forgetAll();
    ASSERT_TRUE(GlObjects::remakeAll());
    EXPECT_EQ(kept->newImage()->getPixel(9, 6), kBlue);
}

}  // namespace
