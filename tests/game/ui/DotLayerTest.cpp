/*
 * Shows a row of page dots in a scene and checks how many there are, where they sit and which one
 * is highlighted. Most tests build the row with addDots and read it back through highlights, which
 * turns the dots' textures into a string of ones and zeros. The dots are made when the layer
 * enters a scene, so the page count has to be set before addChild. The last test reads the drawn
 * frame instead of the nodes.
 */
#include "ui/DotLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/game/support/GameTest.h"

namespace {

class DotLayerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        adaptTo(640, 960);
        scene = engine::Scene::create();
        show(scene);
    }

    DotLayer* addDots(int pages) {
        DotLayer* dots = DotLayer::create();
        dots->setpageCount(pages);
        dots->setPosition(300, 100);
        scene->addChild(dots);
        step();
        return dots;
    }

    // "1" for a highlighted dot, "0" for another, page by page, for the dots there are.
    static std::string highlights(DotLayer* dots) {
        // The dots are compared by texture pointer, which relies on the cache giving one texture
        // for each path.
        engine::Texture2D* on = engine::TextureCache::getInstance().addImage("common/dot_2.png");
        engine::Texture2D* off = engine::TextureCache::getInstance().addImage("common/dot_1.png");
        std::string pattern;
        // Dot tags start at kFirstDotTag + 1, and the first missing tag ends the string, so a row
        // without dots gives an empty one.
        for (int page = 1;; ++page) {
            auto* dot = dynamic_cast<engine::Sprite*>(dots->getChildByTag(DotLayer::kFirstDotTag + page));
            if (!dot) return pattern;
            pattern += dot->getTexture() == on ? "1" : dot->getTexture() == off ? "0" : "?";
        }
    }

    engine::RefPtr<engine::Scene> scene;
};

TEST_F(DotLayerTest, SevenDotsTwentyApartTheFirstHighlighted) {
    DotLayer* dots = addDots(7);
    EXPECT_EQ(dots->getChildren().size(), 7u) << "no backdrop: only the dots";
    for (int page = 1; page <= 7; ++page) {
        engine::Node* dot = dots->getChildByTag(DotLayer::kFirstDotTag + page);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getPosition(), engine::Vec2(static_cast<float>(page - 1) * 20, 0));
    }
    EXPECT_EQ(highlights(dots), "1000000");
}

TEST_F(DotLayerTest, ChangingPagesKeepsExactlyOneDotHighlighted) {
    DotLayer* dots = addDots(7);
    // Pages 0 and 8 lie outside 1 to 7 and must leave the highlight alone: after page 2 both still
    // give "0100000".
    const std::pair<long, const char*> steps[] = {
        {4, "0001000"}, {2, "0100000"}, {2, "0100000"}, {0, "0100000"}, {8, "0100000"}, {7, "0000001"},
    };
    for (const auto& [page, expected] : steps) {
        dots->changePage(page);
        EXPECT_EQ(highlights(dots), expected) << "after page " << page;
    }
}

TEST_F(DotLayerTest, ReenteringKeepsTheDotsAndTheirHighlight) {
    // The RefPtr keeps the layer alive while it has no parent.
    engine::RefPtr<DotLayer> dots = addDots(2);
    dots->changePage(2);
    dots->removeFromParent();
    // A count set once the dots exist adds none: two dots stay, not five.
    dots->setpageCount(5);
    scene->addChild(dots);
    step();
    EXPECT_EQ(dots->getChildren().size(), 2u);
    EXPECT_EQ(highlights(dots), "01");
}

TEST_F(DotLayerTest, BeforeEnteringThereAreNoDotsToChange) {
    engine::RefPtr<DotLayer> dots = DotLayer::create();
    dots->setpageCount(3);
    // A page chosen before there are dots is not kept: entering gives "100", not "010".
    dots->changePage(2);
    EXPECT_TRUE(dots->getChildren().empty());
    scene->addChild(dots);
    step();
    EXPECT_EQ(highlights(dots), "100");
}

TEST_F(DotLayerTest, TheHighlightedDotIsDrawnInItsOwnColour) {
    DotLayer* dots = addDots(2);
    dots->changePage(2);
    step();
    // The dots' centres, in frame pixels from the top (frame and design are the same size here).
    const engine::Color4B first = framePixel(300, 960 - 100);
    const engine::Color4B second = framePixel(320, 960 - 100);
    engine::RefPtr<engine::Image> off = engine::Image::createWithFile("common/dot_1.png");
    engine::RefPtr<engine::Image> on = engine::Image::createWithFile("common/dot_2.png");
    ASSERT_TRUE(off && on);
    const engine::Color4B offCentre = off->getPixel(8, 8);
    const engine::Color4B onCentre = on->getPixel(8, 8);
    EXPECT_NE(offCentre, onCentre) << "the two pictures must differ for this test to mean anything";
    // Each colour channel may be off by 2; alpha is not compared.
    for (auto [drawn, picture] : {std::pair{first, offCentre}, {second, onCentre}}) {
        EXPECT_NEAR(drawn.r, picture.r, 2);
        EXPECT_NEAR(drawn.g, picture.g, 2);
        EXPECT_NEAR(drawn.b, picture.b, 2);
    }
}

}  // namespace
