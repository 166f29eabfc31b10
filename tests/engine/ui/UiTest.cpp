/*
 * Gives each UI test a stage, texture cache and asset folder of its own, and turns helper calls
 * into dispatched touches and engine frames. SetUp and TearDown both clear the shared singletons,
 * so a test neither inherits nor leaves state.
 */
#include "tests/engine/ui/UiTest.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Stage.h"
#include "tests/support/GlTest.h"

using namespace engine;

namespace uitest {

void UiTest::SetUp() {
    ASSERT_TRUE(testsupport::ensureGlContext()) << "no headless GL context";
    Stage::getInstance().reset();
    TextureCache::getInstance().removeAllTextures();
    previousAssetRoot = Files::getInstance().getAssetRoot();
    Files::getInstance().setAssetRoot(assets.path());
    writePicture("item.png", 100, 50, {255, 0, 0, 255});
    writePicture("item_on.png", 100, 50, {0, 255, 0, 255});
    writePicture("icon.png", 40, 40, {0, 0, 255, 255});
    scene = Scene::create();
    Stage::getInstance().runWithScene(scene);
    // Makes the scene current at once, so tests can send touches without running a frame first.
    Stage::getInstance().applyPendingScene();
}

void UiTest::TearDown() {
    // The scene and the queued drawing are given up before the pool is drained, while the derived
    // fixture, which may be a listener or data source, still exists.
    scene.reset();
    Stage::getInstance().reset();
    Renderer::getInstance().discardQueued();
    AutoreleasePool::getInstance().drain();
    TextureCache::getInstance().removeAllTextures();
    Files::getInstance().setAssetRoot(previousAssetRoot);
}

void UiTest::writePicture(const std::string& name, int width, int height, Color4B color) {
    RefPtr<Image> image = Image::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image->setPixel(x, y, color);
    }
    ASSERT_TRUE(image->saveToFile(assets.file(name)));
}

void UiTest::down(Vec2 at, int id) { Stage::getInstance().getEventDispatcher().dispatchTouchBegan(id, at); }
void UiTest::move(Vec2 at, int id) { Stage::getInstance().getEventDispatcher().dispatchTouchMoved(id, at); }
void UiTest::up(Vec2 at, int id) { Stage::getInstance().getEventDispatcher().dispatchTouchEnded(id, at); }
void UiTest::cancel(Vec2 at, int id) { Stage::getInstance().getEventDispatcher().dispatchTouchCancelled(id, at); }

void UiTest::swipe(Vec2 from, Vec2 to, int steps) {
    down(from);
    // The last move lands on `to`: from y 150 to 330 in 6 steps gives 180, 210 and so on up to
    // 330. The casts avoid integer division, which would give 0 until the last step.
    for (int i = 1; i <= steps; ++i) move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    up(to);
}

void UiTest::runFrames(int count) {
    // The step is a fixed time and not a measured one, so results do not depend on the machine's
    // speed.
    for (int i = 0; i < count; ++i) Stage::getInstance().mainLoop(1.0 / 60.0);
}

}  // namespace uitest
