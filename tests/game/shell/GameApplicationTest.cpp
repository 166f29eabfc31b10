/*
 * Launches the game, or calls the application's own callbacks, and checks what that leaves behind:
 * the running scene, the stored settings, files in the data directory, and trace and log lines.
 * The cases cover first and second launches, frame sizes, a missing or broken catalogue, an
 * unwritable folder, background and foreground, and scene navigation. Stage, Settings, Files and
 * Trace are singletons, so a case that plays a second launch resets or reloads them itself in
 * between. Trace lines are picked by event and a piece of their JSON text, so the counts depend on
 * that format.
 */
#include "GameApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "ControlManager.h"
#include "SoundSetting.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "engine/audio/Sound.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/scene/View.h"
#include "scenes/Home.h"
#include "scenes/Select.h"
#include "tests/game/support/GameTest.h"

namespace {

// Adds only a file check; launch(), traced(), step(), the log and the data directory come from
// GameTest.
class GameApplicationTest : public gametest::GameTest {
protected:
    // True for a folder as well as a file, and false whenever stat fails, whatever the reason.
    static bool exists(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
};

TEST_F(GameApplicationTest, FirstLaunchWritesTheDefaultsAndShowsHomeWithMusic) {
    ASSERT_TRUE(launch());
    EXPECT_EQ(traced("setting", "\"key\":\"kIs_Loaded\",\"value\":true").size(), 1u);
    EXPECT_EQ(traced("setting", "\"key\":\"kIs_Sound\",\"value\":true").size(), 1u);
    // Both defaults go out in one flush; flushing after each setting would count 2.
    EXPECT_EQ(traced("flush").size(), 1u);
    EXPECT_EQ(traced("volume", "\"target\":\"music\",\"value\":1").size(), 1u);
    EXPECT_EQ(traced("volume", "\"target\":\"effects\",\"value\":1").size(), 1u);
    EXPECT_EQ(traced("music", "\"file\":\"play_bgm.mp3\",\"loop\":true").size(), 1u);
    EXPECT_EQ(runningSceneName(), "Home");
    EXPECT_NE(screen<Home>(), nullptr);
    EXPECT_TRUE(exists(dataDirectory.file("dress.db")));
    EXPECT_TRUE(exists(engine::Settings::getInstance().filePath()));

    EXPECT_EQ(UserManager::getInstance()->getModelid(), 1);
    engine::Stage& stage = engine::Stage::getInstance();
    // The double nearest to 1/60, compared exactly: a value that had passed through a float would
    // differ.
    EXPECT_EQ(stage.getAnimationInterval(), 0.016666666666666666);
    EXPECT_FALSE(stage.isDisplayStats());
    EXPECT_EQ(stage.getOpenGLView()->getDesignResolutionSize(), engine::Size(640, 960));
    // Compared in order. No "hd/" here, so the frame launch() uses by default counts as a small
    // one.
    EXPECT_EQ(engine::Files::getInstance().getSearchPaths(), (std::vector<std::string>{"sd/", "data/", "sound/"}));
}

TEST_F(GameApplicationTest, ARelaunchAfterSoundOffWritesNothingAndStaysSilent) {
    ASSERT_TRUE(launch());
    SoundSetting::storeSoundOn(false);
    // A new process: the stored file is read again, the stage starts empty.
    engine::Stage::getInstance().reset();
    engine::Settings::getInstance().reload();
    // The first launch traced setting and flush lines of its own, which would break the empty
    // checks below.
    engine::Trace::getInstance().clearLines();

    ASSERT_TRUE(launch());
    EXPECT_TRUE(traced("setting").empty());
    EXPECT_TRUE(traced("flush").empty());
    // One line for the music and one for the effects. The text would also match a fraction such as
    // 0.5, so the two getters below pin the exact zero.
    EXPECT_EQ(traced("volume", "\"value\":0").size(), 2u);
    EXPECT_EQ(engine::Sound::getInstance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(engine::Sound::getInstance().getEffectsVolume(), 0.0f);
    EXPECT_EQ(traced("music", "play_bgm.mp3").size(), 1u) << "the music plays on, silently";
}

TEST_F(GameApplicationTest, TheViewShowsExactlyTheRealDesignSize) {
    ASSERT_TRUE(launch(720, 1280));
    const engine::Size design = engine::Stage::getInstance().getOpenGLView()->getDesignResolutionSize();
    EXPECT_EQ(design, VisibleRect::getRealDesignSize());
    // The width stays 640 and the height follows the frame's shape: 1280 * 640 / 720 = 1137.78.
    EXPECT_NEAR(design.height, 1137.78f, 0.01f);
    EXPECT_NEAR(engine::Stage::getInstance().getVisibleSize().height, 1137.78f, 0.01f);
}

TEST_F(GameApplicationTest, LargeFramesSearchTheHighResolutionPicturesFirst) {
    const std::vector<std::string> hd = {"hd/", "sd/", "data/", "sound/"};
    const std::vector<std::string> sd = {"sd/", "data/", "sound/"};
    // The longer side decides, from 2000 up, and not the area: 1999 x 1999 has more pixels than
    // 2000 x 1200 and still gets the plain set.
    EXPECT_EQ(GameApplication::searchPathsForFrame({2000, 1200}), hd);
    EXPECT_EQ(GameApplication::searchPathsForFrame({1080, 2000}), hd);
    EXPECT_EQ(GameApplication::searchPathsForFrame({1999, 1999}), sd);

    // The same choice made by a real start, with the longer side exactly on the limit.
    makeView(1080, 2000);
    ASSERT_TRUE(application.applicationDidFinishLaunching());
    EXPECT_EQ(engine::Files::getInstance().getSearchPaths(), hd);
    EXPECT_EQ(VisibleRect::getHdDesignScale(), 0.5f);
}

TEST_F(GameApplicationTest, WithoutThePackagedCatalogueTheGameTellsThePlayerAndStops) {
    testsupport::TempDir emptyAssets;
    // Has to come before launch(), which looks for the catalogue under this root. The folder
    // exists, so only the catalogue is missing.
    engine::Files::getInstance().setAssetRoot(emptyAssets.path());
    EXPECT_FALSE(launch());
    EXPECT_EQ(log.count("launch: lCreateRes failed"), 1) << log.text();
    EXPECT_EQ(log.count("catalogue dress.db is missing"), 2) << "in the log line and the alert\n" << log.text();
    EXPECT_EQ(traced("system", "\"call\":\"popAlertDialog\"").size(), 1u);
    EXPECT_EQ(engine::Stage::getInstance().getRunningScene(), nullptr);
    EXPECT_TRUE(traced("scene").empty());
    EXPECT_TRUE(traced("setting").empty()) << "nothing is written for a launch that stops";
    // A launch that stops must not leave an empty or partial copy behind.
    EXPECT_FALSE(exists(dataDirectory.file("dress.db")));
}

TEST_F(GameApplicationTest, AnEmptyPackagedCatalogueIsNamedAsSuchNotAsAWriteFailure) {
    testsupport::TempDir brokenAssets;
    // Opening the stream creates the file with no bytes, and the temporary closes it at the end of
    // the statement.
    std::ofstream(brokenAssets.file("dress.db")).flush();
    engine::Files::getInstance().setAssetRoot(brokenAssets.path());
    EXPECT_FALSE(launch());
    EXPECT_EQ(log.count("catalogue dress.db is empty or unreadable"), 2) << "in the log line and the alert\n"
                                                                          << log.text();
    EXPECT_EQ(log.count("cannot be written"), 0) << log.text();
    EXPECT_FALSE(exists(dataDirectory.file("dress.db")));
}

TEST_F(GameApplicationTest, ADamagedPackagedCatalogueStopsTheLaunchAndIsToldToThePlayer) {
    testsupport::TempDir brokenAssets;
    // The first 15 characters match SQLite's file header, but the 16th must be a zero byte and is
    // a comma here, so the file passes for a database only at a glance.
    std::ofstream(brokenAssets.file("dress.db"), std::ios::binary) << "SQLite format 3, or so it says";
    engine::Files::getInstance().setAssetRoot(brokenAssets.path());
    EXPECT_FALSE(launch());
    EXPECT_EQ(log.count("launch: lCreateRes failed"), 1) << log.text();
    // The words in brackets are SQLite's own text for a file that is not a database.
    EXPECT_EQ(log.count("catalogue dress.db is damaged (file is not a database)"), 2)
        << "in the log line and the alert\n" << log.text();
    EXPECT_EQ(traced("system", "popAlertDialog").size(), 1u);
    EXPECT_EQ(engine::Stage::getInstance().getRunningScene(), nullptr);
    EXPECT_FALSE(exists(dataDirectory.file("dress.db")));
}

TEST_F(GameApplicationTest, AnUnwritableDataDirectoryStillLaunchesWithTheSettingsKeptForTheRun) {
    // A directory cannot be made under a plain file, whoever runs the test.
    std::ofstream(dataDirectory.file("plain")) << "not a directory";
    engine::Files::getInstance().setWritablePath(dataDirectory.file("plain/data/"));
    ASSERT_TRUE(launch());
    EXPECT_EQ(runningSceneName(), "Home");
    EXPECT_TRUE(traced("system", "popAlertDialog").empty()) << "nothing stops the child";
    EXPECT_EQ(log.count("the data folder " + dataDirectory.file("plain/data/") + " cannot be written"), 1) << log.text();
    // The line checked above holds the word once, so a total of 1 means no other step logged a
    // failure with it.
    EXPECT_EQ(log.count("cannot"), 1) << "and no other failure\n" << log.text();

    SoundSetting::storeSoundOn(false);
    EXPECT_FALSE(SoundSetting::isSoundOn()) << "held for the run";
    EXPECT_EQ(log.count("cannot"), 1) << "no failed write to tell of\n" << log.text();

    // Once the folder can be written again, the next launch stores settings as ever.
    engine::Stage::getInstance().reset();
    engine::Settings::getInstance().reload();
    engine::Files::getInstance().setWritablePath(dataDirectory.path());
    ASSERT_TRUE(launch());
    // Keeping settings in memory lasts only while the folder refuses files: this launch must leave
    // that mode and write the file.
    EXPECT_FALSE(engine::Settings::getInstance().isKeptInMemoryOnly());
    EXPECT_TRUE(exists(engine::Settings::getInstance().filePath()));
}

TEST_F(GameApplicationTest, BackgroundStopsTheLoopAndPausesSoundForegroundResumes) {
    ASSERT_TRUE(launch());
    // With the sound off, a resume that set the volumes back to 1 would show in the last two
    // checks.
    SoundSetting::storeSoundOn(false);
    engine::Trace::getInstance().clearLines();

    application.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Stage::getInstance().isAnimating());
    EXPECT_EQ(traced("pause", "\"target\":\"music\"").size(), 1u);
    EXPECT_EQ(traced("pause", "\"target\":\"effects\"").size(), 1u);

    application.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Stage::getInstance().isAnimating());
    EXPECT_EQ(traced("resume", "\"target\":\"music\"").size(), 1u);
    EXPECT_EQ(traced("resume", "\"target\":\"effects\"").size(), 1u);
    EXPECT_TRUE(traced("volume").empty()) << "the volumes set before stay";
    EXPECT_EQ(engine::Sound::getInstance().getEffectsVolume(), 0.0f);
}

TEST_F(GameApplicationTest, TheNavigatorAlwaysBuildsAFreshScreen) {
    adaptTo();
    ControlManager::getInstance()->goHome();  // nothing runs yet: the first scene
    // Each navigator call is followed by a step(), so the stage has run a frame before the running
    // scene is looked at.
    step();
    EXPECT_EQ(runningSceneName(), "Home");
    ControlManager::getInstance()->goSelect();
    step();
    Select* first = screen<Select>();
    ASSERT_NE(first, nullptr);
    ControlManager::getInstance()->rtnSelect();
    step();
    EXPECT_NE(screen<Select>(), nullptr);
    // Two scene lines show that a second Select was built. Comparing pointers would not prove it,
    // since a new screen can get the address of a freed one.
    EXPECT_EQ(traced("scene", "\"Select\"").size(), 2u);
    ControlManager::getInstance()->goHome();
    step();
    EXPECT_EQ(runningSceneName(), "Home");
}

}  // namespace
