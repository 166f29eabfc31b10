#include "scenes/Show1.h"

#include <gtest/gtest.h>

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ControlManager.h"
#include "SystemFunctionBackend.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "app/PlatformSystemFunctions.h"
#include "engine/base/Trace.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "scenes/AlumnAdapter.h"
#include "scenes/Dress.h"
#include "scenes/DogIdleLife.h"
#include "tests/game/support/GameTest.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PermissionBits.h"
#include "tests/support/ScreenPoint.h"
#include "tests/support/TempDir.h"
#include "ui/DialogLayer.h"
#include "ui/NoticePanel.h"

namespace {

namespace fs = std::filesystem;
using engine::Color4B;
using engine::Vec2;
using testsupport::ScreenShape;

// Frames of a phone's 9:16 shape show 640 x 1137.78 design units. The photo has the frame's pixels, but
// never less than a pixel a design unit: 640 x 1137 on the small frame, which keeps the tests quick; the
// phone's own is used where the photo's pixel size is checked.
constexpr int kSmallWidth = 270, kSmallHeight = 480;
constexpr int kPhoneWidth = 1080, kPhoneHeight = 1920;
constexpr int kSmallPhotoWidth = 640;
constexpr int kSmallPhotoHeight = 1137;

// Two items, as the dress scene puts them on: the picture centred at the category's anchor, the level as tag
// and z-order.
struct Item {
    const char* picture;
    Vec2 anchor;
    int level;
};
constexpr Item kShirt{"dress/1/3.png", {224, 278}, 32};
constexpr Item kBone{"dress/5/2.png", {440, 150}, 99};

int64_t millisecondsNow() {
    timeval now {};
    ::gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

int difference(Color4B a, Color4B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class Show1Test : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        PlatformSystemFunctions::getInstance().setPicturesRoot(pictures.path());
    }
    void TearDown() override {
        GameTest::TearDown();
        PlatformSystemFunctions::getInstance().setPicturesRoot("");
        UserManager::getInstance()->setModel(nullptr);
    }

    // The dog as the dress scene hands it over: its picture with closed eyes, tail and items as children.
    engine::Sprite* dressedDog(int model) {
        engine::Sprite* dog = engine::Sprite::create("common/model_" + std::to_string(model) + ".png");
        VisibleRect::setPosition(dog, {271, 551});
        DogIdleLife().dress(nullptr, dog, model);
        for (const Item& item : {kShirt, kBone}) {
            engine::Sprite* sprite = engine::Sprite::create(item.picture);
            sprite->setPosition(item.anchor);
            sprite->setTag(item.level);
            dog->addChild(sprite, item.level);
        }
        return dog;
    }

    void reachShow(int width = kSmallWidth, int height = kSmallHeight) {
        const int model = 1;
        shape = ScreenShape(width, height);
        ASSERT_TRUE(launch(width, height));
        UserManager::getInstance()->setModelid(model);
        dog = dressedDog(model);
        dogPosition = dog->getPosition();
        UserManager::getInstance()->setModel(dog);
        ControlManager::getInstance()->goShow();
        step();
        show1 = screen<Show1>();
        ASSERT_NE(show1, nullptr);
        ASSERT_EQ(runningSceneName(), "Show1");
    }

    // On the stage in front of the dog.
    Vec2 bottomButton(float x) const { return shape.scene({x, 80}); }
    Vec2 backButton() const { return shape.scene({60, 900}, testsupport::kTop | testsupport::kLeft); }
    void pressBackground() { tap(bottomButton(320)); }
    void pressPhoto() { tap(bottomButton(500)); }

    // The save runs 0.1 s after the press; its file is written on a worker and reported on a later frame.
    void finishSaving() {
        stepSeconds(0.2);
        engine::BackgroundWriter::getInstance().waitUntilIdle();
        step();
    }
    void takePhoto() {
        pressPhoto();
        finishSaving();
        stepSeconds(1.0);  // past the button lock
    }

    std::string album() const { return pictures.file("Pawvella"); }

    // Held, as the pool frees what nothing holds after every frame.
    engine::RefPtr<engine::Image> frameImage() const {
        engine::RefPtr<engine::Image> image = engine::Image::create(shape.widthPixels(), shape.heightPixels());
        return frame->readPixels(image) ? image : nullptr;
    }
    Color4B onFrame(engine::Image* image, Vec2 scenePoint) const {
        int x = 0, y = 0;
        shape.pixel(scenePoint, x, y);
        return image->getPixel(x, y);
    }
    // The photo has the frame's pixels for each design unit, or one where the frame has fewer; its first
    // row is the top of the stage.
    Color4B onPhoto(engine::Image* photo, Vec2 scenePoint) const {
        const float scale = std::max(1.0f, shape.pixelsPerUnit());
        return photo->getPixel(static_cast<int>(scenePoint.x * scale),
                               photo->getHeight() - 1 - static_cast<int>(scenePoint.y * scale));
    }
    // What background picture `number` shows at a scene point: it is centred on the design area.
    Color4B background(int number, Vec2 scenePoint) {
        engine::RefPtr<engine::Image>& picture = backgrounds[number];
        if (!picture) {
            picture = engine::Image::createWithFile(std::string(PAWVELLA_ASSET_DIR) + "/sd/show/bg_" +
                                                    std::to_string(number) + ".jpg");
        }
        const Vec2 centre = shape.scene({320, 480});
        return picture->getPixel(static_cast<int>(scenePoint.x - centre.x + picture->getWidth() / 2.0f),
                                 static_cast<int>(centre.y + picture->getHeight() / 2.0f - scenePoint.y));
    }
    // The background (1 to 4) that `seen` matches best at points away from the dog and the buttons.
    template <class Seen>
    int whichBackground(Seen seen) {
        const std::vector<Vec2> points = {{20, 1120}, {620, 1120}, {20, 640}, {620, 500}, {20, 20}, {620, 20}};
        int best = 0, bestError = 1 << 30;
        for (int number = 1; number <= 4; ++number) {
            int error = 0;
            for (Vec2 point : points) error += difference(seen(point), background(number, point));
            if (error < bestError) {
                bestError = error;
                best = number;
            }
        }
        return best;
    }
    // The scene point of an item picture's pixel (x, y from its top).
    static Vec2 onItem(engine::Sprite* item, float x, float yFromTop) {
        return item->convertToWorldSpace({x, item->getContentSize().height - yFromTop});
    }
    static Color4B itemPixel(const Item& item, int x, int yFromTop) {
        engine::RefPtr<engine::Image> picture =
            engine::Image::createWithFile(std::string(PAWVELLA_ASSET_DIR) + "/sd/" + item.picture);
        return picture->getPixel(x, yFromTop);
    }

    testsupport::TempDir pictures;
    ScreenShape shape{kSmallWidth, kSmallHeight};
    Show1* show1 = nullptr;
    engine::Sprite* dog = nullptr;
    Vec2 dogPosition;
    std::map<int, engine::RefPtr<engine::Image>> backgrounds;
};

TEST_F(Show1Test, TheDressedDogStandsWhereItStoodInItsItemsAndLives) {
    reachShow();
    EXPECT_EQ(dog->getParent(), show1);
    EXPECT_EQ(dog->getPosition(), dogPosition);
    EXPECT_EQ(traced("music", "\"file\":\"show_bgm.mp3\",\"loop\":true").size(), 1u);

    engine::RefPtr<engine::Image> seen = frameImage();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(whichBackground([&](Vec2 p) { return onFrame(seen, p); }), 1);
    // The shirt's pink and the bone's cream, where the dress scene put them.
    for (const auto& [item, x, y] : {std::tuple{kShirt, 100, 130}, std::tuple{kBone, 40, 241}}) {
        SCOPED_TRACE(item.picture);
        engine::Sprite* sprite = static_cast<engine::Sprite*>(dog->getChildByTag(item.level));
        ASSERT_NE(sprite, nullptr);
        EXPECT_LE(difference(onFrame(seen, onItem(sprite, x, y)), itemPixel(item, x, y)), 12);
    }

    // It blinks at 2 s, wags at 1.8 s and barks at 5 s.
    engine::Sprite* eyes = static_cast<engine::Sprite*>(dog->getChildByTag(DogIdleLife::kTagCloseEyes));
    engine::Sprite* tail = static_cast<engine::Sprite*>(dog->getChildByTag(DogIdleLife::kTagTail));
    const Vec2 eyesPoint = onItem(eyes, 35, 15);  // on the left eyelid
    const Color4B open = onFrame(seen, eyesPoint);
    stepSeconds(1.85);
    EXPECT_GT(tail->getNumberOfRunningActions(), 0u);
    stepSeconds(0.2);
    EXPECT_TRUE(eyes->isVisible());
    EXPECT_GT(difference(onFrame(frameImage(), eyesPoint), open), 40) << "the closed eyes are drawn";
    stepSeconds(0.1);
    EXPECT_FALSE(eyes->isVisible());
    EXPECT_TRUE(traced("effect", "animal_dog4_tavo.mp3").empty());
    stepSeconds(3.0);
    EXPECT_EQ(traced("effect", "animal_dog4_tavo.mp3").size(), 1u);
}

TEST_F(Show1Test, EachPressASecondApartShowsTheNextBackgroundAndOneWithinASecondIsIgnored) {
    reachShow();
    const size_t children = show1->getChildren().size();
    for (int expected : {2, 3, 4, 1, 2}) {
        pressBackground();
        engine::RefPtr<engine::Image> seen = frameImage();
        EXPECT_EQ(whichBackground([&](Vec2 p) { return onFrame(seen, p); }), expected);
        pressBackground();  // within the second: nothing changes
        EXPECT_EQ(show1->getBackgroundIndex(), expected - 1);
        int cachedBackgrounds = 0;
        for (int picture = 1; picture <= 4; ++picture) {
            const std::string name = "show/bg_" + std::to_string(picture) + ".jpg";
            cachedBackgrounds += engine::TextureCache::getInstance().getTextureForKey(name) != nullptr;
        }
        EXPECT_EQ(cachedBackgrounds, 1) << "only the background shown is kept";
        stepSeconds(1.0);
    }
    // By its picture, not by its address: the first background's texture is freed once it is not shown,
    // and a later one may be made at the same address.
    EXPECT_EQ(show1->getBgSprite()->getTexture(), engine::TextureCache::getInstance().getTextureForKey("show/bg_2.jpg"));
    EXPECT_EQ(show1->getChildren().size(), children) << "no node is added per press";
    EXPECT_EQ(traced("effect", "button_game.mp3").size(), 5u);
}

// A child going from the background button to the photo button: the photo is taken, not dropped.
TEST_F(Show1Test, APhotoHalfASecondAfterTheBackgroundButtonIsTaken) {
    reachShow();
    stepSeconds(1.0);
    pressBackground();
    stepSeconds(0.5);
    pressPhoto();
    finishSaving();
    EXPECT_EQ(namesIn(album()).size(), 1u);
    NoticePanel* notice = NoticePanel::onRunningScene();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->getPictureSprite(), nullptr) << "the notice shows the photo taken";
}

