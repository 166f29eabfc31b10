/*
 * Draws known colours into off-screen pictures, then compares single pixels, either of an image
 * read back with newImage or of a frame that shows the picture on the stage. Drawing and clearing
 * are followed by a call to the Renderer's render before the result is read; drawNow is the
 * exception and needs none. Two vertical directions meet here: sprites and readPixel count up from
 * the bottom, while rows of a read-back image count down from the top. The background and
 * foreground tests post the notifications themselves and damage the pictures in between, so a
 * picture can only pass if it was saved and put back.
 */
#include "engine/scene/RenderTarget.h"

#include <gtest/gtest.h>

#include "engine/events/Notifications.h"
#include "engine/scene/Scene.h"
#include "tests/engine/scene/SceneFixture.h"

using engine::Color4B;
using engine::Image;
using engine::RenderTarget;
using engine::Renderer;
using engine::Sprite;
using namespace scenetest;

namespace {

class RenderTargetTest : public StageGlTest {
protected:
    /// Draws `sprite` into `target` with its lower-left corner at (x, y) of the picture.
    void stamp(RenderTarget* target, Sprite* sprite, float x, float y) {
        // With the anchor at (0, 0) the position names the sprite's lower-left corner. A 4 x 4
        // stamp at (0, 0) of a 16-high picture thus covers columns 0-3 and image rows 12-15.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(x, y);
        // The sprite has no parent and is visited by hand. The visit must lie between begin and
        // end, or its drawing would not go to the target.
        target->begin();
        sprite->visit(Renderer::getInstance());
        target->end();
        Renderer::getInstance().render();
    }
};

TEST_F(RenderTargetTest, BeginKeepsTheContentAndBeginWithClearReplacesIt) {
    RenderTarget* target = RenderTarget::create(16, 16);
    ASSERT_NE(target, nullptr);
    target->clear(1, 0, 0, 1);
    stamp(target, Sprite::createWithTexture(makeSolidTexture(4, 4, kGreen)), 0, 0);

    // Row 14 from the top is height 1 from the bottom, inside the stamp; column 5 of that row is
    // just past the stamp's last column, 3.
    Image* kept = target->newImage();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getPixel(1, 14), kGreen) << "the stamp, at the lower-left";
    EXPECT_EQ(kept->getPixel(5, 14), kRed) << "the earlier clear, kept";
    EXPECT_EQ(kept->getPixel(1, 1), kRed);

    // Nothing is drawn between the two calls, so the blue can only come from the clear, and (1,
    // 14) shows that it also covers the earlier stamp.
    target->beginWithClear(0, 0, 1, 1);
    target->end();
    Renderer::getInstance().render();
    Image* cleared = target->newImage();
    EXPECT_EQ(cleared->getPixel(1, 14), kBlue);
    EXPECT_EQ(cleared->getPixel(8, 8), kBlue);
}

TEST_F(RenderTargetTest, ReadBackIsUprightAndItsSpriteShowsThePictureCentredOnItsOrigin) {
    RenderTarget* target = RenderTarget::create(16, 16);
    // A picture red above, green below.
    Sprite* picture = Sprite::createWithTexture(makeTexture(16, 16, [](int, int y) { return y < 8 ? kRed : kGreen; }));
    stamp(target, picture, 0, 0);
    Image* image = target->newImage();
    EXPECT_EQ(image->getPixel(3, 0), kRed) << "row 0 is the top";
    EXPECT_EQ(image->getPixel(3, 15), kGreen);

    engine::Scene* scene = engine::Scene::create();
    // The 16 x 16 picture centred on (32, 32) covers 24-39 both ways, so columns 23 and 40 are the
    // first ones outside it. Heights 32-39 are its upper half.
    target->setPosition(32, 32);
    target->getSprite()->getTexture()->setAliasTexParameters();
    scene->addChild(target);
    showScene(scene);
    drawFrame();
    EXPECT_EQ(testsupport::readPixel(26, 38), kRed) << "upper half above the origin";
    EXPECT_EQ(testsupport::readPixel(37, 25), kGreen) << "lower half below it";
    EXPECT_EQ(testsupport::readPixel(23, 32), kBlack) << "nothing left of the centred picture";
    EXPECT_EQ(testsupport::readPixel(40, 32), kBlack);
}

