/*
 * Follows a system call from the SystemFunction facade, which traces it, to whichever
 * SystemFunctionBackend is installed. Most cases use PlatformSystemFunctions and watch its effects
 * through the log, the alert functions and the new picture hook; the last installs a recording
 * backend and then none. Backend, trace, log sink and platform functions are all shared by the
 * whole process, so the fixture sets them up before each case and puts them back after it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include <string>
#include <vector>

#include "Classes/SystemFunction.h"
#include "Classes/SystemFunctionBackend.h"
#include "app/PlatformSystemFunctions.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/render/Image.h"
#include "tests/support/TempDir.h"

namespace {

/// The platform's functions installed, as the program's entry installs them, with the trace captured and
/// the log kept; puts their state back afterwards.
class PlatformSystem : public testing::Test {
protected:
    void SetUp() override {
        SystemFunctionBackend::install(&functions);
        engine::Trace::getInstance().clearLines();
        engine::Trace::getInstance().setCapture(true);
        previousSink = engine::Log::setSink([this](engine::LogLevel, const std::string& tag, const std::string& line) {
            log.push_back(tag + ": " + line);
        });
    }
    void TearDown() override {
        // The sink installed in SetUp() points to this fixture, so it must be gone before the
        // fixture is.
        engine::Log::setSink(previousSink);
        engine::Trace::getInstance().setCapture(false);
        engine::Trace::getInstance().clearLines();
        functions.setPicturesRoot("");
        // The alert functions a case sets may refer to its local variables, and the singleton
        // outlives them.
        functions.setPlatformAlert(nullptr);
        functions.setGameAlert(nullptr);
        SystemFunctionBackend::install(nullptr);
    }

    // Searches each line as "tag: text", so the text looked for may include the tag.
    bool logged(const std::string& text) const {
        for (const std::string& line : log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // One object for all cases: whatever a case sets on it stays until it is cleared.
    PlatformSystemFunctions& functions = PlatformSystemFunctions::getInstance();
    std::vector<std::string> log;

private:
    engine::Log::Sink previousSink;
};

/// Text after the game time, so that lines compare whatever the clock says.
std::string withoutTime(const std::string& line) {
    // Cuts everything before the first "ev" key, so the result starts at "ev":"system" and keeps
    // the closing brace. A line without that key comes back whole.
    const size_t ev = line.find("\"ev\"");
    return ev == std::string::npos ? line : line.substr(ev);
}

}  // namespace

TEST_F(PlatformSystem, EveryCallIsTracedWithItsArgument) {
    functions.setPicturesRoot("/home/child/Pictures");
    SystemFunction sf;
    sf.showMoreGame();
    EXPECT_EQ("/home/child/Pictures", sf.getSdCardPath());
    // The quotes check the escaping: in the trace line each must appear with a backslash before
    // it.
    sf.popAlertDialog("Saved \"Rex\" to the album");
    sf.refreshDCIM("/home/child/Pictures/Pawvella/1700000000000.jpg");
    EXPECT_FALSE(logged("new picture")) << "no picture is there: the save failed";
    testsupport::TempDir album;
    std::ofstream(album.file("1700000000001.jpg")) << "a photo";
    std::vector<std::string> newPictures;
    functions.setNewPictureHook([&newPictures](const std::string& path) { newPictures.push_back(path); });
    sf.refreshDCIM(album.file("1700000000001.jpg"));
    // TearDown() does not clear this hook, and it refers to a local vector, so it is removed here.
    functions.setNewPictureHook(nullptr);

    const std::vector<std::string> expected = {
        R"("ev":"system","call":"showMoreGame"})",
        R"("ev":"system","call":"getSdCardPath"})",
        R"("ev":"system","call":"popAlertDialog","arg":"Saved \"Rex\" to the album"})",
        R"("ev":"system","call":"refreshDCIM","arg":"/home/child/Pictures/Pawvella/1700000000000.jpg"})",
        R"("ev":"system","call":"refreshDCIM","arg":")" + album.file("1700000000001.jpg") + R"("})",
    };
    std::vector<std::string> traced;
    for (const std::string& line : engine::Trace::getInstance().lines()) traced.push_back(withoutTime(line));
    // Compares the whole list in order, so an extra, missing or swapped line fails too. The
    // refresh for the absent picture is traced like the other.
    EXPECT_EQ(expected, traced);
    EXPECT_TRUE(logged("system: new picture for the photo library: " + album.file("1700000000001.jpg")));
    EXPECT_EQ(newPictures, std::vector<std::string>{album.file("1700000000001.jpg")});
}

TEST_F(PlatformSystem, PicturesRootIsReportedWithoutTrailingSlash) {
    struct Case {
        const char* root;
        const char* expected;
    };
    // One or two slashes at the end are dropped, a relative path is not made absolute, and an
    // empty root stays empty.
    for (const Case c : {Case{"/media/pictures/", "/media/pictures"}, Case{"/media/pictures//", "/media/pictures"},
                         Case{"relative/dir", "relative/dir"}, Case{"", ""}}) {
        functions.setPicturesRoot(c.root);
        EXPECT_EQ(c.expected, SystemFunction().getSdCardPath()) << "root \"" << c.root << "\"";
    }
}

TEST_F(PlatformSystem, AMissingPicturesFolderIsMadeOnlyWhenTheProgramAsksForIt) {
    testsupport::TempDir home;
    // Neither level exists, so making this folder means making its parent as well.
    const std::string pictures = home.file("Bilder/Fotos");
    struct stat status {};

    functions.setPicturesRoot(pictures);
    EXPECT_EQ(pictures, SystemFunction().getSdCardPath());
    EXPECT_NE(::stat(pictures.c_str(), &status), 0) << "a plain root is reported as it is";

    functions.setPicturesRoot(pictures, true);
    // The folder is looked for only after this call, so the case does not settle whether setting
    // the root or asking for the path makes it.
    EXPECT_EQ(pictures, SystemFunction().getSdCardPath());
    ASSERT_EQ(::stat(pictures.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_TRUE(logged("system: made the pictures folder " + pictures));

    const std::string blocked = home.file("file-in-the-way");
    // A plain file as the parent makes creation fail even for a user with full rights.
    std::ofstream(blocked) << "not a folder";
    functions.setPicturesRoot(blocked + "/Pictures", true);
    EXPECT_EQ(blocked + "/Pictures", SystemFunction().getSdCardPath()) << "the photo then fails as it would";
    EXPECT_TRUE(logged("system: cannot make the pictures folder " + blocked + "/Pictures"));
}

TEST_F(PlatformSystem, AnAlertGoesToTheGameUnlessItCannotOrThePlatformsOwnIsPreferred) {
    SystemFunction sf;
    // No alert function is set yet, for the game or the platform, so the log is the only place the
    // message can go.
    sf.popAlertDialog("nobody to show it: only the log");
    EXPECT_TRUE(logged("system: alert: nobody to show it: only the log"));

    struct Case {
        const char* what;
        bool gameCanShow;        // a screen is running
        bool platformPreferred;  // a device whose own alert takes every one
        std::vector<std::string> game, platform;
    };
    // In the second case the game is asked first, returns false, and the message passes on to the
    // platform, so both lists get an entry. In the third the game is not asked at all.
    const std::vector<Case> cases = {
        {"the game shows it on its screen", true, false, {"Photo saved with a picture"}, {}},
        {"no screen yet: the platform's box", false, false, {"Photo saved with a picture"}, {"Photo saved"}},
        {"the platform's own alert preferred", true, true, {}, {"Photo saved"}},
    };
    engine::Image picture;  // only handed through
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> game, platform;
        // Refers to this round's variables; the next round replaces it and TearDown() removes the
        // last one.
        functions.setGameAlert([&](const std::string& message, engine::Image* shownPicture) {
            // Compares addresses: the game must get the very picture that was passed in, while the
            // platform's alert gets only text.
            game.push_back(message + (shownPicture == &picture ? " with a picture" : ""));
            return c.gameCanShow;
        });
        functions.setPlatformAlert([&](const std::string& message) { platform.push_back(message); },
                                 c.platformPreferred);
        engine::Trace::getInstance().clearLines();
        sf.popAlertDialog("Photo saved", &picture);
        EXPECT_EQ(game, c.game);
        EXPECT_EQ(platform, c.platform);
        // One line even where both game and platform are asked: the trace records the call, not
        // who shows it.
        ASSERT_EQ(engine::Trace::getInstance().lines().size(), 1u);
        EXPECT_EQ(withoutTime(engine::Trace::getInstance().lines()[0]),
                  R"("ev":"system","call":"popAlertDialog","arg":"Photo saved"})");
    }
}

namespace {

/// Stands in for the Java bridge: records what reaches it.
class RecordingBackend : public SystemFunctionBackend {
public:
    void showMoreGame() override { calls.push_back("showMoreGame"); }
    std::string getSdCardPath() override {
        calls.push_back("getSdCardPath");
        return "/sdcard";
    }
    // The message must not be null, as it is appended to a string.
    void popAlertDialog(const char* message) override { calls.push_back(std::string("popAlertDialog ") + message); }
    void refreshDCIM(const std::string& path) override { calls.push_back("refreshDCIM " + path); }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(PlatformSystem, InstalledBackendTakesEveryCallUntilUninstalled) {
    RecordingBackend bridge;
    // Takes the place of the platform's functions that SetUp() installed; one backend answers at a
    // time.
    SystemFunctionBackend::install(&bridge);
    SystemFunction sf;
    sf.showMoreGame();
    EXPECT_EQ("/sdcard", sf.getSdCardPath());
    sf.popAlertDialog("hello");
    sf.refreshDCIM("/sdcard/Pawvella/1.jpg");
    EXPECT_EQ((std::vector<std::string>{"showMoreGame", "getSdCardPath", "popAlertDialog hello",
                                        "refreshDCIM /sdcard/Pawvella/1.jpg"}),
              bridge.calls);
    // Traced as the platform's functions are: the facade traces whichever backend answers.
    EXPECT_EQ(4u, engine::Trace::getInstance().lines().size());

    SystemFunctionBackend::install(nullptr);
    // Set on an object that is no longer installed, so the empty path below shows that the facade
    // does not fall back to it.
    functions.setPicturesRoot("/pictures");
    EXPECT_FALSE(sf.hasMoreGamesPage()) << "the null backend has nothing to offer";
    EXPECT_EQ("", sf.getSdCardPath());
    sf.popAlertDialog("nobody");
    // Still the four calls from before: nothing reaches the bridge once it is uninstalled.
    EXPECT_EQ(4u, bridge.calls.size());
}
