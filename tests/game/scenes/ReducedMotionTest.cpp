// A player who asked for less motion sees nothing shake or zoom: the answers stay (the bark, the way on),
// only their bouncing goes. The same screens without the wish, for the difference.
#include <gtest/gtest.h>

#include "SpaFixture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/ui/Menu.h"
#include "scenes/Home.h"
#include "scenes/ParentScene.h"
#include "scenes/Spa.h"

namespace {

class ReducedMotionTest : public gametest::SpaFixture {
protected:
    void TearDown() override {
        engine::Stage::getInstance().setReducedMotion(false);
        SpaFixture::TearDown();
    }
};

TEST_F(ReducedMotionTest, TheHomeDogsBarkWithoutHoppingAndTheSpasWayOnStandsStill) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "less motion wished" : "as usual");
        engine::Stage::getInstance().setReducedMotion(reduced);

        ASSERT_TRUE(launch(640, 960));
        Home* home = screen<Home>();
        ASSERT_NE(home, nullptr);
        engine::Sprite* dogs = nullptr;
        for (engine::Node* child : home->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getBoundingBox().containsPoint({280, 480}) && sprite != home->getBgSprite()) dogs = sprite;
        }
        ASSERT_NE(dogs, nullptr);
        step(30);  // past the screen's first 0.4 s, when taps get no answer
        tap({280, 520});
        step(5);
        EXPECT_EQ(dogs->getScale() != 1.0f, !reduced) << "scale " << dogs->getScale();

        openSpa(1);
        spa->spaOver();
        step(10);
        engine::Node* next = spa->getChildByTag(ParentScene::kTagRightBar)->getChildByTag(ParentScene::kTagNext);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->getScale() != 1.0f, !reduced) << "scale " << next->getScale();
    }
}

}  // namespace
