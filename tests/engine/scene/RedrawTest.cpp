// A still screen is not drawn again; the first change of anything it shows is, once, and the frame buffer
// keeps the picture in between.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/actions/Delay.h"
#include "engine/actions/MoveTo.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;
using namespace scenetest;
using testsupport::readPixel;

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class RedrawTest : public StageGlTest {
public:
    void SetUp() override {
        StageGlTest::SetUp();
        scene = Scene::create();
        // A red square over a green one, both shown; a canvas and a label beside them.
        below = Sprite::createWithTexture(makeSolidTexture(8, 8, kGreen));
        below->setPosition(16, 16);
        scene->addChild(below);
        sprite = Sprite::createWithTexture(makeSolidTexture(8, 8, kRed));
        sprite->setPosition(20, 20);
        scene->addChild(sprite);
        canvas = RenderTarget::create(8, 8);
        canvas->setPosition(48, 48);
        scene->addChild(canvas);
        label = Label::create("a", kFont, 12);
        label->setPosition(48, 16);
        scene->addChild(label);
        Stage::getInstance().replaceScene(scene);
        drawFrame();
        settle();
    }
    void TearDown() override {
        scene.reset();
        StageGlTest::TearDown();
    }
    using StageGlTest::drawFrame;

    // Frames until the stage stops drawing (a few at most): the starting point of every case.
    void settle() {
        for (int i = 0; i < 10 && Stage::getInstance().drewLastFrame(); ++i) drawFrame();
        ASSERT_FALSE(Stage::getInstance().drewLastFrame());
    }
    // How many of the next `frames` frames were drawn.
    unsigned long long drawnIn(int frames) {
        const unsigned long long before = Stage::getInstance().getDrawnFrameCount();
        for (int i = 0; i < frames; ++i) drawFrame();
        return Stage::getInstance().getDrawnFrameCount() - before;
    }

    RefPtr<Scene> scene;
    RefPtr<Sprite> below;
    RefPtr<Sprite> sprite;
    RefPtr<RenderTarget> canvas;
    RefPtr<Label> label;
};

TEST_F(RedrawTest, AStillSceneKeepsItsPictureWithoutDrawingIt) {
    const Color4B shown = readPixel(20, 20);
    EXPECT_EQ(shown, kRed);
    // Time passes, a timer runs and an action waits: nothing drawable changes.
    int ticks = 0;
    scene->scheduleCallback("tick", [&ticks](float) { ++ticks; }, 0);
    sprite->runAction(Delay::create(1));
    EXPECT_EQ(drawnIn(90), 0u);
    EXPECT_EQ(ticks, 89) << "the loop keeps ticking (a new timer starts counting in the next frame)";
    EXPECT_EQ(readPixel(20, 20), shown) << "the frame buffer still holds the last picture";
}