TEST_F(RenderTargetTest, DrawNowReplacesThePictureWithTheVisibleSubtreeAtOnce) {
    RenderTarget* target = RenderTarget::create(16, 16);
    target->clear(0, 0, 1, 1);  // an older picture, replaced
    // Carries out the blue clear now, so that there really is an older picture for drawNow to
    // replace.
    Renderer::getInstance().render();
    engine::Node* stageLayer = engine::Node::create();
    // The node's own position counts in the picture: the wall covers columns 2-9, and the dog
    // starts at 2 + 2 = 4, covering columns 4-7 and image rows 10-13.
    stageLayer->setPosition(2, 0);
    Sprite* wall = Sprite::createWithTexture(makeSolidTexture(8, 16, kRed));
    wall->setAnchorPoint({0, 0});
    stageLayer->addChild(wall);
    Sprite* dog = Sprite::createWithTexture(makeSolidTexture(4, 4, kGreen));
    dog->setAnchorPoint({0, 0});
    dog->setPosition(2, 2);
    wall->addChild(dog);
    Sprite* button = Sprite::createWithTexture(makeSolidTexture(4, 4, kWhite));
    button->setAnchorPoint({0, 0});
    button->setVisible(false);
    // Added after the wall, the button would cover columns 2-5 and rows 12-15 in white if it were
    // drawn, which is why (3, 15) is probed for red.
    stageLayer->addChild(button);

    // No render call stands between this and the read-back: the picture has to be complete when
    // drawNow returns.
    target->drawNow(stageLayer);
    Image* picture = target->newImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPixel(5, 12), kGreen) << "a child of a child, 2 up from the bottom, 4 right";
    EXPECT_EQ(picture->getPixel(3, 15), kRed) << "the hidden button is not drawn";
    EXPECT_EQ(picture->getPixel(3, 2), kRed);
    EXPECT_EQ(picture->getPixel(1, 8), kClear) << "left of the node's position";
    EXPECT_EQ(picture->getPixel(12, 8), kClear) << "the older picture is gone";
}

TEST_F(RenderTargetTest, ThePictureSurvivesGoingToTheBackground) {
    RenderTarget* target = RenderTarget::create(8, 8);
    target->clear(1, 0, 0, 1);
    Renderer::getInstance().render();
    engine::Notifications::getInstance().postNotification("event_come_to_background");
    target->clear(0, 0, 0, 0);  // what a lost context would leave behind
    Renderer::getInstance().render();
    engine::Notifications::getInstance().postNotification("event_come_to_foreground");
    Image* image = target->newImage();
    EXPECT_EQ(image->getPixel(0, 0), kRed);
    EXPECT_EQ(image->getPixel(7, 7), kRed);
}

