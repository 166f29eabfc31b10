/*
 * Checks that SystemFunction passes each call to the installed backend, or to the desktop
 * functions when none is installed. The desktop side is observed through captured trace lines and
 * a log sink that collects into the fixture. Alerts take a further path: the game's handler is
 * asked first and the platform's is used if it declines, unless the platform's is preferred. Sink,
 * handlers, pictures root and backend are process-wide, so the fixture restores them after each
 * test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include <string>
#include <vector>

#include "Classes/DesktopSystemFunctions.h"
#include "Classes/SystemFunction.h"
#include "Classes/SystemFunctionBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/render/Image.h"
#include "tests/support/TempDir.h"

namespace {

/// Desktop functions with the trace captured and the log kept; puts the desktop state back afterwards.
class DesktopSystem : public testing::Test {
protected:
    void SetUp() override {
        engine::Trace::getInstance().clearLines();
        engine::Trace::getInstance().setCapture(true);
        // The sink refers to this fixture, which is destroyed after the test, so the previous sink
        // is kept and put back in TearDown.
        previousSink = engine::Log::setSink([this](engine::LogLevel, const std::string& tag, const std::string& line) {
            log.push_back(tag + ": " + line);
        });
    }
    void TearDown() override {
        engine::Log::setSink(previousSink);
        engine::Trace::getInstance().setCapture(false);
        engine::Trace::getInstance().clearLines();
        desktop.setPicturesRoot("");
        // The handlers set by a test may capture its local variables, which are gone by now;
        // clearing both keeps them from being called later.
        desktop.setPlatformAlert(nullptr);
        desktop.setGameAlert(nullptr);
        SystemFunctionBackend::install(nullptr);
    }

    // Looks for a part of a line, and lines are stored as tag, colon and text, so a search can
    // include the tag.
    bool logged(const std::string& text) const {
        for (const std::string& line : log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    DesktopSystemFunctions& desktop = DesktopSystemFunctions::getInstance();
    std::vector<std::string> log;

private:
    engine::Log::Sink previousSink;
};

/// Text after the game time, so that lines compare whatever the clock says.
std::string withoutTime(const std::string& line) {
    // A line without the marker comes back whole, so a comparison that fails still shows it.
    const size_t ev = line.find("\"ev\"");
    return ev == std::string::npos ? line : line.substr(ev);
}

}  // namespace

TEST_F(DesktopSystem, EveryCallIsTracedWithItsArgument) {
    desktop.setPicturesRoot("/home/child/Pictures");
    SystemFunction sf;
    sf.showMoreGame();
    EXPECT_EQ("/home/child/Pictures", sf.getSdCardPath());
    sf.popAlertDialog("Saved \"Rex\" to the album");
    sf.refreshDCIM("/home/child/Pictures/Pawvella/1700000000000.jpg");

    // The whole list is compared, so order counts and an extra line would fail. Calls without an
    // argument carry no arg key, and quotes inside a message appear escaped.
    const std::vector<std::string> expected = {
        R"("ev":"system","call":"showMoreGame"})",
        R"("ev":"system","call":"getSdCardPath"})",
        R"("ev":"system","call":"popAlertDialog","arg":"Saved \"Rex\" to the album"})",
        R"("ev":"system","call":"refreshDCIM","arg":"/home/child/Pictures/Pawvella/1700000000000.jpg"})",
    };
    std::vector<std::string> traced;
    for (const std::string& line : engine::Trace::getInstance().lines()) traced.push_back(withoutTime(line));
    EXPECT_EQ(expected, traced);
    EXPECT_TRUE(logged("system: new picture for the photo library: /home/child/Pictures/Pawvella/1700000000000.jpg"));
}

TEST_F(DesktopSystem, PicturesRootIsReportedWithoutTrailingSlash) {
    struct Case {
        const char* root;
        const char* expected;
    };
    // Every slash at the end is dropped, not just one; a relative root stays relative and an empty
    // one stays empty.
    for (const Case c : {Case{"/media/pictures/", "/media/pictures"}, Case{"/media/pictures//", "/media/pictures"},
                         Case{"relative/dir", "relative/dir"}, Case{"", ""}}) {
        desktop.setPicturesRoot(c.root);
        EXPECT_EQ(c.expected, SystemFunction().getSdCardPath()) << "root \"" << c.root << "\"";
    }
}

TEST_F(DesktopSystem, AMissingPicturesFolderIsMadeOnlyWhenTheProgramAsksForIt) {
    testsupport::TempDir home;
    // Two levels are missing, so making the folder also means making its parent.
    const std::string pictures = home.file("Bilder/Fotos");
    struct stat status {};

    desktop.setPicturesRoot(pictures);
    EXPECT_EQ(pictures, SystemFunction().getSdCardPath());
    EXPECT_NE(::stat(pictures.c_str(), &status), 0) << "a plain root is reported as it is";

    desktop.setPicturesRoot(pictures, true);
    EXPECT_EQ(pictures, SystemFunction().getSdCardPath());
    ASSERT_EQ(::stat(pictures.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_TRUE(logged("system: made the pictures folder " + pictures));

    // No folder can be made under a plain file. The root is still reported unchanged, and the
    // failure shows only in the log.
    const std::string blocked = home.file("file-in-the-way");
    std::ofstream(blocked) << "not a folder";
    desktop.setPicturesRoot(blocked + "/Pictures", true);
    EXPECT_EQ(blocked + "/Pictures", SystemFunction().getSdCardPath()) << "the photo then fails as it would";
    EXPECT_TRUE(logged("system: cannot make the pictures folder " + blocked + "/Pictures"));
}

TEST_F(DesktopSystem, AnAlertGoesToTheGameUnlessItCannotOrThePlatformsOwnIsPreferred) {
    SystemFunction sf;
    sf.popAlertDialog("nobody to show it: only the log");
    EXPECT_TRUE(logged("system: alert: nobody to show it: only the log"));

    // The two lists hold the messages each handler should receive; an empty list means it must not
    // be called.
    struct Case {
        const char* what;
        bool gameCanShow;        // a screen is running
        bool platformPreferred;  // a device whose own alert takes every one
        std::vector<std::string> game, platform;
    };
    // In the second row both lists are filled, because the game is asked first and declines before
    // the platform's box takes over. In the third the game is not asked at all.
    const std::vector<Case> cases = {
        {"the game shows it on its screen", true, false, {"Photo saved with a picture"}, {}},
        {"no screen yet: the platform's box", false, false, {"Photo saved with a picture"}, {"Photo saved"}},
        {"the platform's own alert preferred", true, true, {}, {"Photo saved"}},
    };
    engine::Image picture;  // only handed through
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> game, platform;
        // The handler records the message before it answers, so a declined alert is still seen.
        // Returning false sends the alert on to the platform.
        desktop.setGameAlert([&](const std::string& message, engine::Image* shownPicture) {
            game.push_back(message + (shownPicture == &picture ? " with a picture" : ""));
            return c.gameCanShow;
        });
        // Both handlers refer to lists that last for one pass only; the next pass installs new
        // ones before it raises an alert.
        desktop.setPlatformAlert([&](const std::string& message) { platform.push_back(message); },
                                 c.platformPreferred);
        engine::Trace::getInstance().clearLines();
        sf.popAlertDialog("Photo saved", &picture);
        EXPECT_EQ(game, c.game);
        EXPECT_EQ(platform, c.platform);
        // An alert is traced once whichever way it goes, even when both handlers see it, and the
        // picture leaves no mark in the line.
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
    void popAlertDialog(const char* message) override { calls.push_back(std::string("popAlertDialog ") + message); }
    void refreshDCIM(const std::string& path) override { calls.push_back("refreshDCIM " + path); }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(DesktopSystem, InstalledBackendTakesEveryCallUntilUninstalled) {
    RecordingBackend bridge;
    SystemFunctionBackend::install(&bridge);
    // The same object is used before and after the backend is removed, which shows that the
    // backend is looked up at each call and not fixed on construction.
    SystemFunction sf;
    sf.showMoreGame();
    EXPECT_EQ("/sdcard", sf.getSdCardPath());
    sf.popAlertDialog("hello");
    sf.refreshDCIM("/sdcard/Pawvella/1.jpg");
    EXPECT_EQ((std::vector<std::string>{"showMoreGame", "getSdCardPath", "popAlertDialog hello",
                                        "refreshDCIM /sdcard/Pawvella/1.jpg"}),
              bridge.calls);
    EXPECT_TRUE(engine::Trace::getInstance().lines().empty()) << "the desktop functions were called too";

    SystemFunctionBackend::install(nullptr);
    desktop.setPicturesRoot("/pictures");
    EXPECT_EQ("/pictures", sf.getSdCardPath());
    // The count is still four, so the last request went to the desktop functions alone.
    EXPECT_EQ(4u, bridge.calls.size());
}
