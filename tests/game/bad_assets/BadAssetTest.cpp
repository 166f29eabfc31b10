// Each packaged asset missing, then broken, one at a time, on a copy of the asset tree: the screen that
// loads it is opened (and, where the asset waits for a touch or a timer, that is done too). The log must
// name the file, nothing may crash, and the screen must still be running afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ControlManager.h"
#include "Db/Salon.h"
#include "PhotoAlbum.h"
#include "SoundSetting.h"
#include "UserManager.h"
#include "app/PlatformSystemFunctions.h"
#include "engine/audio/Sound.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/GlyphTextures.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/TableCell.h"
#include "engine/ui/TableView.h"
#include "platform/native/AudioDevice.h"
#include "scenes/Dress.h"
#include "scenes/Home.h"
#include "scenes/Select.h"
#include "scenes/Show1.h"
#include "scenes/Spa.h"
#include "tests/assets/AssetManifest.h"
#include "tests/game/support/GameTest.h"
#include "tests/support/TempDir.h"
#include "ui/IconLayer.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

const fs::path kPackagedAssets = PAWVELLA_ASSET_DIR;
const fs::path kManifest = fs::path(PAWVELLA_SOURCE_DIR) / "tools/asset_manifest.txt";

using ManifestRow = assetmanifest::Row;  // name "-": packaged but never asked for by name

// Cut short: a copy that lost its last bytes. A sound would still play all but its end, so it is the one
// kind where this adds to the corrupt case.
enum class Fault { Missing, Corrupt, CutShort };

const char* toString(Fault fault) {
    return fault == Fault::Missing ? "missing" : fault == Fault::Corrupt ? "corrupt" : "cut short";
}

// The asset tree the cases run on: a link to each packaged file, so that one file can be taken away or
// replaced and put back without copying the rest.
class LinkedAssetTree {
public:
    explicit LinkedAssetTree(const std::vector<ManifestRow>& rows) {
        for (const ManifestRow& row : rows) link(row.file);
    }
    std::string root() const { return directory.path(); }

    void breakFile(const std::string& file, Fault fault) {
        const fs::path at = fs::path(directory.path()) / file;
        fs::remove(at);
        if (fault == Fault::Missing) return;
        std::ifstream packaged(kPackagedAssets / file, std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(packaged)), {});
        if (fault == Fault::CutShort) {
            const size_t lost = std::min<size_t>(10, whole.size());
            std::ofstream(at, std::ios::binary) << whole.substr(0, whole.size() - lost);
            return;
        }
        // The file's first bytes (its signature, so it is still taken for what it claims to be), then
        // bytes that no decoder can make sense of.
        std::string bytes = whole.substr(0, 8);
        for (int i = 0; i < 248; ++i) bytes.push_back(static_cast<char>((i * 151 + 77) & 0xFF));
        std::ofstream(at, std::ios::binary) << bytes;
    }
    void restore(const std::string& file) {
        fs::remove(fs::path(directory.path()) / file);
        link(file);
    }

private:
    void link(const std::string& file) {
        const fs::path at = fs::path(directory.path()) / file;
        fs::create_directories(at.parent_path());
        fs::create_symlink(kPackagedAssets / file, at);
    }
    testsupport::TempDir directory;
};

class BadAssetTest : public gametest::GameTest {
protected:
    // Where an asset is loaded: the screen opened for the dog, what the child then does there (if
    // anything), and the screen that runs afterwards.
    struct Route {
        std::string screen;
        int dog = 1;
        std::function<void(BadAssetTest&, const std::string& asset)> act;
        std::string after;  // empty: still `screen`
        // Assets loaded by an action, not by building the screen, can share one screen: consecutive
        // cases of one session act on the screen the previous case left, which proves it carries on.
        std::string session;
    };

