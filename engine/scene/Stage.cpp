#include "engine/scene/Stage.h"

#include <algorithm>
#include <limits>

#include "engine/audio/Sound.h"
#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Trace.h"
#include "engine/events/Notifications.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/io/Settings.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

Stage& Stage::getInstance() {
    // Never destroyed: nodes freed late at exit still unregister their timers, actions and listeners here.
    static auto* stage = new Stage();
    return *stage;
}

Stage::Stage() {
    Trace::getInstance().setClock([this] { return totalTime; });
}

void Stage::runWithScene(Scene* scene) {
    PAW_ASSERT(scene, "runWithScene with a null scene");
    PAW_ASSERT(!runningScene, "runWithScene with a scene already running; use replaceScene");
    replaceScene(scene);
}

void Stage::replaceScene(Scene* scene) {
    PAW_ASSERT(scene, "replaceScene with a null scene");
    if (!scene) return;
    pendingScene = scene;
}

void Stage::tearDownRunningScene() {
    if (!runningScene) return;
    RefPtr<Scene> leaving = std::move(runningScene);
    if (leaving->isRunning()) leaving->onExit();
    leaving->cleanup();
}  // the stage's reference goes here

void Stage::applyPendingScene() {
    if (!pendingScene) return;
    RefPtr<Scene> next = std::move(pendingScene);
    if (next == runningScene) return;
    noteTouches();
    // A touch that began on the old scene is over with it: no button of the new one may take its end.
    eventDispatcher.cancelTouches();
    if (lastTouchTime >= 0 && totalTime - lastTouchTime <= kTouchSettleSeconds) {
        touchesSettleAt = totalTime + kTouchSettleSeconds;
        eventDispatcher.setNewTouchesRefused(true);
    }
    tearDownRunningScene();
    dropUnusedPictures();
    runningScene = next;
    needsRedraw = true;
    Trace::getInstance().write("scene", {{"name", next->getName()}});
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Stage::end() {
    if (ended) return;
    ended = true;
    // Work a scene would have done a moment later (a photo whose save is due) is done now, and lands
    // with the rest below.
    Notifications::getInstance().postNotification(kWillEndNotification);
    finishBackgroundWork();
    // However the game ends (its own exit, a closed window, a signal), it loses nothing that was stored.
    Settings& settings = Settings::getInstance();
    if (settings.hasUnsavedChanges()) settings.flush();
    Trace::getInstance().write("end");
}

void Stage::finishBackgroundWork() {
    // The player closed the game with a file still being written: it lands, and its completion runs
    // (the photo is reported, the scene that took it lets go of it) before the end is traced and the
    // scene goes.
    BackgroundWriter::getInstance().waitUntilIdle();
    MainThreadQueue::getInstance().runPosted();
}

void Stage::mainLoop(double elapsedSeconds) {
    if (ended) {
        finishBackgroundWork();
        pendingScene.reset();
        tearDownRunningScene();
        drewFrame = false;
        AutoreleasePool::getInstance().drain();
        return;
    }
    // Work handed back by other threads runs first, even on a stopped stage: a file finished in the
    // background is reported without waiting for the game to come back.
    MainThreadQueue::getInstance().runPosted();
    drewFrame = false;
    if (animating) {
        noteTouches();
        applyPendingScene();
        // A tap the settling swallowed is the same child still tapping at what was there: the settling
        // lasts until it, too, is long enough ago.
        if (eventDispatcher.getRefusedTouchCount() != refusedTouchesSeen) {
            refusedTouchesSeen = eventDispatcher.getRefusedTouchCount();
            touchesSettleAt = totalTime + kTouchSettleSeconds;
        }
        double seconds = elapsedSeconds > 0 ? elapsedSeconds : 0;
        totalTime += seconds;
        // The frame clock's sum of sixtieths is not exact: a whole number of frames counts as the time.
        constexpr double kClockSlack = 1e-9;
        if (eventDispatcher.areNewTouchesRefused() && totalTime + kClockSlack >= touchesSettleAt) {
            eventDispatcher.setNewTouchesRefused(false);
        }
        float dt = static_cast<float>(seconds);
        actionManager.beginFrame();
        scheduler.update(dt);
        actionManager.update(dt);
        Sound::getInstance().update(dt);
        if (needsRedrawing()) {
            const bool partial = !wholeFrame && !redrawEveryFrame;
            const Rect area = damage;
            // Cleared first: a change made while drawing (a picture loaded late) shows in the next frame.
            needsRedraw = false;
            wholeFrame = false;
            damage = Rect();
            drewFrame = drawFrame(partial ? &area : nullptr, true);
            if (drewFrame) ++drawnFrameCount;
        }
        ++frameCount;
    }
    AutoreleasePool::getInstance().drain();
}

void Stage::noteTouches() {
    // Phases arrive between frames; the frame that follows them is when they happened.
    const unsigned long long phases = eventDispatcher.getTouchPhaseCount();
    if (phases != touchPhasesSeen || eventDispatcher.hasTouchInProgress()) lastTouchTime = totalTime;
    touchPhasesSeen = phases;
}

void Stage::dropUnusedPictures() {
    // The screen that ended is gone, and the next one, made already, holds what it shows: the pictures
    // only the caches still hold are ones no screen shows. Dropped before the next screen starts loading
    // more, so the two screens' pictures are not all in memory at once.
    SpriteFrameCache::getInstance().removeUnusedSpriteFrames();
    TextureCache::getInstance().removeUnusedTextures();
}

void Stage::setNeedsRedraw(const Rect& worldArea) {
    if (!needsRedraw) {
        damage = worldArea;
    } else if (!wholeFrame) {
        damage = damage.unionWithRect(worldArea);
    }
    needsRedraw = true;
}

double Stage::secondsUntilWork() const {
    if (ended || !animating) return std::numeric_limits<double>::infinity();
    if (needsRedrawing() || pendingScene || eventDispatcher.hasTouchInProgress() ||
        eventDispatcher.getTouchPhaseCount() != touchPhasesSeen || MainThreadQueue::getInstance().getPendingCount() > 0 ||
        Sound::getInstance().isDucking()) {
        return 0;
    }
    double soonest = std::min(scheduler.secondsUntilDue(), actionManager.secondsUntilChange());
    if (eventDispatcher.areNewTouchesRefused()) soonest = std::min(soonest, std::max(0.0, touchesSettleAt - totalTime));
    return soonest;
}

bool Stage::drawFrame(const Rect* area, bool ofTheLoop) {
    if (!view || !runningScene) return false;
    Size frame = view->getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) return false;
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const bool keepsLastFrame = target == lastTarget && frame == lastTargetSize;
    if (ofTheLoop) {
        lastTarget = target;
        lastTargetSize = frame;
    }
    Size visible = view->getVisibleSize();
    Vec2 origin = view->getVisibleOrigin();

    // Column-major orthographic projection of the visible design rectangle onto the whole frame.
    float projection[16] = {0};
    projection[0] = 2.0f / visible.width;
    projection[5] = 2.0f / visible.height;
    projection[10] = -1.0f;
    projection[12] = -1.0f - 2.0f * origin.x / visible.width;
    projection[13] = -1.0f - 2.0f * origin.y / visible.height;
    projection[15] = 1.0f;

    Renderer& renderer = Renderer::getInstance();
    renderer.setProjection(projection);
    glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
    // Only the changed area is cleared and drawn, the whole scene clipped to it: the rest of the
    // framebuffer already shows what the scene shows there. Two pixels more on each side, for the
    // smoothing of pictures that end inside a pixel.
    const bool clipped = area && keepsLastFrame;
    if (clipped) {
        const float margin = 2 * visible.width / frame.width;
        renderer.pushClip(Rect(area->getMinX() - margin, area->getMinY() - margin,
                               area->size.width + 2 * margin, area->size.height + 2 * margin));
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    runningScene->visit(renderer, AffineTransform::identity(), false);
    renderer.render();
    if (clipped) renderer.popClip();
    return true;
}

Size Stage::getWinSize() const { return view ? view->getDesignResolutionSize() : Size(); }

Size Stage::getVisibleSize() const { return view ? view->getVisibleSize() : Size(); }

Vec2 Stage::getVisibleOrigin() const { return view ? view->getVisibleOrigin() : Vec2(); }

void Stage::reset() {
    finishBackgroundWork();
    pendingScene.reset();
    tearDownRunningScene();
    actionManager.removeAllActions();
    scheduler.unscheduleAll();
    eventDispatcher.removeAllEventListeners();
    view.reset();
    animating = true;
    ended = false;
    exitAllowed = true;
    displayStats = false;
    animationInterval = 1.0 / 60.0;
    totalTime = 0;
    lastTouchTime = -1;
    touchesSettleAt = 0;
    touchPhasesSeen = eventDispatcher.getTouchPhaseCount();
    refusedTouchesSeen = eventDispatcher.getRefusedTouchCount();
    eventDispatcher.setNewTouchesRefused(false);
    frameCount = 0;
    drawnFrameCount = 0;
    needsRedraw = true;
    wholeFrame = true;
    damage = Rect();
    lastTarget = -1;
    redrawEveryFrame = false;
    drewFrame = false;
    AutoreleasePool::getInstance().drain();
}

}  // namespace engine
