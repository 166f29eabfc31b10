/*
 * Shows notices over a running scene and judges them by the pixels of the drawn frame, by the
 * touches that get past them and by the layout of their text. The fixture puts a screen with a
 * touch counter into a 640 x 960 scene, and its helpers turn scene points into frame pixels and
 * into pixels of the panel's picture file. A test shows a notice, steps so that it is drawn, then
 * finds it through NoticePanel::onRunningScene. Lifetimes are checked by stepping the clock just
 * short of a limit and then past it.
 */
#include "ui/NoticePanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "PlayerLanguage.h"
#include "SystemFunctionBackend.h"
#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Translation.h"
#include "engine/events/TouchListener.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "scenes/AlumnAdapter.h"
#include "scenes/ParentScene.h"
#include "tests/game/support/GameTest.h"

namespace {

using engine::Color4B;
using engine::Vec2;

// The largest gap in a single channel, with alpha left out: {220, 30, 30} against {30, 30, 220}
// gives 190. The tests take up to 8 as the same colour and more than 30 as a different one.
int difference(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// A screen with the home picture behind and a listener that counts the touches reaching it.
class HostScreen : public ParentScene {
public:
    static HostScreen* create() { return engine::createWith(new HostScreen(), &HostScreen::init); }
    bool init() override {
        if (!ParentScene::init()) return false;
        initLoadBg("bg/home_bg.jpg");
        engine::TouchListener* spy = engine::TouchListener::create();
        spy->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touches;
            return true;
        };
        // The listener ranks by this screen's place in the scene graph, so a notice lying above it
        // can take a touch first; that is what makes the counter a measure of what the notice lets
        // through.
        engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(spy, this);
        return true;
    }
    int touches = 0;
};

// On the design's own 640 x 960 frame, where a scene point is a frame pixel.
class NoticePanelTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        adaptTo(640, 960);
        engine::Scene* scene = engine::Scene::create();
        host = HostScreen::create();
        scene->addChild(host);
        show(scene);
    }

    // A photo-shaped picture: red on its left half, blue on its right.
    static engine::Image* photo() {
        engine::Image* picture = engine::Image::create(64, 114);
        for (int y = 0; y < 114; ++y) {
            // Columns 0 to 31 are red and 32 to 63 blue, so a picture shown mirrored fails the
            // colour checks.
            for (int x = 0; x < 64; ++x) picture->setPixel(x, y, x < 32 ? Color4B{220, 30, 30, 255} : Color4B{30, 30, 220, 255});
        }
        return picture;
    }

    // Scene y grows upwards while frame rows count from the top, so y 0 is row 959 and y 959 is
    // row 0. A point must lie inside the frame.
    Color4B seen(Vec2 point) const { return framePixel(static_cast<int>(point.x), 959 - static_cast<int>(point.y)); }

    // What the panel's art shows at a scene point, the art stretched over the notice's box.
    Color4B art(NoticePanel* notice, Vec2 point) {
        if (!panelArt) panelArt = engine::Image::createWithFile("dialog_bg.png");
        const engine::Rect box = notice->getBoundingBox();
        // The share of the box's width becomes a column of the art: a quarter of the way across is
        // column 100 in art 400 wide. The point must lie inside the box, as its right edge would
        // give a column one past the last.
        const int x = static_cast<int>((point.x - box.getMinX()) / box.size.width * panelArt->getWidth());
        // Measured down from the top edge, because image rows run downwards.
        const int y = static_cast<int>((box.getMaxY() - point.y) / box.size.height * panelArt->getHeight());
        return panelArt->getPixel(x, y);
    }

    // A point on the panel's art between the picture (or the left border) and the text.
    static Vec2 onArt(NoticePanel* notice) {
        const engine::Rect box = notice->getBoundingBox();
        // The picture's box is in the notice's own coordinates and has to be converted, while the
        // notice's box is already in those of the scene.
        const float left = notice->getPictureSprite()
                               ? notice->convertToWorldSpace({notice->getPictureSprite()->getBoundingBox().getMaxX(), 0}).x
                               : box.getMinX();
        return {left + 12, box.getMidY()};
    }

    // Holds the screen for the whole test, so that its counter can still be read whatever happens
    // to the scene.
    engine::RefPtr<HostScreen> host;
    engine::RefPtr<engine::Image> panelArt;
};