struct Change {
    const char* name;
    std::function<void(RedrawTest&, Sprite&, Scene&)> make;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

// Each change once, then the stage is still again: exactly one frame drawn.
class EachChangeDrawsOnce : public RedrawTest, public ::testing::WithParamInterface<Change> {};

TEST_P(EachChangeDrawsOnce, ThenTheSceneIsStillAgain) {
    GetParam().make(*this, *sprite, *scene);
    EXPECT_EQ(drawnIn(30), 1u);
}

const Change kChanges[] = {
    {"Position", [](RedrawTest&, Sprite& s, Scene&) { s.setPosition(30, 30); }},
    {"Scale", [](RedrawTest&, Sprite& s, Scene&) { s.setScale(2); }},
    {"Rotation", [](RedrawTest&, Sprite& s, Scene&) { s.setRotation(45); }},
    {"AnchorPoint", [](RedrawTest&, Sprite& s, Scene&) { s.setAnchorPoint({0, 0}); }},
    {"Hidden", [](RedrawTest&, Sprite& s, Scene&) { s.setVisible(false); }},
    {"Opacity", [](RedrawTest&, Sprite& s, Scene&) { s.setOpacity(128); }},
    {"Colour", [](RedrawTest&, Sprite& s, Scene&) { s.setColor({0, 0, 255}); }},
    {"ParentOpacityCascading",
     [](RedrawTest&, Sprite&, Scene& scene) {
         scene.setCascadeOpacityEnabled(true);
         scene.setOpacity(100);
     }},
    {"ZOrder", [](RedrawTest& t, Sprite&, Scene&) { t.below->setLocalZOrder(5); }},
    {"ChildAdded", [](RedrawTest&, Sprite&, Scene& scene) { scene.addChild(Sprite::createWithTexture(makeSolidTexture(4, 4, kBlue))); }},
    {"ChildRemoved", [](RedrawTest&, Sprite& s, Scene&) { s.removeFromParent(); }},
    {"GrandchildOfAChildAdded",
     [](RedrawTest&, Sprite&, Scene& scene) {
         Node* group = Node::create();
         group->addChild(Sprite::createWithTexture(makeSolidTexture(4, 4, kBlue)));
         scene.addChild(group);
     }},
    {"Texture", [](RedrawTest&, Sprite& s, Scene&) { s.setTexture(makeSolidTexture(8, 8, kBlue)); }},
    {"TextureRect", [](RedrawTest&, Sprite& s, Scene&) { s.setTextureRect(Rect(0, 0, 4, 4)); }},
    {"Flipped", [](RedrawTest&, Sprite& s, Scene&) { s.setFlippedX(true); }},
    {"BlendFunc", [](RedrawTest&, Sprite& s, Scene&) { s.setBlendFunc({GL_ONE, GL_ONE}); }},
    {"CanvasPainted",
     [](RedrawTest& t, Sprite&, Scene&) {
         t.canvas->begin();
         Sprite::createWithTexture(makeSolidTexture(4, 4, kBlue))->visit(Renderer::getInstance());
         t.canvas->end();
         Renderer::getInstance().render();
     }},
    {"CanvasCleared", [](RedrawTest& t, Sprite&, Scene&) { t.canvas->clear(1, 1, 1, 1); }},
    {"LabelText", [](RedrawTest& t, Sprite&, Scene&) { t.label->setString("b"); }},
    {"TimerThatMovesSomething",
     [](RedrawTest&, Sprite& s, Scene&) {
         s.scheduleCallback("once", [&s](float) { s.setPosition(2, 2); }, 0, 0, 0.1f);
     }},
    {"FrameSize", [](RedrawTest&, Sprite&, Scene&) { Stage::getInstance().getOpenGLView()->setFrameSize(32, 32); }},
    {"BackFromTheBackground",
     [](RedrawTest& t, Sprite&, Scene&) {
         Stage::getInstance().stopAnimation();
         t.drawFrame();
         Stage::getInstance().startAnimation();
     }},
    {"SceneReplaced", [](RedrawTest&, Sprite&, Scene&) { Stage::getInstance().replaceScene(Scene::create()); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, EachChangeDrawsOnce, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(RedrawTest, SettingWhatIsAlreadyThereOrChangingANodeOffTheStageDrawsNothing) {
    sprite->setPosition(sprite->getPosition());
    sprite->setOpacity(255);
    sprite->setVisible(true);
    sprite->setTexture(sprite->getTexture());
    label->setString("a");
    RefPtr<Sprite> away = Sprite::createWithTexture(makeSolidTexture(4, 4, kBlue));
    away->setPosition(5, 5);
    away->setOpacity(3);
    EXPECT_EQ(drawnIn(10), 0u);
}

TEST_F(RedrawTest, AnActionDrawsEveryFrameItMovesAndTheFrameShowsWhereItEnded) {
    EXPECT_EQ(readPixel(17, 17), kRed);
    sprite->runAction(MoveTo::create(0.25f, Vec2(40, 20)));
    EXPECT_EQ(drawnIn(40), 15u) << "a quarter of a second at 60 frames a second";
    EXPECT_EQ(readPixel(40, 20), kRed);
    EXPECT_EQ(readPixel(17, 17), kGreen) << "the green square is no longer covered";
}

TEST_F(RedrawTest, ParticlesDrawEveryFrameWhileAliveAndOnceMoreToTakeTheLastAway) {
    ParticleDefinition burst;
    burst.duration = 0.1f;
    burst.emissionRate = 60;
    burst.particleLifespan = 0.2f;
    burst.maxParticles = 20;
    ParticleSystem* particles = ParticleSystem::createWithDefinition(burst);
    ASSERT_TRUE(particles);
    particles->setPosition(40, 40);
    scene->addChild(particles);
    const unsigned long long drawn = drawnIn(60);
    // Emitting for 0.1 s, the last particle gone 0.2 s after that; one frame for adding the node.
    EXPECT_GE(drawn, 17u);
    EXPECT_LE(drawn, 21u);
    EXPECT_TRUE(particles->isFinished());
    EXPECT_EQ(drawnIn(10), 0u);
}

// A mark put straight into the frame buffer, away from the square, shows what a frame left undrawn.
TEST_F(RedrawTest, APictureChangingInItsOwnRectangleRedrawsOnlyThatRectangle) {
    auto mark = [] {
        glEnable(GL_SCISSOR_TEST);
        glScissor(60, 60, 2, 2);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    };
    mark();
    sprite->setTexture(makeSolidTexture(8, 8, kBlue));
    drawFrame();
    EXPECT_EQ(readPixel(20, 20), kBlue);
    EXPECT_EQ(readPixel(60, 60), kWhite) << "nothing outside the square was drawn";

    sprite->setVisible(false);
    drawFrame();
    EXPECT_EQ(readPixel(17, 17), kGreen) << "the square below shows where the hidden one was";
    EXPECT_EQ(readPixel(20, 20), kBlack);
    EXPECT_EQ(readPixel(60, 60), kWhite);

    // A move is not confined to a rectangle: the whole frame is drawn again.
    below->setPosition(40, 16);
    drawFrame();
    EXPECT_EQ(readPixel(60, 60), kBlack);
    EXPECT_EQ(readPixel(40, 16), kGreen);
}

TEST_F(RedrawTest, DrawingEveryFrameCanBeAskedForMeasuring) {
    Stage::getInstance().setRedrawEveryFrame(true);
    EXPECT_EQ(drawnIn(5), 5u);
    Stage::getInstance().setRedrawEveryFrame(false);
    EXPECT_EQ(drawnIn(5), 0u);
}

// Pictures that need no blending give the pixels blending would: a canvas that holds nothing draws
// nothing, and an opaque picture replaces what is under it.
TEST_F(RedrawTest, EmptyCanvasesAreLeftOutAndOpaquePicturesDrawnWithoutBlending) {
    canvas->setPosition(20, 20);  // over the red square
    Stage::getInstance().setNeedsRedraw();
    drawFrame();
    EXPECT_EQ(readPixel(20, 20), kRed);
    const int withEmptyCanvas = Renderer::getInstance().getDrawCallsLastFrame();

    canvas->clear(0, 0, 1, 1);  // opaque blue now
    drawFrame();
    EXPECT_EQ(readPixel(20, 20), kBlue);
    EXPECT_EQ(Renderer::getInstance().getDrawCallsLastFrame(), withEmptyCanvas + 1);

    canvas->clear(0, 0, 0, 0);
    drawFrame();
    EXPECT_EQ(readPixel(20, 20), kRed) << "cleared, the canvas shows nothing again";
    EXPECT_EQ(Renderer::getInstance().getDrawCallsLastFrame(), withEmptyCanvas);

    // Half-transparent, the opaque square still blends, here over the green one.
    sprite->setOpacity(128);
    drawFrame();
    const Color4B mixed = readPixel(17, 17);
    EXPECT_NEAR(mixed.r, 128, 2);
    EXPECT_NEAR(mixed.g, 127, 2);
}

}  // namespace