TEST_F(Show1Test, APhotoIsAnUprightJpegOfTheStageWithoutTheButtons) {
    reachShow(kPhoneWidth, kPhoneHeight);
    pressBackground();
    stepSeconds(1.0);
    engine::RefPtr<engine::Image> seen = frameImage();
    const int64_t before = millisecondsNow();
    pressPhoto();
    EXPECT_EQ(traced("effect", "button_camera.mp3").size(), 1u);
    EXPECT_TRUE(namesIn(album()).empty()) << "nothing is written before the save 0.1 s later";
    finishSaving();
    const int64_t after = millisecondsNow();

    const std::vector<std::string> names = namesIn(album());
    ASSERT_EQ(names.size(), 1u) << "no temporary file is left beside the photo";
    const std::string& name = names[0];
    ASSERT_EQ(name.size(), 17u) << name;  // 13 digits and ".jpg"
    const int64_t taken = std::stoll(name.substr(0, 13));
    EXPECT_GE(taken, before);
    EXPECT_LE(taken, after);
    EXPECT_EQ(name.substr(13), ".jpg");
    const std::string path = album() + "/" + name;

    std::vector<std::string> told;
    for (const std::string& line : engine::Trace::getInstance().lines()) {
        if (line.find("\"ev\":\"file\"") != std::string::npos || line.find("popAlertDialog") != std::string::npos ||
            line.find("refreshDCIM") != std::string::npos) {
            told.push_back(line);
        }
    }
    ASSERT_EQ(told.size(), 3u);
    EXPECT_NE(told[0].find("\"ev\":\"file\",\"path\":\"" + path + "\",\"bytes\":" +
                           std::to_string(fs::file_size(path))), std::string::npos) << told[0];
    EXPECT_NE(told[1].find(SystemFunctionBackend::kPhotosText), std::string::npos) << told[1];
    EXPECT_NE(told[2].find("\"arg\":\"" + path + "\""), std::string::npos) << told[2];
    EXPECT_EQ(log.count("Android: AlumnAdapter::saveToAlumn at " + path), 1) << log.text();

    engine::RefPtr<engine::Image> photo = engine::Image::createWithFile(path);
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->getWidth(), kPhoneWidth) << "as sharp as the screen it was taken on";
    ASSERT_EQ(photo->getHeight(), kPhoneHeight);
    // Upright and of the stage as it was: the background chosen, the shirt where the frame shows it.
    EXPECT_EQ(whichBackground([&](Vec2 p) { return onPhoto(photo, p); }), 2);
    engine::Sprite* shirt = static_cast<engine::Sprite*>(dog->getChildByTag(kShirt.level));
    EXPECT_LE(difference(onPhoto(photo, onItem(shirt, 100, 130)), itemPixel(kShirt, 100, 130)), 12);
    // Where the frame shows a button, the photo shows the background.
    for (Vec2 button : {bottomButton(140), bottomButton(320), bottomButton(500), backButton()}) {
        SCOPED_TRACE(::testing::Message() << "button at " << button.x << ", " << button.y);
        EXPECT_GT(difference(onFrame(seen, button), background(2, button)), 30) << "a button is there";
        EXPECT_LE(difference(onPhoto(photo, button), background(2, button)), 16);
    }
    EXPECT_TRUE(show1->getBottomMenu()->isVisible());
    EXPECT_TRUE(show1->getChildByTag(ParentScene::kTagLeftStrip)->isVisible());
    EXPECT_EQ(show1->getCaptureTarget(), nullptr) << "released once the save has ended";
    EXPECT_EQ(show1->getCapturedImage(), nullptr);
}

