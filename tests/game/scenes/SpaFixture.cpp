/*
 * Turns tool and check point numbers into touches on a running spa and reads back what was drawn.
 * Tool n lies on shelf page n - 1 under tag 400 + n, and check point k is a child of the dog under
 * tag 450 + k. A hold is pickUp, dragThrough and letGo in that order, joined by the shared
 * `finger`. openSpa must run first, as it sets the `spa` that the other fixture methods work on.
 */
#include "SpaFixture.h"

#include <cmath>
#include <cstdlib>

#include "UserManager.h"
#include "depents/Scribble2/ScribbleNode.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PagedView.h"

namespace gametest {

using engine::Vec2;

void SpaFixture::openSpa(int model, int width, int height) {
    adaptTo(width, height);
    // The model goes in before the scene is built, because Spa::scene takes no argument to choose
    // the dog.
    UserManager::getInstance()->setModelid(model);
    show(Spa::scene());
    spa = screen<Spa>();
    ASSERT_NE(spa, nullptr);
    toolInView = 1;
}

engine::Node* SpaFixture::toolIcon(int n) const {
    engine::Layout* page = spa->getToolShelf()->getPage(n - 1);
    return page ? page->getChildByTag(400 + n) : nullptr;
}

Vec2 SpaFixture::toolCentre(int n) const {
    engine::Node* icon = toolIcon(n);
    const engine::Rect box = icon->getBoundingBox();
    return icon->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
}

Vec2 SpaFixture::onDog(Vec2 dogPoint) const { return spa->getModelSprite()->convertToWorldSpace(dogPoint); }

Vec2 SpaFixture::checkPoint(int k) const { return onDog(spa->getModelSprite()->getChildByTag(450 + k)->getPosition()); }

engine::Color4B SpaFixture::pixelAt(Vec2 world) const {
    // On a 320 wide frame with a 640 wide design the scale is 0.5, so world point (100, 200) reads
    // column 50 and row 480 - 1 - 100 = 379: world y grows upwards, rows downwards.
    const float scale = static_cast<float>(frame->getPixelsWide()) / spa->getRealDesignSizeOfScreen().width;
    return framePixel(static_cast<int>(world.x * scale),
                      frame->getPixelsHigh() - 1 - static_cast<int>(world.y * scale));
}

void SpaFixture::pickUp() {
    finger = toolCentre(toolInView);
    engine::Stage::getInstance().getEventDispatcher().dispatchTouchBegan(0, finger);
    step();
}

void SpaFixture::dragThrough(const std::vector<Vec2>& points) {
    for (Vec2 point : points) {
        finger = point;
        engine::Stage::getInstance().getEventDispatcher().dispatchTouchMoved(0, finger);
        step();
    }
}

void SpaFixture::letGo() {
    engine::Stage::getInstance().getEventDispatcher().dispatchTouchEnded(0, finger);
    step();
}

void SpaFixture::groomOver(int from, int to) {
    pickUp();
    std::vector<Vec2> path;
    for (int k = from; k <= to; ++k) path.push_back(checkPoint(k));
    dragThrough(path);
    letGo();
    stepSeconds(engine::PagedView::kScrollSeconds + 2 * kFrame);  // the shelf turns to the next tool
    // Read only after the scroll. An unfinished step leaves the page, and so the tool, as it was.
    toolInView = spa->getToolShelf()->getCurrentPageIndex() + 1;
}

void SpaFixture::completeSteps(int steps) {
    for (int i = 0; i < steps; ++i) groomOver(1, 10);
}

void SpaFixture::offerTool(int n) {
    spa->getToolShelf()->scrollToPage(n - 1);
    stepSeconds(engine::PagedView::kScrollSeconds + 2 * kFrame);
    toolInView = n;
}

CanvasCompare compareCanvas(ScribbleNode* coat, const std::string& picture, int tolerance) {
    CanvasCompare result;
    engine::RefPtr<engine::Image> canvas = coat->getCanvas()->newImage();
    engine::RefPtr<engine::Image> expected = engine::Image::createWithFile(picture);
    // Minus one can't be mistaken for a perfect match, which would be a `differing` of 0.
    if (!canvas || !expected) return {-1, -1};
    // The file's colours are multiplied by alpha to match the canvas; otherwise half transparent
    // pixels would differ even where the drawing is right.
    expected->premultiplyAlpha();
    for (int y = 0; y < canvas->getHeight(); ++y) {
        for (int x = 0; x < canvas->getWidth(); ++x) {
            const engine::Color4B got = canvas->getPixel(x, y);
            const engine::Color4B want = expected->getPixel(x, y);
            if (got.a) ++result.painted;
            if (std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
                std::abs(got.b - want.b) > tolerance || std::abs(got.a - want.a) > tolerance) {
                ++result.differing;
            }
        }
    }
    return result;
}

int paintedPixels(ScribbleNode* coat) {
    engine::RefPtr<engine::Image> canvas = coat->getCanvas()->newImage();
    int painted = 0;
    for (int y = 0; y < canvas->getHeight(); ++y) {
        for (int x = 0; x < canvas->getWidth(); ++x) painted += canvas->getPixel(x, y).a != 0;
    }
    return painted;
}

}  // namespace gametest