TEST_F(NoticePanelTest, ItIsSeenInTheDialogsArtWithThePhotoAndTheScreenStillTakesTouchesAroundIt) {
    ASSERT_TRUE(NoticePanel::showOnRunningScene("Your image was saved to your Camera Roll!", photo()));
    step();
    NoticePanel* notice = NoticePanel::onRunningScene();
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(notice->getPictureSprite(), nullptr);
    const engine::Rect box = notice->getBoundingBox();
    const Vec2 artPoint = onArt(notice);
    EXPECT_LE(difference(seen(artPoint), art(notice, artPoint)), 8) << "the dialog's art";
    // The photo, small, the right way round: red on the left, blue on the right, in a white border.
    engine::Sprite* picture = notice->getPictureSprite();
    const engine::Rect shown = picture->getBoundingBox();
    auto onPicture = [&](float x, float y) {
        return notice->convertToWorldSpace({shown.getMinX() + x * shown.size.width, shown.getMinY() + y * shown.size.height});
    };
    EXPECT_LE(difference(seen(onPicture(0.25f, 0.5f)), Color4B{220, 30, 30, 255}), 8);
    EXPECT_LE(difference(seen(onPicture(0.75f, 0.5f)), Color4B{30, 30, 220, 255}), 8);
    // y 1.0 is the picture's top edge; 2.5 points above it must already be the white border.
    EXPECT_LE(difference(seen(onPicture(0.5f, 1.0f) + Vec2(0, 2.5f)), Color4B{255, 255, 255, 255}), 8);
    EXPECT_GT(shown.size.height, 120.0f) << "large enough to recognise the photo";
    EXPECT_LE(shown.size.height, box.size.height);

    // Above, below and beside the panel the screen's own buttons are reached as before.
    for (Vec2 around : {Vec2(box.getMidX(), box.getMaxY() + 10), Vec2(box.getMidX(), box.getMinY() - 10),
                        Vec2(box.getMinX() - 10, box.getMidY()), Vec2(box.getMaxX() + 10, box.getMidY())}) {
        // Ten points outside each side of the box, so the four taps must all be counted by the
        // host.
        tap(around);
    }
    EXPECT_EQ(host->touches, 4);
    EXPECT_EQ(NoticePanel::onRunningScene(), notice) << "touches beside it leave it showing";
}

TEST_F(NoticePanelTest, ItGoesByItselfAfterItsTimeOrAtATapOnItAndTheScreenIsSeenAgain) {
    for (bool byTap : {false, true}) {
        SCOPED_TRACE(byTap ? "a tap on it" : "its time");
        ASSERT_TRUE(NoticePanel::showOnRunningScene("Your image was saved to your Camera Roll!", photo()));
        step();
        NoticePanel* notice = NoticePanel::onRunningScene();
        ASSERT_NE(notice, nullptr);
        const Vec2 point = onArt(notice);
        // Taken while the notice shows, to compare with the same point once it has gone.
        const Color4B panel = seen(point);
        if (byTap) {
            stepSeconds(1.0);
            tap(point);
            EXPECT_EQ(host->touches, 0) << "the tap was the notice's";
        } else {
            stepSeconds(NoticePanel::kShowSeconds - 0.1);
            EXPECT_EQ(NoticePanel::onRunningScene(), notice) << "still showing just before its time";
            // 0.1 short of the limit plus 0.2 ends 0.1 seconds past it, which brackets the moment
            // the notice goes.
            stepSeconds(0.2);
        }
        EXPECT_EQ(NoticePanel::onRunningScene(), nullptr);
        EXPECT_GT(difference(seen(point), panel), 30) << "the screen is seen where the panel was";
        // The screen is shared by both passes, so the count has to start again from zero.
        host->touches = 0;
    }
}