// The player is told inside the game, not in a box that waits for OK: the notice shows the photo just
// taken while the dog lives on and the background button still works.
TEST_F(Show1Test, ThePhotosNoticeShowsThePhotoWhileTheScreenPlaysOn) {
    reachShow(kPhoneWidth / 2, kPhoneHeight / 2);
    pressPhoto();
    finishSaving();
    NoticePanel* notice = NoticePanel::onRunningScene();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getTextLabel()->getString(), SystemFunctionBackend::kPhotosText);
    ASSERT_NE(notice->getPictureSprite(), nullptr);
    const std::vector<std::string> names = namesIn(album());
    ASSERT_EQ(names.size(), 1u);
    engine::RefPtr<engine::Image> photo = engine::Image::createWithFile(album() + "/" + names[0]);
    ASSERT_NE(photo, nullptr);
    // The small picture is the photo: the sky at its top corners, the dog's shirt in its middle.
    const engine::Rect small = notice->getPictureSprite()->getBoundingBox();
    engine::RefPtr<engine::Image> seen = frameImage();
    engine::Sprite* shirt = static_cast<engine::Sprite*>(dog->getChildByTag(kShirt.level));
    for (Vec2 inPhoto : {Vec2(40, 1100), Vec2(600, 1100), onItem(shirt, 100, 130)}) {
        SCOPED_TRACE(::testing::Message() << "photo point " << inPhoto.x << ", " << inPhoto.y);
        const Vec2 onNotice = notice->convertToWorldSpace(
            {small.getMinX() + inPhoto.x / kSmallPhotoWidth * small.size.width,
             small.getMinY() + inPhoto.y / kSmallPhotoHeight * small.size.height});
        EXPECT_LE(difference(onFrame(seen, onNotice), onPhoto(photo, inPhoto)), 30);
    }

    stepSeconds(1.0);
    pressBackground();
    EXPECT_EQ(show1->getBackgroundIndex(), 1);
    EXPECT_EQ(whichBackground([&](Vec2 p) { return onFrame(frameImage(), p); }), 2);
    EXPECT_EQ(NoticePanel::onRunningScene(), notice) << "a button beside the notice leaves it showing";
    stepSeconds(NoticePanel::kShowSeconds);
    EXPECT_EQ(NoticePanel::onRunningScene(), nullptr);
}

