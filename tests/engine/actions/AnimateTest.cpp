/*
 * Checks that a frame animation shows the right picture at the right time and leaves the right one
 * behind. The fixture gives a sprite a black resting picture and builds four coloured frames of
 * 0.25 s each, a 1 s run. Tests step the stage and ask which frame the sprite displays; one reads
 * the drawn pixel instead, and the last looks at the sprite frame cache alone.
 */
#include "engine/actions/Animate.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Animation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/scene/SceneFixture.h"

using engine::Animate;
using engine::Animation;
using engine::Rect;
using engine::Sprite;
using engine::SpriteFrame;
using namespace scenetest;

namespace {

class AnimateTest : public StageGlTest {
protected:
    void SetUp() override {
        StageGlTest::SetUp();
        scene = engine::Scene::create();
        showScene(scene);
        // The order gives the indexes the tests expect: 0 red, 1 green, 2 blue, 3 white. The
        // RefPtrs keep the frames alive between tests' steps, whether or not the sprite shows
        // them.
        for (engine::Color4B color : {kRed, kGreen, kBlue, kWhite}) {
            frames.emplace_back(SpriteFrame::create(makeSolidTexture(4, 4, color), Rect(0, 0, 4, 4)));
        }
        resting = SpriteFrame::create(makeSolidTexture(4, 4, kBlack), Rect(0, 0, 4, 4));
        tail = Sprite::createWithSpriteFrame(resting);
        scene->addChild(tail);
    }
    Animate* tailWag(bool restore) {
        std::vector<SpriteFrame*> list;
        for (const auto& frame : frames) list.push_back(frame);
        return Animate::create(Animation::createWithSpriteFrames(list, 0.25f, restore));
    }
    // Returns the index of the displayed frame, -1 for the resting picture, or -2 for neither, so
    // an unexpected picture is not mistaken for a restored one.
    int shownFrame() const {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (tail->isFrameDisplayed(frames[i])) return static_cast<int>(i);
        }
        return tail->isFrameDisplayed(resting) ? -1 : -2;
    }

    engine::Scene* scene = nullptr;
    std::vector<engine::RefPtr<SpriteFrame>> frames;
    engine::RefPtr<SpriteFrame> resting;
    Sprite* tail = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayThenPutsBackTheOriginalPicture) {
    tail->runAction(tailWag(true));
    std::vector<int> seen;
    runFrames(1);  // start state
    // The short first frame puts each reading just past a 0.25 s boundary. The fifth reading is
    // just after 1 s, when the resting picture is back, and the sixth shows that it stays.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(shownFrame());
        runFrames(1, 0.25);
    }
    seen.push_back(shownFrame());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, -1, -1})) << "-1 is the picture shown before the animation";
    EXPECT_EQ(tail->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, WithoutRestoreItStaysOnTheLastFrame) {
    tail->runAction(tailWag(false));
    runFrames(1);
    runFrames(8, 0.25);
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(AnimateTest, StoppingEarlyAlsoPutsBackTheOriginalPicture) {
    tail->runAction(tailWag(true));
    runFrames(1);
    // A little over 0.3 s lies between 0.25 and 0.5, so the second frame is showing when the
    // animation is stopped.
    runFrames(1, 0.3);
    EXPECT_EQ(shownFrame(), 1);
    tail->stopAllActions();
    // No frame runs in between: stopping itself must put the picture back.
    EXPECT_EQ(shownFrame(), -1);
}

TEST_F(AnimateTest, ThePictureDrawnIsTheFrameShown) {
    tail->setPosition(32, 32);
    tail->runAction(tailWag(true));
    runFrames(1);
    // Just past 0.5 s the third frame, blue, is due.
    runFrames(1, 0.5);
    drawFrame();
    EXPECT_EQ(testsupport::readPixel(32, 32), kBlue);
}

TEST_F(AnimateTest, UnusedSpriteFramesLeaveTheCache) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.addSpriteFrame(frames[0], "in use");
    cache.addSpriteFrame(SpriteFrame::create(makeSolidTexture(2, 2, kRed), Rect(0, 0, 2, 2)), "unused");
    // The pool still holds the new frame from its creation. Draining it leaves the cache as the
    // only holder, while the fixture's list still holds the other frame.
    engine::AutoreleasePool::getInstance().drain();
    cache.removeUnusedSpriteFrames();
    EXPECT_NE(cache.getSpriteFrameByName("in use"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("unused"), nullptr);
    // The cache is a shared instance, so it is emptied to leave nothing behind for other tests.
    cache.removeAllSpriteFrames();
}

}  // namespace