    static void SetUpTestSuite() {
        manifest = new std::vector<ManifestRow>(assetmanifest::read(kManifest));
        tree = new LinkedAssetTree(*manifest);
        audio = new platform::AudioDevice();
        if (!audio->open(true)) {
            delete audio;
            audio = nullptr;
        }
    }
    static void TearDownTestSuite() {
        engine::Sound::getInstance().close();
        delete audio;
        delete tree;
        delete manifest;
        audio = nullptr;
        tree = nullptr;
        manifest = nullptr;
    }

    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(audio) << "no audio device, not even the dummy one";
        engine::Files::getInstance().setAssetRoot(tree->root());
        PlatformSystemFunctions::getInstance().setPicturesRoot(pictures.path());
        previousSink = engine::Log::setSink([this](engine::LogLevel level, const std::string& tag,
                                                   const std::string& message) {
            if (level == engine::LogLevel::Warning || level == engine::LogLevel::Error) {
                complaints.push_back(tag + ": " + message);
            }
        });
    }
    void TearDown() override {
        engine::Log::setSink(previousSink);
        startAfresh(1, {});
        decoded.clear();
        engine::FontCache::getInstance().removeUnusedFonts();
        engine::TextureCache::getInstance().removeUnusedTextures();
        engine::Stage::getInstance().reset();
        engine::Sound::getInstance().close();
        engine::Files::getInstance().setAssetRoot(PAWVELLA_ASSET_DIR);
        PlatformSystemFunctions::getInstance().setPicturesRoot("");
        GameTest::TearDown();
    }

    // The pictures earlier cases decoded are kept, so that a case decodes little more than its own file:
    // the cases would otherwise spend most of their time decoding the same pictures again and again.
    // What the stage no longer uses is let go, so that the next load of the case's file reads it again.
    void forgetAllBut(const ManifestRow& row) {
        const std::string& asset = row.name;
        engine::AutoreleasePool::getInstance().drain();
        // Effects still sounding would pile up over the cases; the decoded ones go with them.
        engine::Sound::getInstance().setBackend(audio);
        // A font that was drawn stays with its glyph texture; let both go, so the case's font is read again.
        if (row.kind == "ttf") {
            engine::GlyphTextures::getInstance().removeAll();
            engine::FontCache::getInstance().removeUnusedFonts();
        }
        engine::TextureCache& cache = engine::TextureCache::getInstance();
        for (const ManifestRow& row : *manifest) {
            if (engine::Texture2D* texture = cache.getTextureForKey(row.name)) decoded[row.name] = texture;
        }
        decoded.erase(asset);
        engine::SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
        cache.removeUnusedTextures();
        // Something off stage may still hold the case's picture (the brush shader keeps its last
        // texture); then only an empty cache makes the screen load it again.
        if (cache.getTextureForKey(asset)) {
            decoded.clear();
            cache.removeAllTextures();
        }
    }

    // No scene of the previous case is left, and the sound is on.
    void startAfresh(int dog, const ManifestRow& row) {
        engine::Stage::getInstance().reset();
        forgetAllBut(row);
        UserManager::getInstance()->setSalon(nullptr);
        UserManager::getInstance()->setModel(nullptr);
        UserManager::getInstance()->setModelid(dog);
        if (!SoundSetting::isSoundOn()) SoundSetting::storeSoundOn(true);
        // A small frame of the design's shape: the layout is the same, and drawing it costs little.
        adaptTo(160, 240);
        complaints.clear();
    }

    void open(const std::string& screen) {
        ControlManager& navigator = *ControlManager::getInstance();
        if (screen == "Home") navigator.goHome();
        if (screen == "Select") navigator.goSelect();
        if (screen == "Spa") navigator.goSpa();
        if (screen == "Album") navigator.goAlbum();
        if (screen == "Dress" || screen == "Show1") navigator.goDress();
        step();
        settleTouches();  // the last case's touches came just before
        // The show takes the dog the dress-up screen hands over.
        if (screen == "Show1") {
            tapMenuItem(ParentScene::kTagNext);
            settleTouches();
        }
    }

    bool complainedAbout(const std::string& asset) const {
        for (const std::string& line : complaints) {
            if (line.find(asset) != std::string::npos) return true;
        }
        return false;
    }
    std::string complaintText() const {
        std::string text;
        for (const std::string& line : complaints) text += "  " + line + "\n";
        return text.empty() ? "  (none)\n" : text;
    }

    // Frames run after the last touch, to see the screen go on.
    static constexpr int kFramesAfter = 3;

    void runCase(const ManifestRow& row, const Route& route, Fault fault) {
        SCOPED_TRACE(::testing::Message() << row.name << " " << toString(fault));
        const bool sameSession = !route.session.empty() && route.session == lastSession &&
                                 runningSceneName() == route.screen &&
                                 UserManager::getInstance()->getModelid() == route.dog;
        if (sameSession) {
            forgetAllBut(row);
            complaints.clear();
        } else {
            startAfresh(route.dog, row);
        }
        tree->breakFile(row.file, fault);
        if (!sameSession) open(route.screen);
        lastSession = route.session;
        if (route.act) route.act(*this, row.name);
        step(kFramesAfter);
        tree->restore(row.file);

        const std::string expected = route.after.empty() ? route.screen : route.after;
        EXPECT_TRUE(complainedAbout(row.name)) << "no warning or error names " << row.name << "; the log had:\n"
                                               << complaintText();
        EXPECT_EQ(runningSceneName(), expected);
        engine::Scene* running = engine::Stage::getInstance().getRunningScene();
        EXPECT_TRUE(running && !running->getChildren().empty()) << "the screen is gone";
    }

    // Every case of the assets whose route opens `screen`.
    void runScreen(const std::string& screen) {
        const std::map<std::string, Route> table = routes();
        int cases = 0;
        for (const ManifestRow& row : *manifest) {
            auto found = table.find(row.name);
            if (found == table.end() || found->second.screen != screen) continue;
            // The cases run on a small frame, which never looks in hd/; its pictures load the same way.
            if (row.file.rfind("hd/", 0) == 0) continue;
            for (Fault fault : {Fault::Missing, Fault::Corrupt, Fault::CutShort}) {
                if (fault == Fault::CutShort && row.kind != "mp3") continue;
                runCase(row, found->second, fault);
                ++cases;
            }
        }
        EXPECT_GT(cases, 0);
    }

    // --- what the child does ---

    static Vec2 centreOf(engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(Vec2(box.getMidX(), box.getMidY()));
    }
    // The item of `tag` in a menu that is a direct child of the screen.
    engine::Node* menuItem(int tag) const {
        for (engine::Node* child : screen<ParentScene>()->getChildren()) {
            if (!dynamic_cast<engine::Menu*>(child)) continue;
            if (engine::Node* item = child->getChildByTag(tag)) return item;
        }
        return nullptr;
    }
    void tapMenuItem(int tag) {
        engine::Node* item = menuItem(tag);
        ASSERT_NE(item, nullptr) << "no button of tag " << tag;
        tap(centreOf(item));
    }

    void turnTo(engine::PagedView* shelf, int page) {
        shelf->scrollToPage(page);
        for (int frame = 0; frame < 120 && shelf->isScrolling(); ++frame) step();
    }

    engine::Node* toolIcon(int n) const {
        engine::Layout* page = screen<Spa>()->getToolShelf()->getPage(n - 1);
        return page ? page->getChildByTag(Spa::kTagFirstTool + n - 1) : nullptr;
    }
    // Turns the shelf to the tool's page (as a finished step does) and takes the tool.
    void holdTool(int n) {
        turnTo(screen<Spa>()->getToolShelf(), n - 1);
        engine::Node* icon = toolIcon(n);
        ASSERT_NE(icon, nullptr);
        const Vec2 at = centreOf(icon);
        touchDown(at);
        touchMove(at + Vec2(0, 40));
        touchUp(at + Vec2(0, 40));
    }

    // Takes tool n from the shelf and draws it down the dog through a column of its check points, then
    // lets go: a whole step, as a child does it.
    void useTool(int n) {
        Spa* spa = screen<Spa>();
        turnTo(spa->getToolShelf(), n - 1);
        engine::Node* icon = toolIcon(n);
        ASSERT_NE(icon, nullptr);
        touchDown(centreOf(icon));
        engine::Sprite* dog = spa->getModelSprite();
        Vec2 at;
        for (int k = 1; k <= Spa::kCheckPointCount / 2; ++k) {
            engine::Node* point = dog->getChildByTag(Spa::kTagFirstCheckPoint + k - 1);
            ASSERT_NE(point, nullptr);
            at = dog->convertToWorldSpace(point->getPosition());
            touchMove(at);
        }
        touchUp(at);
    }

    IconLayer* picker() const {
        for (engine::Node* child : screen<Dress>()->getChildren()) {
            if (auto* found = dynamic_cast<IconLayer*>(child)) return found;
        }
        return nullptr;
    }
    void openCategory(int category) {
        Dress* dress = screen<Dress>();
        const int page = category <= 3 ? 0 : 1;
        turnTo(dress->getShelf(), page);
        engine::Node* button = dress->getShelf()->getPage(page)->getChildByTag(Dress::kFirstCategoryTag + category);
        ASSERT_NE(button, nullptr) << "category " << category;
        tap(centreOf(button));
    }
    // With the close button, as a child does; the picker is taken away where that button cannot be hit.
    void closePicker() {
        IconLayer* open = picker();
        if (!open) return;
        engine::Node* close = nullptr;
        for (engine::Node* child : open->getChildren()) {
            for (engine::Node* inside : child->getChildren()) {
                if (dynamic_cast<engine::Menu*>(inside)) close = inside->getChildByTag(IconLayer::kTagClose);
            }
        }
        if (close && close->getContentSize().width > 0) tap(centreOf(close));
        if (IconLayer* still = picker()) still->removeFromParent();
    }
    void pickItem(int category, int item) {
        openCategory(category);
        IconLayer* open = picker();
        ASSERT_NE(open, nullptr) << "category " << category << " did not open";
        engine::TableCell* row = open->getTable()->cellAtIndex(static_cast<size_t>((item - 1) / 4));
        ASSERT_NE(row, nullptr);
        for (engine::Node* slot : row->getChildren()) {
            if (engine::Node* icon = slot->getChildByTag(IconLayer::kFirstIconTag + (item - 1) % 4 + 1)) {
                tap(centreOf(icon));
                return;
            }
        }
        ADD_FAILURE() << "no icon for item " << item;
    }

    // --- the table: where each asset is loaded ---

    static std::map<std::string, Route> routes() {
        using Act = std::function<void(BadAssetTest&, const std::string&)>;
        std::map<std::string, Route> table;
        auto add = [&](const std::string& asset, const std::string& screen, int dog, Act act = {},
                       const std::string& after = {}, const std::string& session = {}) {
            table.emplace(asset, Route{screen, dog, std::move(act), after, session});
        };
        auto tapping = [](int tag) -> Act {
            return [tag](BadAssetTest& test, const std::string&) { test.tapMenuItem(tag); };
        };
        const Act backKey = [](BadAssetTest& test, const std::string&) { test.pressBack(); };

        for (const char* asset : {"bg/home_bg.jpg", "home/home_dog.png", "home/play.png", "home/moregames.png", "home/album.png",
                                  "home/home_sound_on.png", "home/home_sound_off.png", "play_bgm.mp3"}) {
            add(asset, "Home", 1);
        }
        for (const char* asset : {"dialog_bg.png", "dialog_btn_ok.png", "dialog_btn_cancel.png", "Marker Felt.ttf"}) {
            add(asset, "Home", 1, backKey);
        }
        add("sound/button_play.mp3", "Home", 1, tapping(Home::kTagPlay), "Select");
        add("button_game.mp3", "Home", 1, tapping(ParentScene::kTagMoreGames));
        // The grown-ups' check the more-games button opens.
        add("dialog_btn_answer.png", "Home", 1, tapping(ParentScene::kTagMoreGames));
        add("button_common2.mp3", "Home", 1, tapping(ParentScene::kTagMusic));

        for (const char* asset : {"bg/select_bg.jpg", "select/dog_1.png", "select/dog_2.png", "common/btn_back.png",
                                  "common/btn_more.png"}) {
            add(asset, "Select", 1);
        }
        add("animal_dog4_tavo.mp3", "Select", 1, tapping(Select::kTagFirstDog), "Spa");
        add("button_back.mp3", "Select", 1, tapping(ParentScene::kTagBack), "Home");

        for (const char* asset : {"bg/spa_bg.jpg", "spa/bubbles.png", "spa/table.png", "spa/block.png",
                                  "common/list_bg.png", "common/btn_list.png", "common/list_music.png",
                                  "common/list_music_off.png", "common/list_home.png", "common/list_reset.png",
                                  "common/btn_next.png", "common/dot_1.png", "common/dot_2.png", "spa_bgm.mp3"}) {
            add(asset, "Spa", 1);
        }
        // The wag's own timer fires every 1.8 s; a wag is started at once instead, and cut short, so that
        // the next case finds the frames unused and loads them again.
        const Act wag = [](BadAssetTest& test, const std::string&) {
            Spa* spa = test.screen<Spa>();
            spa->getTailSprite()->stopAllActions();
            engine::TextureCache::getInstance().removeUnusedTextures();
            spa->playTail(0);
            test.step();
            spa->getTailSprite()->stopAllActions();
        };
        for (int dog = 1; dog <= 2; ++dog) {
            const std::string n = std::to_string(dog);
            for (const std::string& asset : {"common/model_" + n + ".png", "common/close_eyes_" + n + ".png",
                                             "common/tail_" + n + "_1.png", "spa/dirty_" + n + ".png",
                                             "spa/water_" + n + ".png", "spa/showergel_" + n + ".png",
                                             "spa/tail_dirty_" + n + ".png", "spa/tail_water_" + n + ".png",
                                             "spa/tail_showergel_" + n + ".png", "spa/tail_bubbles_" + n + ".png"}) {
                add(asset, "Spa", dog);
            }
            for (int frame = 2; frame <= DogIdleLife::kTailFrames; ++frame) {
                add("common/tail_" + n + "_" + std::to_string(frame) + ".png", "Spa", dog, wag, {}, "wag");
            }
        }
        for (int tool = 1; tool <= Spa::kToolCount; ++tool) {
            const std::string n = std::to_string(tool);
            add("spa/icon_" + n + ".png", "Spa", 1);
            add("spa/icon_" + n + "_2.png", "Spa", 1,
                [tool](BadAssetTest& test, const std::string&) { test.holdTool(tool); }, {}, "tools");
        }
        const Act foldAndUnfold = [](BadAssetTest& test, const std::string&) {
            test.tapMenuItem(ParentScene::kTagList);
            test.stepSeconds(1.1);  // past the buttons' lock
            test.tapMenuItem(ParentScene::kTagList);
        };
        // What each tool loads when it is taken up and drawn a little: its sounds, its spray.
        const std::map<std::string, int> takenUp = {
            {"showerhead_pick.mp3", 1}, {"showerhead_use2.mp3", 1}, {"shower1.plist", 1}, {"particle/drop.png", 1},
            {"pen/solid_brush_64.png", 1}, {"shampoo_pick.mp3", 2}, {"shampoo_use.mp3", 2},
            {"bathflower_pick.mp3", 3}, {"bathflower_use.mp3", 3}, {"towel_pick.mp3", 5}, {"towel_use.mp3", 5},
            {"hairdry_pick.mp3", 6}, {"hairdry_use_loop.mp3", 6}, {"hairdry_use_end.mp3", 6}, {"dryer.plist", 6},
            {"particle/air.png", 6}, {"colorspray_pick.mp3", 7},
        };
        for (const auto& [asset, tool] : takenUp) {
            add(asset, "Spa", 1, [tool = tool](BadAssetTest& test, const std::string&) { test.holdTool(tool); }, {},
                "tools");
        }
        // The spray puffs only over the dog.
        for (const char* asset : {"perfume.plist", "particle/puff.png", "colorspray_use.mp3"}) {
            add(asset, "Spa", 1, [](BadAssetTest& test, const std::string&) { test.useTool(Spa::kColourSpray); });
        }
        for (int dog = 1; dog <= 2; ++dog) {
            add("spa/model_wet_" + std::to_string(dog) + ".png", "Spa", dog,
                [](BadAssetTest& test, const std::string&) { test.useTool(Spa::kShowerHead); });
        }
        // The stars come out when the last step is done.
        for (const char* asset : {"stars_flashing.plist", "particle/star.png"}) {
            add(asset, "Spa", 1, [](BadAssetTest& test, const std::string&) {
                for (int tool = 1; tool <= Spa::kToolCount; ++tool) test.useTool(tool);
            });
        }
        add("button_setting_out.mp3", "Spa", 1, foldAndUnfold);
        add("button_setting_in.mp3", "Spa", 1, foldAndUnfold);
        add("select_filtericon8.mp3", "Spa", 1, tapping(ParentScene::kTagHome));
        add("button_next.mp3", "Spa", 1, tapping(ParentScene::kTagNext), "Dress");

        add("bg/dress_bg.jpg", "Dress", 1);
        for (int category = 1; category <= Dress::kCategoryCount; ++category) {
            add("dress/icon_" + std::to_string(category) + ".png", "Dress", 1);
        }
        auto browse = [](int category) -> Act {
            return [category](BadAssetTest& test, const std::string&) {
                test.openCategory(category);
                test.closePicker();
            };
        };
        for (const char* asset : {"dress/popup_bg.png", "dress/cell_bg.png", "dress/close.png"}) {
            add(asset, "Dress", 1, browse(1), {}, "items");
        }
        // Dog 1 wears its own set of the first category (pictures 17 to 32); dog 2 the shared one. No item
        // is put on in this session, so every picture is still unused when its case comes.
        for (int category = 1; category <= Dress::kCategoryCount; ++category) {
            const int pictures = category == 1 ? 32 : 16;
            for (int picture = 1; picture <= pictures; ++picture) {
                const int dog = category == 1 && picture <= 16 ? 2 : 1;
                const int item = picture > 16 ? picture - 16 : picture;
                const std::string stem = "dress/" + std::to_string(category) + "/";
                const std::string number = std::to_string(picture) + ".png";
                add(stem + "icon/" + number, "Dress", dog, browse(category), {}, "items");
                add(stem + number, "Dress", dog,
                    [category, item](BadAssetTest& test, const std::string&) { test.pickItem(category, item); }, {},
                    "items");
            }
        }
        const Act pickOne = [](BadAssetTest& test, const std::string&) { test.pickItem(2, 1); };
        for (const char* asset : {"starBlink.plist", "particle/sparkle.png", "starts_flash.mp3"}) {
            add(asset, "Dress", 1, pickOne, {}, "picks");
        }
        // Which of these a pick plays is drawn at random: pick until the one asked for comes up (one pick in
        // four plays it; sixty-four picks all miss it less than once in a hundred million).
        const Act pickUntilHeard = [](BadAssetTest& test, const std::string& asset) {
            for (int pick = 0; pick < 64 && !test.complainedAbout(asset); ++pick) test.pickItem(2, pick % 16 + 1);
        };
        for (int sound = 2; sound <= 5; ++sound) {
            add("select_filtericon" + std::to_string(sound) + ".mp3", "Dress", 1, pickUntilHeard, {}, "picks");
        }
        add("select_filtericon1.mp3", "Dress", 1, tapping(ParentScene::kTagReset));

        for (const char* asset : {"show/bg_1.jpg", "show/btn_home.png", "show/btn_bg.png", "show/btn_photo.png",
                                  "show_bgm.mp3"}) {
            add(asset, "Show1", 1);
        }
        for (int background = 2; background <= Show1::kBackgroundCount; ++background) {
            add("show/bg_" + std::to_string(background) + ".jpg", "Show1", 1,
                [background](BadAssetTest& test, const std::string&) {
                    for (int press = 1; press < background; ++press) {
                        if (press > 1) test.stepSeconds(1.1);  // past the buttons' lock
                        test.tapMenuItem(Show1::kTagBackgroundButton);
                    }
                });
        }
        add("button_camera.mp3", "Show1", 1, [](BadAssetTest& test, const std::string&) {
            test.tapMenuItem(Show1::kTagPhotoButton);
            test.stepSeconds(Show1::kSaveDelaySeconds + 0.1);
        });

        for (const char* asset : {"album/previous.png", "album/next.png", "album/delete.png", "album/empty.png"}) {
            add(asset, "Album", 1);
        }
        // The print's frame is loaded for a photo in the grid.
        add("album/frame.png", "Album", 1, [](BadAssetTest& test, const std::string&) {
            const std::string folder = test.pictures.file("Pawvella");
            std::filesystem::create_directories(folder);
            engine::RefPtr<engine::Image> photo = engine::Image::create(32, 48);
            std::vector<uint8_t> jpeg;
            ASSERT_TRUE(photo->encode(engine::Image::FileFormat::Jpeg, jpeg, "photo"));
            jpeg = PhotoAlbum::marked(std::move(jpeg));
            ASSERT_TRUE(engine::writeFileAtomically(folder + "/1000000000000.jpg", jpeg.data(), jpeg.size()));
            ControlManager::getInstance()->goAlbum();
            test.step();
            // The next cases open an empty album again.
            std::filesystem::remove_all(folder);
        });
        return table;
    }

    static std::vector<ManifestRow>* manifest;
    static LinkedAssetTree* tree;
    static platform::AudioDevice* audio;

    std::vector<std::string> complaints;  // warnings and errors, "tag: message"
    std::string lastSession;
    testsupport::TempDir pictures;
    std::map<std::string, engine::RefPtr<engine::Texture2D>> decoded;
    engine::Log::Sink previousSink;
};