TEST_F(Show1Test, TwoPhotosSecondsApartGetTwoNames) {
    reachShow();
    takePhoto();
    stepSeconds(2.0);
    takePhoto();
    const std::vector<std::string> names = namesIn(album());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_LT(std::stoll(names[0]), std::stoll(names[1]));
    EXPECT_EQ(traced("system", SystemFunctionBackend::kPhotosText).size(), 2u);
}

TEST_F(Show1Test, APhotoClearsTheAlbumOfWhatKilledSavesLeftButNotOfOtherProgramsFiles) {
    reachShow();
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    fs::create_directories(album());
    const std::vector<std::string> leftovers = {"1700000000000.jpg.tmp-" + dead + "-0-5e1f",
                                                ".1700000000001.jpg.tmp-" + dead + "-1-5e2f"};
    const std::string notOurs = "holiday.png.tmp-" + dead + "-0-5e1f";
    for (const std::string& name : leftovers) std::ofstream(album() + "/" + name) << "cut short";
    std::ofstream(album() + "/" + notOurs) << "another program's";

    takePhoto();

    const std::vector<std::string> names = namesIn(album());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].substr(13), ".jpg") << names[0];
    EXPECT_EQ(names[1], notOurs);
}

TEST_F(Show1Test, AFailedSaveTellsThePlayerLeavesNoFileAndTheSceneCarriesOn) {
    reachShow();
    struct Case {
        const char* what;
        std::string root;   // the external-storage root the device reports
        bool albumIsAFile;  // something else already has the album's name
        size_t fileSizeLimit;
        bool refreshed;     // the media library is asked about the path
    };
    const std::vector<Case> cases = {
        {"no external storage", "", false, 0, false},
        {"the storage root is missing", pictures.file("unmounted"), false, 0, true},
        {"the album's name is taken by a file", pictures.path(), true, 0, true},
        {"the storage is full", pictures.path(), false, 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Trace::getInstance().clearLines();
        if (c.albumIsAFile) std::ofstream(album()) << "not a folder";
        PlatformSystemFunctions::getInstance().setPicturesRoot(c.root);
        const std::vector<std::string> rootBefore = namesIn("/");
        {
            testsupport::FileSizeLimit limit(c.fileSizeLimit ? c.fileSizeLimit : RLIM_INFINITY);
            pressPhoto();
            finishSaving();
        }
        EXPECT_EQ(traced("system", AlumnAdapter::kNotSavedText).size(), 1u);
        EXPECT_TRUE(traced("system", SystemFunctionBackend::kPhotosText).empty());
        EXPECT_TRUE(traced("file").empty());
        ASSERT_NE(NoticePanel::onRunningScene(), nullptr);
        EXPECT_EQ(NoticePanel::onRunningScene()->getPictureSprite(), nullptr) << "no photo to show";
        EXPECT_EQ(traced("system", "refreshDCIM").size(), c.refreshed ? 1u : 0u);
        EXPECT_EQ(log.count("new picture for the photo library"), 0) << log.text();
        EXPECT_EQ(namesIn(pictures.path()), c.albumIsAFile ? std::vector<std::string>{"Pawvella"}
                                            : c.fileSizeLimit ? std::vector<std::string>{"Pawvella"}
                                                              : std::vector<std::string>{});
        if (!c.albumIsAFile) {
            EXPECT_TRUE(namesIn(album()).empty());
        }
        EXPECT_EQ(namesIn("/"), rootBefore) << "nothing is made at the top of the file system";
        EXPECT_EQ(show1->getCaptureTarget(), nullptr);

        stepSeconds(1.0);
        const int index = show1->getBackgroundIndex();
        pressBackground();
        EXPECT_EQ(show1->getBackgroundIndex(), (index + 1) % 4) << "the scene keeps working";
        stepSeconds(1.0);
        fs::remove_all(album());
    }
}

TEST_F(Show1Test, AReadOnlyPicturesFolderIsReportedAsWhatItIs) {
    reachShow();
    const std::string root = pictures.file("Pictures");
    fs::create_directory(root);
    fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
    PlatformSystemFunctions::getInstance().setPicturesRoot(root);
    {
        testsupport::PermissionBits bind;
        pressPhoto();
        finishSaving();
    }
    fs::permissions(root, fs::perms::owner_all);
    EXPECT_EQ(traced("system", AlumnAdapter::kNotSavedText).size(), 1u);
    EXPECT_TRUE(namesIn(root).empty());
    EXPECT_EQ(log.count("cannot make the album folder " + root + "/Pawvella: Permission denied"), 1) << log.text();
    EXPECT_EQ(log.count("No such file"), 0) << log.text();
}

TEST_F(Show1Test, EveryPhotoLetsGoOfItsCaptureSoManyPhotosTakeNoMoreMemory) {
    reachShow();
    stepSeconds(2.0);  // the tail has wagged once and its pictures are loaded
    // So has the notice's art and its text's glyphs, which the caches keep for the next photo.
    takePhoto();
    stepSeconds(NoticePanel::kShowSeconds);
    const long textures = engine::Texture2D::getLiveGlTextureCount();
    const long frameBuffers = engine::FrameBuffer::getLiveGlFrameBufferCount();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(::testing::Message() << "photo " << i + 1);
        takePhoto();
        stepSeconds(NoticePanel::kShowSeconds);  // the notice's small copy of the photo goes with it
        // A capture is a screen-sized framebuffer and texture, and its picture as big again in memory.
        EXPECT_EQ(show1->getCaptureTarget(), nullptr);
        EXPECT_EQ(show1->getCapturedImage(), nullptr);
        EXPECT_EQ(engine::Texture2D::getLiveGlTextureCount(), textures);
        EXPECT_EQ(engine::FrameBuffer::getLiveGlFrameBufferCount(), frameBuffers);
    }
    EXPECT_EQ(namesIn(album()).size(), 6u);
}

