/*
 * Opens the dog-washing screen inside a running game and checks what it shows and how it answers
 * touches and time. openSpa builds the screen for a dog and a frame size and leaves it in the
 * fixture's spa pointer, so it comes before any look at spa. From there the tests advance frames
 * with step and stepSeconds, send touches to the stage's dispatcher, and read back canvases,
 * screen pixels, node positions, the log or the trace of sounds. The stage and the texture cache
 * are shared singletons, so a test that swaps the asset folder also has to empty them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ControlManager.h"
#include "UserManager.h"
#include "depents/Scribble2/ScribbleNode.h"
#include "engine/base/RefPtr.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "scenes/Spa.h"
#include "tests/game/scenes/SpaFixture.h"
#include "tests/support/TempDir.h"
#include "ui/ButtonSprite3.h"
#include "ui/DotLayer.h"

namespace {

using engine::Vec2;
using gametest::CanvasCompare;
using gametest::compareCanvas;
using gametest::paintedPixels;

class SpaTest : public gametest::SpaFixture {};

TEST_F(SpaTest, ANewSpaShowsAllTheDirtAndNothingElseOnTheCoat) {
    // Both dogs are opened in turn within one test, so each pass fetches its canvases from spa
    // again after openSpa.
    for (int model : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "dog " << model);
        openSpa(model);
        const std::string dirt = "spa/dirty_" + std::to_string(model) + ".png";
        // The screen names its pictures without the folder, while the comparison reads the file
        // itself and so needs the "sd/" prefix.
        CanvasCompare dirty = compareCanvas(spa->getDirtyScribble(), "sd/" + dirt);
        EXPECT_EQ(dirty.differing, 0);
        // No differing pixels would also be the result if picture and canvas were both blank; the
        // floor on painted pixels rules that out.
        EXPECT_GT(dirty.painted, 10000);
        EXPECT_EQ(paintedPixels(spa->getWaterScribble()), 0);
        EXPECT_EQ(paintedPixels(spa->getShowergelScribble()), 0);
        EXPECT_EQ(paintedPixels(spa->getBubblesScribble()), 0);
        // All four canvases cover the dog exactly, the foam 45 units further right.
        EXPECT_EQ(spa->getDirtyScribble()->getPosition(), Vec2(197, 356));
        EXPECT_EQ(spa->getWaterScribble()->getPosition(), Vec2(197, 356));
        EXPECT_EQ(spa->getShowergelScribble()->getPosition(), Vec2(197, 356));
        EXPECT_EQ(spa->getBubblesScribble()->getPosition(), Vec2(242, 356));
    }
}

// A dirt pixel of the canvas is what the player sees on the dog, over the dog picture.
TEST_F(SpaTest, TheDirtIsDrawnOverTheDog) {
    openSpa(1);
    engine::RefPtr<engine::Image> dirt = engine::Image::createWithFile("sd/spa/dirty_1.png");
    ASSERT_TRUE(dirt);
    engine::RefPtr<engine::Image> dog = engine::Image::createWithFile("sd/common/model_1.png");
    ASSERT_TRUE(dirt && dog);
    // The most opaque dirt pixel away from the edges of the picture, where the dog is opaque too.
    int bestX = 0, bestY = 0, bestAlpha = -1;
    // Every third pixel in each direction is enough to find a strong stain and keeps the search
    // short.
    for (int y = 100; y < 600; y += 3) {
        for (int x = 100; x < 300; x += 3) {
            // The coat has to be fully opaque here, or the background would show through and the
            // two-layer blend computed below would not hold. The strict comparison keeps the first
            // of several equally opaque pixels.
            if (dog->getPixel(x, y).a == 255 && dirt->getPixel(x, y).a > bestAlpha) {
                bestAlpha = dirt->getPixel(x, y).a, bestX = x, bestY = y;
            }
        }
    }
    ASSERT_GT(bestAlpha, 200);
    step();
    // Image rows count from the top and node points from the bottom. For a picture 712 rows high,
    // row 100 has its centre at 711.5 - 100 = 611.5; the half added to x likewise aims at the
    // middle of the pixel and not at its edge.
    const Vec2 onDog = spa->getModelSprite()->convertToWorldSpace(Vec2(bestX + 0.5f, 711.5f - bestY));
    const engine::Color4B seen = pixelAt(onDog);
    const engine::Color4B stain = dirt->getPixel(bestX, bestY), coat = dog->getPixel(bestX, bestY);
    const float a = bestAlpha / 255.0f;
    // Ordinary blending of unpremultiplied colours: with a stain alpha of 204, a is 0.8, so a
    // stain value of 100 over a coat value of 200 gives 80 + 40 = 120. The tolerance of 3 takes up
    // rounding on the way to the screen.
    EXPECT_NEAR(seen.r, stain.r * a + coat.r * (1 - a), 3);
    EXPECT_NEAR(seen.g, stain.g * a + coat.g * (1 - a), 3);
    EXPECT_NEAR(seen.b, stain.b * a + coat.b * (1 - a), 3);
}

TEST_F(SpaTest, EachDogHasItsOwnPicturesEyesAndTail) {
    struct Dog {
        int model;
        Vec2 eyes, tail;
    };
    const Dog dogs[] = {{1, {255, 587.5f}, {249, 86}}, {2, {259.5f, 581}, {79.5f, 189}}};
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    for (const Dog& dog : dogs) {
        SCOPED_TRACE(::testing::Message() << "dog " << dog.model);
        openSpa(dog.model);
        const std::string id = std::to_string(dog.model);
        // The cache hands back the same texture for the same path, so equal pointers mean that the
        // sprite shows this very picture.
        EXPECT_EQ(spa->getModelSprite()->getTexture(), textures.addImage("common/model_" + id + ".png"));
        EXPECT_EQ(spa->getModelSprite()->getPosition(), Vec2(271, 551));
        EXPECT_EQ(spa->getCloseEyesSprite()->getTexture(), textures.addImage("common/close_eyes_" + id + ".png"));
        EXPECT_EQ(spa->getCloseEyesSprite()->getPosition(), dog.eyes);
        EXPECT_FALSE(spa->getCloseEyesSprite()->isVisible());
        EXPECT_EQ(spa->getTailSprite()->getTexture(), textures.addImage("common/tail_" + id + "_1.png"));
        EXPECT_EQ(spa->getTailSprite()->getPosition(), dog.tail);
        EXPECT_LT(spa->getTailSprite()->getLocalZOrder(), 0) << "the tail is drawn behind the body";
    }
}

// The table, the shelf and the dots keep to the bottom edge on every frame shape, the bars to the top
// corners, and the dog stays with the centred design area.
// The table, the tool on it and the dots keep in front of the dog's paws, as far below them on a tall
// phone as at the design's shape, and the table still reaches past the bottom edge; the bars keep to the
// corners.
TEST_F(SpaTest, TheTableAndItsToolStayInFrontOfTheDogOnEveryFrame) {
    struct Frame {
        int width, height;
    };
    for (Frame f : {Frame{640, 960}, Frame{720, 1280}, Frame{1080, 2400}, Frame{1170, 2532}, Frame{768, 1024}}) {
        SCOPED_TRACE(::testing::Message() << f.width << "x" << f.height);
        openSpa(1, f.width, f.height);
        const engine::Size real = spa->getRealDesignSizeOfScreen();
        // Half of what the frame shows beyond the 640 x 960 design area, which is how far the
        // centred area moves. A visible height of 1160 units gives an offset of 100 and puts the
        // paws at 295 instead of 195.
        const Vec2 offset((real.width - 640) / 2, (real.height - 960) / 2);
        const engine::Rect dog = spa->getModelSprite()->getBoundingBox();
        const engine::Rect table = spa->getTableSprite()->getBoundingBox();
        const float paws = dog.getMinY();
        EXPECT_NEAR(paws, 195 + offset.y, 0.01f) << "the dog stays with the background's floor";
        // The gap is measured from the paws, not from the screen's edge, so the table must rise
        // with the dog: its top edge is at 150 on the design's shape and at 250 when the offset is
        // 100.
        EXPECT_NEAR(paws - table.getMaxY(), 45, 0.01f) << "the table's edge just under the paws";
        EXPECT_LT(table.getMinY(), 0) << "the table reaches past the bottom edge";
        EXPECT_LE(table.getMinX(), 0.01f);
        EXPECT_GE(table.getMaxX(), real.width - 0.01f);
        EXPECT_NEAR(spa->getToolShelf()->getPosition().x, 0, 0.01f);
        // On the design's shape, with the paws at 195, this puts the shelf at y 30 and the dots,
        // 180 below the paws, at y 15.
        EXPECT_NEAR(paws - spa->getToolShelf()->getPosition().y, 165, 0.01f) << "the tool stands by the dog";
        EXPECT_NEAR(paws - spa->getDotLayer()->getPosition().y, 180, 0.01f);
        engine::Node* right = spa->getChildByTag(ParentScene::kTagRightBar);
        engine::Node* next = right->getChildByTag(ParentScene::kTagNext);
        EXPECT_NEAR(next->getPosition().x, real.width - 60, 0.01f);
        EXPECT_NEAR(next->getPosition().y, real.height - 60, 0.01f);
        EXPECT_NEAR(spa->getToolShelf()->getContentSize().width, real.width, 0.01f);
    }
}

TEST_F(SpaTest, TheShelfHoldsTheSevenToolsOnePerPage) {
    openSpa(1);
    engine::PagedView* shelf = spa->getToolShelf();
    ASSERT_EQ(shelf->getPageCount(), 7u);
    EXPECT_EQ(shelf->getCurrentPageIndex(), 0);
    // Pages are indexed from 0 but tagged from 1, and the icon on a page carries 400 plus the
    // page's tag: index 0 holds page tag 1 and icon tag 401, index 6 holds 7 and 407.
    for (int n = 1; n <= 7; ++n) {
        engine::Layout* page = shelf->getPage(n - 1);
        EXPECT_EQ(page->getTag(), n);
        ASSERT_EQ(page->getChildrenCount(), 1u);
        EXPECT_EQ(page->getChildren().front()->getTag(), 400 + n);
        EXPECT_NE(dynamic_cast<ButtonSprite3*>(page->getChildren().front()), nullptr);
    }
}

TEST_F(SpaTest, TheToolStandsInTheMiddleOfTheVisibleWidth) {
    struct Frame {
        int width, height;
        float iconX;
    };
    // 1441 x 1920 shows 720.5 units across: the cell is 720 whole units, the icon at 360.
    for (Frame f : {Frame{640, 960, 320}, Frame{1441, 1920, 360}}) {
        openSpa(1, f.width, f.height);
        EXPECT_EQ(toolIcon(1)->getPosition(), Vec2(f.iconX, 0)) << f.width;
        // With the anchor at the middle of its lower edge, the icon stands on the cell's bottom
        // line whatever the height of its picture.
        EXPECT_EQ(toolIcon(1)->getAnchorPoint(), Vec2(0.5f, 0));
    }
}

TEST_F(SpaTest, SwipingTheShelfDoesNotTurnIt) {
    openSpa(1);
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    // The finger goes down near the right edge, well away from the icon in the middle, so that
    // this is a swipe on the shelf and not a grab of the tool.
    dispatcher.dispatchTouchBegan(0, {600, 150});
    for (float x = 560; x >= 100; x -= 40) {
        dispatcher.dispatchTouchMoved(0, {x, 150});
        step();
    }
    dispatcher.dispatchTouchEnded(0, {100, 150});
    // Half a second leaves time for a page turn to run; checking straight after the release could
    // miss one that had only begun.
    stepSeconds(0.5);
    EXPECT_EQ(spa->getToolShelf()->getCurrentPageIndex(), 0);
    EXPECT_EQ(spa->getToolShelf()->getScrollOffset(), 0);
}

TEST_F(SpaTest, TurningThePageLightsItsDot) {
    openSpa(1);
    // Dot 1 is at the row's origin and dot 4 at 60, that is 20 units from one dot to the next.
    const Vec2 dot1 = spa->getDotLayer()->convertToWorldSpace(Vec2(0, 0));
    const Vec2 dot4 = spa->getDotLayer()->convertToWorldSpace(Vec2(60, 0));
    step();
    const engine::Color4B lit = pixelAt(dot1);
    const engine::Color4B unlit = pixelAt(dot4);
    // If both dots looked alike, the swapped colours expected further down would match without
    // anything having changed.
    ASSERT_NE(lit, unlit);

    // The shelf counts pages from 0 and the dot row from 1, so page index 3 lights dot 4.
    spa->getToolShelf()->scrollToPage(3);
    stepSeconds(0.5);
    EXPECT_EQ(spa->getDotLayer()->getCurPage(), 4);
    EXPECT_EQ(pixelAt(dot4), lit);
    EXPECT_EQ(pixelAt(dot1), unlit);
    // Other page events leave the dots alone.
    spa->pageViewEvent(spa->getToolShelf(), static_cast<engine::PagedView::EventType>(1));
    EXPECT_EQ(spa->getDotLayer()->getCurPage(), 4);
}

TEST_F(SpaTest, LeavingAndEnteringAgainKeepsTheScreenAndPlacesTheRowAgain) {
    openSpa(1);
    // Taking the screen out of its scene drops the scene's hold on it; this reference keeps it
    // alive until it is added again.
    engine::RefPtr<Spa> keep(spa);
    engine::Node* scene = spa->getParent();
    spa->getToolShelf()->scrollToPage(2);
    stepSeconds(0.5);
    spa->removeFromParent();
    step();
    // Moved out of place while the screen is detached, so the position checked below can only come
    // from entering again.
    spa->getTableSprite()->setPosition(0, 500);
    scene->addChild(spa);
    step();
    // Still seven: a second entrance must not add another set of dots to the row.
    EXPECT_EQ(spa->getDotLayer()->getChildrenCount(), 7u);
    EXPECT_EQ(spa->getDotLayer()->getCurPage(), 3);
    EXPECT_EQ(spa->getTableSprite()->getPosition(), Vec2(320, -50)) << "its top edge 45 units under the paws";
    EXPECT_EQ(spa->getToolShelf()->getPageCount(), 7u);
    // The timers start over on entering. The blink shuts the eyes from 2.0 to 2.1 s, and this wait
    // with the step before it ends inside that tenth of a second.
    stepSeconds(2.05);
    EXPECT_TRUE(spa->getCloseEyesSprite()->isVisible()) << "the blink runs again";
}

TEST_F(SpaTest, TheDogBlinksWagsAndBarksOnItsTimers) {
    openSpa(1);
    engine::Sprite* eyes = spa->getCloseEyesSprite();
    engine::Sprite* tail = spa->getTailSprite();
    // Remembered before any time passes, as the texture to compare with during the wag and after
    // it.
    engine::Texture2D* restingTail = tail->getTexture();
    // The waits in this test add up to 1.9, 2.05, 2.15, 2.85 and 5.05 s, each placed just before
    // or just after an expected change. Altering one shifts all the later checks.
    stepSeconds(1.9);
    EXPECT_FALSE(eyes->isVisible());
    stepSeconds(0.15);
    EXPECT_TRUE(eyes->isVisible()) << "shut at 2.0 s";
    stepSeconds(0.1);
    EXPECT_FALSE(eyes->isVisible()) << "open again 0.1 s later";
    EXPECT_NE(tail->getTexture(), restingTail) << "the wag from 1.8 s is on its second frame";
    stepSeconds(0.7);
    EXPECT_EQ(tail->getTexture(), restingTail) << "the wag lasts 1.0 s";
    EXPECT_TRUE(traced("effect", "animal_dog4_tavo.mp3").empty());
    stepSeconds(2.2);
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 1u) << "barks at 5.0 s";
    // The fragment is matched against the traced line, so file and loop flag must belong to the
    // same start of the music; a count of one also shows that it was not started twice.
    EXPECT_EQ(traced("music", "\"file\":\"spa_bgm.mp3\",\"loop\":true").size(), 1u);
}

TEST_F(SpaTest, WhileAToolIsHeldTheBlinkLeavesTheEyesShut) {
    openSpa(1);
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    // No release follows until after the loop, so the tool stays in hand all the while.
    dispatcher.dispatchTouchBegan(0, toolCentre(1));
    for (int i = 0; i < 150; ++i) {  // 2.5 s, across a blink
        step();
        // An ordinary blink would open the eyes again at 2.1 s; holding the tool has to win over
        // that. The assertion stops at the first bad frame instead of reporting all the rest.
        ASSERT_TRUE(spa->getCloseEyesSprite()->isVisible()) << "frame " << i;
    }
    dispatcher.dispatchTouchEnded(0, toolCentre(1));
    step();
    // About 2.5 s have gone by, between two blinks, so open eyes here are the work of the release
    // alone.
    EXPECT_FALSE(spa->getCloseEyesSprite()->isVisible());
}

TEST_F(SpaTest, AToolCanBePickedUpAndPutBack) {
    openSpa(2);
    const Vec2 at = toolCentre(1);
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    dispatcher.dispatchTouchBegan(0, at);
    step();
    EXPECT_TRUE(spa->getIsToolHeld());
    EXPECT_FALSE(toolIcon(1)->isVisible());
    ASSERT_NE(spa->getSelTool(), nullptr);
    EXPECT_EQ(spa->getselToolIndex(), 1);
    EXPECT_EQ(spa->getSelTool()->getTexture(), engine::TextureCache::getInstance().addImage("spa/icon_1_2.png"));
    dispatcher.dispatchTouchMoved(0, at + Vec2(0, 300));
    step();
    // The tool is let go 300 units above its place, so it must return from wherever it is dropped
    // and not only when it is brought back to the shelf.
    dispatcher.dispatchTouchEnded(0, at + Vec2(0, 300));
    step();
    EXPECT_FALSE(spa->getIsToolHeld());
    EXPECT_TRUE(toolIcon(1)->isVisible());
    // The held sprite is hidden on release, not taken away: the screen still hands it out.
    EXPECT_FALSE(spa->getSelTool()->isVisible());
    EXPECT_FALSE(spa->getCloseEyesSprite()->isVisible());
}

TEST_F(SpaTest, CheckPointsAreHiddenAndUntouchedAtTheStart) {
    openSpa(1);
    for (int k = 1; k <= 10; ++k) {
        // The points are children of the dog's sprite with tags 451 to 460, so their positions are
        // in the dog's own space and do not depend on the frame.
        engine::Node* point = spa->getModelSprite()->getChildByTag(450 + k);
        ASSERT_NE(point, nullptr) << k;
        EXPECT_FALSE(point->isVisible());
        EXPECT_EQ(point->getUserData(), nullptr);
        // Two columns of five, 140 units apart, the first five at x 190 and the rest at x 300: k =
        // 3 and k = 8 both come out at height 360.
        const Vec2 expected = k <= 5 ? Vec2(190, 80 + 140 * (k - 1)) : Vec2(300, 80 + 140 * (k - 6));
        EXPECT_EQ(point->getPosition(), expected) << k;
    }
}

TEST_F(SpaTest, PickingADogOnTheSelectScreenOpensTheSpa) {
    ASSERT_TRUE(launch(640, 960));
    ControlManager::getInstance()->goSelect();
    // A change of screen is only requested by goSelect and taken up on a later step, so the tap
    // has to wait for it.
    step();
    tap({480, 640});
    step();
    EXPECT_EQ(runningSceneName(), "Spa");
    ASSERT_NE(screen<Spa>(), nullptr);
    EXPECT_EQ(screen<Spa>()->getModelSprite()->getTexture(),
              engine::TextureCache::getInstance().addImage("common/model_2.png"));
    // Entering let the select screen's pictures go.
    EXPECT_EQ(engine::TextureCache::getInstance().getTextureForKey("select/dog_1.png"), nullptr);
}

// A spa picture that is missing is named in the log; the screen is built and plays on without it.
TEST_F(SpaTest, AMissingPictureIsNamedAndTheSpaCarriesOn) {
    for (const char* missing : {"spa/water_1.png", "common/tail_1_3.png", "common/model_1.png"}) {
        SCOPED_TRACE(missing);
        testsupport::TempDir assets;
        namespace fs = std::filesystem;
        // The packaged tree, linked entry by entry along the path of the one picture left out.
        fs::path real(PAWVELLA_ASSET_DIR), copy(assets.path());
        // For spa/water_1.png the rounds are "sd", "spa" and the file name. Each round links
        // everything beside the current part, then goes down into it; the part itself is made as a
        // real folder, so that the next round can leave something out of it.
        for (const fs::path& part : fs::path("sd") / missing) {
            for (const auto& entry : fs::directory_iterator(real)) {
                if (entry.path().filename() != part) fs::create_symlink(entry.path(), copy / entry.path().filename());
            }
            real /= part;
            copy /= part;
            // False in the last round, where the path has reached the picture itself; nothing is
            // created there, and that is the gap the screen will meet.
            if (fs::is_directory(real)) fs::create_directory(copy);
        }
        engine::Files::getInstance().setAssetRoot(assets.path());
        // A texture cached from an earlier screen would be served without touching the disk and
        // would hide the missing file.
        engine::TextureCache::getInstance().removeAllTextures();
        log.clear();
        openSpa(1, 320, 480);  // a small frame: drawing is not what this is about
        stepSeconds(2.1);      // a wag and a blink
        EXPECT_GE(log.count(missing), 1) << log.text();
        EXPECT_EQ(runningSceneName(), "Spa");
        engine::Stage::getInstance().reset();
        // Pictures loaded through this pass's links must not stay cached, or the next pass would
        // not read its own folder.
        engine::TextureCache::getInstance().removeAllTextures();
    }
}

}  // namespace
