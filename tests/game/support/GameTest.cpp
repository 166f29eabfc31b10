/*
 * Runs the game inside the test process, one hand-stepped frame after another. SetUp puts the
 * engine's singletons in a known state, launch or adaptTo supplies a view, show puts a scene on
 * it, and the input helpers dispatch an event and step, so its effects can be checked on return.
 * The member `frame` ties makeView, step and framePixel together: step draws into it and
 * framePixel reads it back. TearDown unhooks what SetUp installed, since the singletons live on
 * into the next test.
 */
#include "GameTest.h"

#include "VisibleRect.h"
#include "ui/NoticePanel.h"
#include "engine/audio/Sound.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/render/Image.h"
#include "engine/scene/View.h"
#include "tests/support/GlTest.h"

namespace gametest {

void GameTest::SetUp() {
    ASSERT_TRUE(testsupport::ensureGlContext());
    ASSERT_FALSE(dataDirectory.path().empty());
    engine::Stage::getInstance().reset();
    VisibleRect::reset();

    // The writable path is set before the reload, so settings read from it come from this test's
    // own directory.
    engine::Files& files = engine::Files::getInstance();
    files.setAssetRoot(PAWVELLA_ASSET_DIR);
    files.setSearchPaths({});
    files.setWritablePath(dataDirectory.path());
    engine::Settings::getInstance().reload();

    // The sound engine outlives tests in one process; start each from the volumes of a fresh launch.
    engine::Sound& sound = engine::Sound::getInstance();
    sound.setBackgroundMusicVolume(1.0f);
    sound.setEffectsVolume(1.0f);

    engine::Trace& trace = engine::Trace::getInstance();
    // Lines left by an earlier test are dropped, or the counts taken through traced would include
    // them.
    trace.setCapture(true);
    trace.clearLines();

    // As the program's entry does (app/main.cpp), on a device with a more-games page.
    PlatformSystemFunctions::getInstance().setGameAlert(&NoticePanel::showOnRunningScene);
    SystemFunctionBackend::install(&device);
}

void GameTest::TearDown() {
    // The backend holds the address of `device`, a member that dies with the fixture, so it is
    // uninstalled first. The pool is drained after the stage reset to free what the reset leaves
    // in it.
    SystemFunctionBackend::install(nullptr);
    PlatformSystemFunctions::getInstance().setGameAlert(nullptr);
    engine::Stage::getInstance().reset();
    engine::AutoreleasePool::getInstance().drain();
    frame.reset();
    engine::Trace::getInstance().setCapture(false);
    engine::Trace::getInstance().clearLines();
    VisibleRect::reset();
}

void GameTest::makeView(int width, int height) {
    engine::View* view = engine::View::create("Pawvella test");
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    engine::Stage::getInstance().setOpenGLView(view);
    frame = engine::FrameBuffer::create(width, height);
    // ASSERT leaves this function only. The caller goes on with a null `frame`, which step and
    // framePixel both check for.
    ASSERT_TRUE(frame);
}

bool GameTest::launch(int width, int height) {
    makeView(width, height);
    bool launched = application.applicationDidFinishLaunching();
    // The frame runs whatever the launch returned; the caller has to check the result.
    step();
    return launched;
}

void GameTest::adaptTo(int width, int height) {
    makeView(width, height);
    VisibleRect::setupVisibleRect(engine::Size(static_cast<float>(width), static_cast<float>(height)),
                                  engine::Size(GameApplication::kDesignWidth, GameApplication::kDesignHeight));
    // Valid only after setupVisibleRect, which works it out from the frame and design sizes.
    const engine::Size& real = VisibleRect::getRealDesignSize();
    engine::Stage::getInstance().getOpenGLView()->setDesignResolutionSize(real.width, real.height);
    engine::Files::getInstance().setSearchPaths(
        GameApplication::searchPathsForFrame(engine::Size(static_cast<float>(width), static_cast<float>(height))));
}

void GameTest::show(engine::Scene* scene) {
    ASSERT_TRUE(scene);
    engine::Stage& stage = engine::Stage::getInstance();
    if (stage.getRunningScene()) {
        stage.replaceScene(scene);
    } else {
        stage.runWithScene(scene);
    }
    step();
    settleTouches();
}

void GameTest::settleTouches() {
    // Game time advances only through step, so the refusal can run out only if frames are run
    // here.
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    while (dispatcher.areNewTouchesRefused()) step();
}

void GameTest::step(int frames) {
    engine::Stage& stage = engine::Stage::getInstance();
    for (int i = 0; i < frames; ++i) {
        // The buffer is bound around each frame, so the drawing lands where framePixel looks for
        // it. The loop gets the fixed kFrame and not the measured time, which keeps timing
        // independent of the machine's speed.
        if (frame) frame->bind();
        stage.mainLoop(kFrame);
        if (frame) frame->unbind();
    }
}

// Adding 0.5 rounds to the nearest frame: 1.0 s gives 60 even if the quotient falls just below it,
// and 0.005 s gives none.
void GameTest::stepSeconds(double seconds) { step(static_cast<int>(seconds / kFrame + 0.5)); }

void GameTest::tap(engine::Vec2 point) {
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    dispatcher.dispatchTouchBegan(0, point);
    step();
    dispatcher.dispatchTouchEnded(0, point);
    step();
}

void GameTest::touchDown(engine::Vec2 point) {
    engine::Stage::getInstance().getEventDispatcher().dispatchTouchBegan(0, point);
    step();
}

void GameTest::touchMove(engine::Vec2 point) {
    engine::Stage::getInstance().getEventDispatcher().dispatchTouchMoved(0, point);
    step();
}

void GameTest::touchUp(engine::Vec2 point) {
    engine::Stage::getInstance().getEventDispatcher().dispatchTouchEnded(0, point);
    step();
}

void GameTest::drag(engine::Vec2 from, engine::Vec2 to, int steps) {
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps t is 0.25, 0.5, 0.75 and 1, so the last move lands on `to` before the
        // release there.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMove(from + (to - from) * t);
    }
    touchUp(to);
}

void GameTest::pressBack() {
    engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
    dispatcher.dispatchKeyPressed(engine::KeyCode::Back);
    dispatcher.dispatchKeyReleased(engine::KeyCode::Back);
    step();
}

std::string GameTest::runningSceneName() const {
    engine::Scene* scene = engine::Stage::getInstance().getRunningScene();
    return scene ? scene->getName() : std::string("(none)");
}

// An empty text is found in every string, so only the kind filters.
std::vector<std::string> GameTest::traced(const std::string& event) const { return traced(event, ""); }

std::vector<std::string> GameTest::traced(const std::string& event, const std::string& text) const {
    // The closing quote is part of the pattern, so a kind does not match a longer one that begins
    // with it.
    const std::string kind = "\"ev\":\"" + event + "\"";
    std::vector<std::string> found;
    for (const std::string& line : engine::Trace::getInstance().lines()) {
        if (line.find(kind) != std::string::npos && line.find(text) != std::string::npos) found.push_back(line);
    }
    return found;
}

engine::Color4B GameTest::framePixel(int x, int yFromTop) const {
    // Without a buffer, or when reading it back fails, the result is a default colour and not a
    // test failure.
    if (!frame) return {};
    engine::RefPtr<engine::Image> image = engine::Image::create(frame->getTexture()->getPixelsWide(),
                                                                 frame->getTexture()->getPixelsHigh());
    if (!frame->readPixels(image)) return {};
    return image->getPixel(x, yFromTop);
}

}  // namespace gametest