TEST_F(Show1Test, ClosingTheGameWhileAPhotoIsSavedLosesNoPhoto) {
    reachShow();
    pressPhoto();
    stepSeconds(0.2);  // the save has started
    engine::Stage::getInstance().end();
    step();
    EXPECT_EQ(namesIn(album()).size(), 1u);
    EXPECT_EQ(traced("system", SystemFunctionBackend::kPhotosText).size(), 1u);
}

// The shutter sounds at the press and the picture is saved 0.1 s later. Leaving in between, by the back
// key (which the buttons' lock does not hold) or by closing the game, still puts the photo in the album
// and tells the player so.
TEST_F(Show1Test, LeavingRightAfterThePhotoButtonStillSavesThePhoto) {
    struct Case {
        const char* what;
        int framesAfterPress;  // from the press's release to the leaving
        bool byClosing;
    };
    const Case cases[] = {
        {"back key at once", 0, false},          {"back key 0.05 s later", 3, false},
        {"back key 0.083 s later", 5, false},    {"back key just before the save", 4, false},
        {"the game closed at once", 0, true},    {"the game closed 0.083 s later", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reachShow();
        pressPhoto();
        ASSERT_EQ(traced("effect", "button_camera.mp3").size(), 1u);
        step(c.framesAfterPress);
        if (c.byClosing) {
            engine::Stage::getInstance().end();
            step();
        } else {
            pressBack();
            finishSaving();
            EXPECT_EQ(runningSceneName(), "Dress");
        }
        EXPECT_EQ(namesIn(album()).size(), 1u) << "the shutter sounded: the photo is in the album";
        EXPECT_EQ(traced("system", SystemFunctionBackend::kPhotosText).size(), 1u);
        if (c.byClosing) {
            const std::vector<std::string>& lines = engine::Trace::getInstance().lines();
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines.back().find("\"ev\":\"end\""), std::string::npos) << "the photo came before the end";
        } else {
            EXPECT_NE(NoticePanel::onRunningScene(), nullptr) << "told on the screen it leads to";
        }
        TearDown();
        fs::remove_all(album());
        SetUp();
    }
}