// Pictures sharing a framebuffer: what is drawn into, cleared in, read from and restored to one of them
// stays its own, and each is shown (or, while blank, left out) as a picture alone would be.
TEST_F(RenderTargetTest, PicturesSharingAFramebufferKeepToTheirOwnRectangles) {
    std::vector<engine::RefPtr<RenderTarget>> targets = RenderTarget::createSharing(8, 8, 3);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[1]->getPixelsWide(), 8);
    // One texture behind two sprites shows that the pictures really share, and do not merely
    // behave alike.
    EXPECT_EQ(targets[0]->getSprite()->getTexture(), targets[2]->getSprite()->getTexture());
    for (const auto& target : targets) EXPECT_FALSE(target->getSprite()->isVisible()) << "blank: nothing to draw";

    targets[0]->clear(0, 0, 1, 1);
    targets[2]->clear(0, 1, 0, 1);
    // A stamp reaching over the middle picture's edges, both sides.
    stamp(targets[1].get(), Sprite::createWithTexture(makeSolidTexture(12, 4, kRed)), -2, 2);
    Renderer::getInstance().render();

    Image* left = targets[0]->newImage();
    Image* middle = targets[1]->newImage();
    Image* right = targets[2]->newImage();
    ASSERT_TRUE(left && middle && right);
    EXPECT_EQ(middle->getWidth(), 8);
    // The stamp reaches from column -2 to 9 of an 8-wide picture, so without clipping it would
    // spill two columns into each neighbour. It covers rows 2-5, which makes row 4 the place to
    // look and leaves row 0 clear.
    EXPECT_EQ(left->getPixel(7, 4), kBlue) << "the stamp stops at the middle picture's left edge";
    EXPECT_EQ(right->getPixel(0, 4), kGreen) << "and at its right edge";
    EXPECT_EQ(middle->getPixel(0, 4), kRed);
    EXPECT_EQ(middle->getPixel(7, 4), kRed);
    EXPECT_EQ(middle->getPixel(3, 0), kClear);
    EXPECT_TRUE(targets[1]->getSprite()->isVisible());

    targets[1]->clear(0, 0, 0, 0);
    Renderer::getInstance().render();
    EXPECT_FALSE(targets[1]->getSprite()->isVisible()) << "cleared to nothing: left out again";
    EXPECT_EQ(targets[0]->newImage()->getPixel(7, 7), kBlue) << "a clear clears only its own picture";
    EXPECT_EQ(targets[2]->newImage()->getPixel(0, 0), kGreen);

    // Each picture keeps its own pixels over the background.
    engine::Notifications::getInstance().postNotification("event_come_to_background");
    // White overwrites all three, so a picture that was not restored shows up. The middle one was
    // blank and must come back clear, not white.
    for (const auto& target : targets) target->clear(1, 1, 1, 1);
    Renderer::getInstance().render();
    engine::Notifications::getInstance().postNotification("event_come_to_foreground");
    EXPECT_EQ(targets[0]->newImage()->getPixel(4, 4), kBlue);
    EXPECT_EQ(targets[1]->newImage()->getPixel(4, 4), kClear);
    EXPECT_EQ(targets[2]->newImage()->getPixel(4, 4), kGreen);

    // Shown side by side on the stage, each sprite shows its own picture, centred on its node.
    engine::Scene* scene = engine::Scene::create();
    // The middle picture is blank at this point and its sprite hidden, so it needs a colour before
    // it can be shown.
    targets[1]->clear(1, 0, 0, 1);
    Renderer::getInstance().render();
    targets[0]->getSprite()->getTexture()->setAliasTexParameters();
    for (int i = 0; i < 3; ++i) {
        // The centres are 20, 30 and 40, so the 8-wide pictures cover columns 16-23, 26-33 and
        // 36-43 with a gap of two between them.
        targets[i]->setPosition(20.0f + 10 * i, 20);
        scene->addChild(targets[i]);
    }
    showScene(scene);
    drawFrame();
    EXPECT_EQ(testsupport::readPixel(17, 17), kBlue);
    EXPECT_EQ(testsupport::readPixel(27, 22), kRed);
    EXPECT_EQ(testsupport::readPixel(37, 17), kGreen);
}

TEST_F(RenderTargetTest, AFreedTargetNoLongerObservesTheLifecycle) {
    RenderTarget* target = RenderTarget::create(4, 4);
    EXPECT_TRUE(engine::Notifications::getInstance().isObserving(target, "event_come_to_background"));
    // Nothing has retained the target, so draining the pool frees it, and the pointer must not be
    // used from here on.
    engine::AutoreleasePool::getInstance().drain();
    engine::Notifications::getInstance().postNotification("event_come_to_background");  // must not reach freed memory
    engine::Notifications::getInstance().postNotification("event_come_to_foreground");
}

}  // namespace