TEST_F(NoticePanelTest, ANewNoticeTakesThePlaceOfTheOneShowingAndHasItsOwnTime) {
    ASSERT_TRUE(NoticePanel::showOnRunningScene("first", nullptr));
    stepSeconds(3.0);
    ASSERT_TRUE(NoticePanel::showOnRunningScene("second", photo()));
    step();
    int notices = 0;
    for (engine::Node* child : engine::Stage::getInstance().getRunningScene()->getChildren()) {
        // The cast gives null for other children, so each notice adds one; an old notice left
        // beside the new one would make two.
        notices += dynamic_cast<NoticePanel*>(child) != nullptr;
    }
    EXPECT_EQ(notices, 1);
    ASSERT_NE(NoticePanel::onRunningScene(), nullptr);
    EXPECT_EQ(NoticePanel::onRunningScene()->getTextLabel()->getString(), "second");
    // By now 3.0 + kShowSeconds - 0.5 seconds have passed since the first notice, 2.5 more than
    // its time, but the second still has half a second left.
    stepSeconds(NoticePanel::kShowSeconds - 0.5);
    EXPECT_NE(NoticePanel::onRunningScene(), nullptr) << "the first one's time does not end the second";
}

// The photo's two alerts, saved (beside the picture) and not saved (the longer, alone), in English and
// in every language the game ships: the text lies within the panel's border, clear of the picture.
TEST_F(NoticePanelTest, EveryPhotoAlertFitsThePanelInEveryLanguage) {
    auto expectFits = [this](const std::string& language) {
        for (bool saved : {true, false}) {
            // Translated at the moment of the call, so the wanted language has to be in force
            // before expectFits runs.
            const std::string text = engine::translate(saved ? SystemFunctionBackend::kPhotosText : AlumnAdapter::kNotSavedText);
            SCOPED_TRACE(language + ": " + text);
            ASSERT_TRUE(NoticePanel::showOnRunningScene(text, saved ? photo() : nullptr));
            step();
            NoticePanel* notice = NoticePanel::onRunningScene();
            ASSERT_NE(notice, nullptr);
            engine::Label* label = notice->getTextLabel();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), text);
            const engine::Rect textBox = label->getBoundingBox();
            const engine::Rect textRect = label->getLayout().getTextRect();
            // The label's box can be taller than the lines in it, so the text's own height is laid
            // around the box's middle: text 80 high around 70 reaches from 30 to 110, and both
            // ends must keep 20 from the panel's edges.
            EXPECT_GE(textBox.getMidY() - textRect.size.height / 2, 20.0f);
            EXPECT_LE(textBox.getMidY() + textRect.size.height / 2, NoticePanel::kHeight - 20.0f);
            EXPECT_LE(textRect.size.width, textBox.size.width);
            EXPECT_GE(textBox.getMinX(), notice->getPictureSprite()
                                              ? notice->getPictureSprite()->getBoundingBox().getMaxX()
                                              : 20.0f);
            EXPECT_LE(textBox.getMaxX(), NoticePanel::kWidth - 20.0f);
            // Keeps a long translation from passing the checks above by shrinking until nobody can
            // read it.
            EXPECT_GE(label->getFontSize(), 18.0f);
            // Removed before the next text, so that the notice found then is the one just shown.
            notice->dismiss();
        }
    };
    expectFits("English");
    for (const char* locale : gametest::PlayerLanguage::kShipped) {
        // Lives for one turn of the loop, so its destructor puts English back before the next
        // language is set.
        gametest::PlayerLanguage language(locale);
        expectFits(locale);
    }
}

}  // namespace