TEST_F(Show1Test, TheDressScenesNextBringsItsDogHereWearingWhatItWore) {
    ASSERT_TRUE(launch(kSmallWidth, kSmallHeight));
    ControlManager::getInstance()->goDress();
    step();
    Dress* dress = screen<Dress>();
    ASSERT_NE(dress, nullptr);
    dog = dress->getModelSprite();
    engine::Sprite* shirt = engine::Sprite::create(kShirt.picture);
    shirt->setPosition(kShirt.anchor);
    dog->addChild(shirt, kShirt.level, kShirt.level);
    const Vec2 position = dog->getPosition();
    engine::Node* next = dress->getChildByTag(ParentScene::kTagRightBar)->getChildByTag(ParentScene::kTagNext);
    tap(next->getParent()->convertToWorldSpace(next->getPosition()));
    ASSERT_EQ(runningSceneName(), "Show1");
    EXPECT_EQ(dog->getParent(), screen<Show1>());
    EXPECT_EQ(dog->getPosition(), position);
    EXPECT_LE(difference(onFrame(frameImage(), onItem(shirt, 100, 130)), itemPixel(kShirt, 100, 130)), 12);
}

// Back is "a little more dressing", not "start again": the dress scene has the same dog in the outfit it
// wears here, where it stood, without asking.
TEST_F(Show1Test, BackByButtonOrKeyLeadsToTheDressSceneWithTheOutfitOn) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "back button");
        reachShow();
        engine::Sprite* shirt = static_cast<engine::Sprite*>(dog->getChildByTag(kShirt.level));
        const Vec2 shirtPoint = onItem(shirt, 100, 130);
        byKey ? pressBack() : tap(backButton());
        ASSERT_EQ(runningSceneName(), "Dress");
        Dress* dress = screen<Dress>();
        ASSERT_NE(dress, nullptr);
        EXPECT_EQ(dress->openQuestion(), nullptr) << "nothing is lost, so nothing is asked";
        EXPECT_EQ(dress->getModelSprite(), dog);
        EXPECT_EQ(dog->getParent(), dress);
        EXPECT_EQ(dog->getPosition(), dogPosition);
        for (const Item& item : {kShirt, kBone}) EXPECT_NE(dog->getChildByTag(item.level), nullptr) << item.picture;
        EXPECT_LE(difference(onFrame(frameImage(), shirtPoint), itemPixel(kShirt, 100, 130)), 12) << "the shirt is seen";
        // The dog lives on there: it blinks within the dress scene's 2 s.
        engine::Sprite* eyes = static_cast<engine::Sprite*>(dog->getChildByTag(DogIdleLife::kTagCloseEyes));
        ASSERT_NE(eyes, nullptr);
        EXPECT_FALSE(eyes->isVisible());
        stepSeconds(2.05);
        EXPECT_TRUE(eyes->isVisible());
        TearDown();
        SetUp();
    }
}