std::vector<ManifestRow>* BadAssetTest::manifest = nullptr;
LinkedAssetTree* BadAssetTest::tree = nullptr;
platform::AudioDevice* BadAssetTest::audio = nullptr;

// Packaged assets that nothing loads yet: no screen has a button that plays the plain click.
const std::set<std::string> kNotLoadedYet = {
    "button_common.mp3",
};
// The catalogue is checked at launch, before any screen, by its own tests.
const std::set<std::string> kCheckedElsewhere = {"dress.db"};

TEST_F(BadAssetTest, EveryPackagedAssetIsOnARoute) {
    const std::map<std::string, Route> table = routes();
    std::set<std::string> packaged;
    for (const ManifestRow& row : *manifest) {
        if (row.name == "-") continue;
        packaged.insert(row.name);
        const bool routed = table.count(row.name) > 0;
        const bool excused = kNotLoadedYet.count(row.name) > 0 || kCheckedElsewhere.count(row.name) > 0;
        EXPECT_TRUE(routed != excused) << row.name << (routed ? " is routed and excused" : " has no route");
    }
    for (const auto& [asset, route] : table) EXPECT_TRUE(packaged.count(asset)) << asset << " is not packaged";
}

TEST_F(BadAssetTest, Home) { runScreen("Home"); }
TEST_F(BadAssetTest, Select) { runScreen("Select"); }
TEST_F(BadAssetTest, Spa) { runScreen("Spa"); }
TEST_F(BadAssetTest, Dress) { runScreen("Dress"); }
TEST_F(BadAssetTest, Show1) { runScreen("Show1"); }
TEST_F(BadAssetTest, Album) { runScreen("Album"); }

}  // namespace
