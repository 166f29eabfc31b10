/*
 * Drives the dog selection scene through simulated touches and the back key, then judges the
 * outcome by the running scene's name, the stored model id and the traced sound effects. Tests
 * enter either through the fixture's walk from the home screen or by showing the scene directly,
 * and both ways fill the scene pointer that the position and dialog helpers read. Those helpers
 * therefore need that pointer set and its scene still alive.
 */
#include "scenes/Select.h"

#include <gtest/gtest.h>

#include "ControlManager.h"
#include "UserManager.h"
#include "engine/base/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "tests/game/support/GameTest.h"
#include "ui/DialogLayer.h"

namespace {

using engine::Vec2;

class SelectTest : public gametest::GameTest {
protected:
    // Home first, then play, as a child gets here.
    void reachSelect() {
        ASSERT_TRUE(launch(720, 1280));
        ControlManager::getInstance()->goSelect();
        // The scene change takes effect on a frame, so the lookup below has to come after this
        // step.
        step();
        select = screen<Select>();
        ASSERT_NE(select, nullptr);
        ASSERT_EQ(runningSceneName(), "Select");
    }
    // Models count from 1, so model 2 is looked up under kTagFirstDog + 1. Without a match the
    // result lies far off the stage, where position checks fail.
    Vec2 dogCentre(int model) const {
        for (engine::Node* child : select->getChildren()) {
            auto* menu = dynamic_cast<engine::Menu*>(child);
            if (!menu) continue;
            if (engine::Node* dog = menu->getChildByTag(Select::kTagFirstDog + model - 1)) {
                return menu->convertToWorldSpace(dog->getPosition());
            }
        }
        return {-1000, -1000};
    }
    Vec2 barBack() const {
        engine::Node* strip = select->getChildByTag(ParentScene::kTagLeftStrip);
        return strip->convertToWorldSpace(strip->getChildByTag(ParentScene::kTagBack)->getPosition());
    }
    DialogLayer* dialog() const {
        for (engine::Node* child : select->getChildren()) {
            if (auto* found = dynamic_cast<DialogLayer*>(child)) return found;
        }
        return nullptr;
    }

    // Not an owning pointer: a test that reads the scene after it has been replaced must hold its
    // own reference.
    Select* select = nullptr;
};

TEST_F(SelectTest, EachDogStoresItsModelIdAndBarks) {
    adaptTo(640, 960);
    // Dog 2 goes first because 1 is also the id before any pick; this way the second round has to
    // change the stored id from 2 to 1.
    for (int model : {2, 1}) {
        SCOPED_TRACE(::testing::Message() << "dog " << model);
        show(Select::scene());
        select = screen<Select>();
        ASSERT_NE(select, nullptr);
        engine::RefPtr<Select> keep(select);  // the spa takes over at the next frame
        tap(dogCentre(model));
        EXPECT_EQ(UserManager::getInstance()->getModelid(), model);
        EXPECT_TRUE(select->getIsMenuLocked());
        EXPECT_EQ(runningSceneName(), "Spa");
    }
    // One bark for each of the two rounds.
    EXPECT_EQ(traced("effect", "\"file\":\"animal_dog4_tavo.mp3\",\"loop\":false").size(), 2u);
}

TEST_F(SelectTest, TheModelIdIsOneUntilADogIsPickedAndOnlyTheFirstPickCounts) {
    reachSelect();
    EXPECT_EQ(UserManager::getInstance()->getModelid(), 1);
    // Dogs stay with the centred design area.
    EXPECT_NEAR(dogCentre(1).y, 320 + 88.8889f, 0.01f);
    // At 720 x 1280 the 640-unit width gives a scale of 1.125, so 1137.78 units are visible in
    // height; half of the surplus over 960 is 88.8889.
    EXPECT_NEAR(dogCentre(2).y, 640 + 88.8889f, 0.01f);
    // Both taps before the next frame, when the spa takes over.
    const Vec2 first = dogCentre(2), second = dogCentre(1);
    // The touches are dispatched directly because tap() lets a frame pass, which would bring in
    // the spa before the second touch.
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    for (Vec2 dog : {first, second}) {
        dispatcher.dispatchTouchBegan(0, dog);
        dispatcher.dispatchTouchEnded(0, dog);
    }
    step();
    EXPECT_EQ(runningSceneName(), "Spa");
    EXPECT_EQ(UserManager::getInstance()->getModelid(), 2);
    // A single bark shows that the second touch was ignored altogether, not merely kept from
    // changing the id.
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 1u);
}

TEST_F(SelectTest, TheBarsBackGoesHomeAtOnce) {
    reachSelect();
    tap(barBack());  // the frame after the release already shows home: no dialog in between
    EXPECT_EQ(runningSceneName(), "Home");
    EXPECT_EQ(screen<DialogLayer>(), nullptr);
    EXPECT_EQ(traced("effect", "button_back.mp3").size(), 1u);
}

TEST_F(SelectTest, TheBackKeyAsksBeforeGoingHome) {
    reachSelect();
    pressBack();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getDialogType(), 2);
    EXPECT_EQ(runningSceneName(), "Select");

    // The button's position is relative to its parent, so the parent does the conversion to stage
    // coordinates.
    engine::Node* ok = dialog()->getButtonMenu()->getChildByTag(DialogLayer::kTagOk);
    tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    step();
    EXPECT_EQ(runningSceneName(), "Home");
}

TEST_F(SelectTest, EnteringReleasesPicturesNothingUses) {
    reachSelect();
    // The home screen is gone; its pictures went with the select screen's entering.
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("home/play.png"), nullptr);
    // Guards against a cache that is simply empty, which would satisfy the check above as well.
    EXPECT_NE(engine::TextureCache::getInstance().getTextureForKey("select/dog_1.png"), nullptr);
}

}  // namespace