// The photo's notice and the home question at once, whichever comes first: the child sees the question's
// OK as it looks with no photo taken, and a tap on it is the question's.
TEST_F(Show1Test, ThePhotosNoticeNeverCoversTheQuestion) {
    enum class Photo { kNone, kNoticeFirst, kQuestionFirst };
    Color4B okAlone{};
    for (Photo photo : {Photo::kNone, Photo::kNoticeFirst, Photo::kQuestionFirst}) {
        SCOPED_TRACE(photo == Photo::kNone          ? "no photo"
                     : photo == Photo::kNoticeFirst ? "home asked with the notice showing"
                                                    : "the notice arrives over the question");
        reachShow();
        stepSeconds(1.0);
        if (photo != Photo::kNone) pressPhoto();
        if (photo == Photo::kNoticeFirst) {
            finishSaving();
            ASSERT_NE(NoticePanel::onRunningScene(), nullptr);
            stepSeconds(1.0);
        }
        tap(bottomButton(140));
        DialogLayer* dialog = nullptr;
        for (engine::Node* child : show1->getChildren()) {
            if (auto* found = dynamic_cast<DialogLayer*>(child)) dialog = found;
        }
        ASSERT_NE(dialog, nullptr);
        if (photo == Photo::kQuestionFirst) finishSaving();
        stepSeconds(0.5);
        engine::Node* ok = dialog->getButtonMenu()->getChildByTag(DialogLayer::kTagOk);
        const Vec2 okPoint = ok->getParent()->convertToWorldSpace(ok->getPosition());
        NoticePanel* notice = NoticePanel::onRunningScene();
        if (photo == Photo::kQuestionFirst) {
            ASSERT_NE(notice, nullptr) << "a photo taken is told, even with a question open";
            // above the question's panel, 400 units tall about the middle of the design area
            EXPECT_GE(notice->getBoundingBox().getMinY(), shape.scene({320, 480}).y + 200);
        } else {
            EXPECT_EQ(notice, nullptr) << "the question opening takes the notice off";
        }
        const Color4B atOk = onFrame(frameImage(), okPoint);
        if (photo == Photo::kNone) okAlone = atOk;
        EXPECT_LE(difference(atOk, okAlone), 4) << "the question's OK is not what the frame shows there";
        tap(okPoint);
        step();
        EXPECT_EQ(runningSceneName(), "Home");
    }
}

TEST_F(Show1Test, HomeAsksAndGoesHomeWhenConfirmed) {
    reachShow();
    tap(bottomButton(140));
    DialogLayer* dialog = nullptr;
    for (engine::Node* child : show1->getChildren()) {
        if (auto* found = dynamic_cast<DialogLayer*>(child)) dialog = found;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDialogType(), DialogLayer::kGoHome);
    engine::Node* ok = dialog->getButtonMenu()->getChildByTag(DialogLayer::kTagOk);
    tap(ok->getParent()->convertToWorldSpace(ok->getPosition()));
    step();
    EXPECT_EQ(runningSceneName(), "Home");
    EXPECT_NE(UserManager::getInstance()->getModel(), nullptr) << "home keeps the dressed dog";
}

}  // namespace
