#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace engine {

/// Scene control and the frame loop (singleton, never destroyed). One frame, `mainLoop`: what other
/// threads posted (MainThreadQueue) runs, the scene asked for during the previous frame takes over,
/// timers run, actions step, the running scene is drawn and the autorelease pool is drained.
/// Main-thread only.
class Stage {
public:
    static Stage& getInstance();

    /// Shows `scene` first; like replaceScene.
    void runWithScene(Scene* scene);
    /// `scene` (retained) takes over at the start of the next frame, never inside the caller, so a
    /// handler that asks for it finishes on the old scene. The old scene leaves the stage (onExit,
    /// cleanup) and is released before the new one enters; the pictures and sprite frames that only the
    /// caches still hold go then too. The last request of a frame wins. Touches in progress are
    /// cancelled, and when the player touched the screen within kTouchSettleSeconds before the change,
    /// touches that begin within kTouchSettleSeconds after it are given to no one; each touch given to no
    /// one so puts the end kTouchSettleSeconds after itself, so a button mashed moves one screen.
    void replaceScene(Scene* scene);
    /// A quick double tap puts its second touch down about a tenth of a second after the first one's
    /// end has changed the scene, where the new scene may have a button of its own; a player who means
    /// to press something on a new screen takes longer than this to see it (seconds of game time).
    static constexpr double kTouchSettleSeconds = 0.4;
    Scene* getRunningScene() const { return runningScene.get(); }
    /// Applies a pending scene at once (what the next frame would do first); the platform's tests use it.
    void applyPendingScene();

    /// A stopped stage runs no time, timers or actions and draws nothing (background). Starting again
    /// draws the next frame whatever changed meanwhile.
    void stopAnimation() { animating = false; }
    void startAnimation() {
        animating = true;
        needsRedraw = true;
    }
    bool isAnimating() const { return animating; }
    /// The frame interval the platform should keep, in seconds (the game sets 1/60).
    void setAnimationInterval(double seconds) { animationInterval = seconds; }
    double getAnimationInterval() const { return animationInterval; }
    /// The statistics switch; the platform reads it (the engine draws no overlay).
    void setDisplayStats(bool on) { displayStats = on; }
    bool isDisplayStats() const { return displayStats; }

    /// Ends the application: posts kWillEndNotification, waits for the files still being written
    /// (BackgroundWriter) and runs what they posted, writes the settings stored since their last flush,
    /// then traces "end"; the platform stops after this frame. The next mainLoop tears the running scene
    /// down.
    void end();
    /// Posted by `end` before anything else, for a scene to finish at once what it would have done soon.
    static constexpr const char* kWillEndNotification = "event_will_end";
    bool hasEnded() const { return ended; }
    /// Whether the game may offer to end itself. A classroom or kiosk machine turns this off: the game then
    /// keeps its exit question from ending it, while the platform still ends it (window closed) by `end`.
    void setExitAllowed(bool allowed) { exitAllowed = allowed; }
    bool isExitAllowed() const { return exitAllowed; }
    /// Whether a one-switch player plays: the game's keyboard focus moves on by itself, Space presses.
    void setFocusScanning(bool scanning) { focusScanning = scanning; }
    bool isFocusScanning() const { return focusScanning; }
    /// Whether the player asked for less motion (the system's wish, or an option): nothing shakes or
    /// zooms; what moves to show where things go (a folding list, particles) stays.
    void setReducedMotion(bool reduced) { reducedMotion = reduced; }
    bool isReducedMotion() const { return reducedMotion; }

    View* getOpenGLView() const { return view.get(); }
    /// The view (retained) that gives the frame size and the design resolution.
    void setOpenGLView(View* newView) {
        view = newView;
        needsRedraw = true;
    }

    /// One frame of `elapsedSeconds` of game time. Draws into the framebuffer bound now, with a viewport
    /// of the view's frame size, when something drawable changed since the last frame drawn; a still
    /// screen is left as it is (that framebuffer keeps the picture). Without a view nothing is drawn.
    void mainLoop(double elapsedSeconds);
    /// Something the running scene shows has changed, so the next frame is drawn. Nodes on the stage,
    /// sprites, labels, render targets, particles and the view say so themselves; call it for a change
    /// the engine cannot see (a framebuffer's contents lost, a new one to draw into).
    void setNeedsRedraw() {
        needsRedraw = true;
        wholeFrame = true;
    }
    /// Only `worldArea` (scene coordinates) changed, such as a sprite's picture in its own rectangle: the
    /// next frame is drawn again there alone, unless something else asks for the whole frame.
    void setNeedsRedraw(const Rect& worldArea);
    bool needsRedrawing() const { return needsRedraw || redrawEveryFrame; }
    /// Game seconds until a frame has something to do: 0 when the next one does (a change to draw, a scene
    /// to take over, a finger down, work posted, the music ducked under an effect), else when the next
    /// timer or action is due to change something; infinity while stopped or
    /// when nothing is waiting. Until then frames would only add time: a loop may rest meanwhile and hand
    /// the next frame all the time it rested.
    double secondsUntilWork() const;
    /// Whether the last mainLoop drew the scene: false on a still screen, so there is nothing new to show.
    bool drewLastFrame() const { return drewFrame; }
    /// Draws every frame, changed or not: what a measurement of the drawing itself needs. Off at launch.
    void setRedrawEveryFrame(bool on) { redrawEveryFrame = on; }
    /// How many frames the scene was drawn in since launch (at most getFrameCount()).
    unsigned long long getDrawnFrameCount() const { return drawnFrameCount; }
    /// Draws the running scene into the framebuffer bound now, changed or not, as a frame would; false
    /// when there is nothing to draw into (no view, no scene, an empty frame). Leaves time as it is, and
    /// the frames mainLoop draws go on as if it had not been called (a picture for a test or a capture).
    bool drawScene() { return drawFrame(nullptr, false); }
    /// Game time in seconds since launch: the sum of the frames run (the trace's clock).
    double getTotalTime() const { return totalTime; }
    unsigned long long getFrameCount() const { return frameCount; }

    /// The design resolution (0 x 0 without a view).
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    EventDispatcher& getEventDispatcher() { return eventDispatcher; }
    Scheduler& getScheduler() { return scheduler; }
    ActionManager& getActionManager() { return actionManager; }

    /// Back to the state at launch: background writes finished and their completions run, the running
    /// and pending scenes dropped (the running one leaves the stage), timers, actions and listeners
    /// removed, time 0, animating, not ended, no view.
    void reset();

private:
    Stage();
    void finishBackgroundWork();
    void tearDownRunningScene();
    // The whole frame, or only `area` where the framebuffer bound holds the last frame drawn; `ofTheLoop`
    // for mainLoop's own frames, the ones a later partial frame draws over.
    bool drawFrame(const Rect* area, bool ofTheLoop);
    void dropUnusedPictures();
    void noteTouches();

    RefPtr<Scene> runningScene;
    RefPtr<Scene> pendingScene;
    RefPtr<View> view;
    Scheduler scheduler;
    ActionManager actionManager;
    EventDispatcher eventDispatcher;
    bool animating = true;
    bool ended = false;
    bool exitAllowed = true;
    bool focusScanning = false;
    bool reducedMotion = false;
    bool displayStats = false;
    double animationInterval = 1.0 / 60.0;
    double totalTime = 0;
    // When the player last touched the screen, and until when new touches are refused (game time).
    double lastTouchTime = -1;
    double touchesSettleAt = 0;
    unsigned long long touchPhasesSeen = 0;
    unsigned long long refusedTouchesSeen = 0;
    unsigned long long frameCount = 0;
    unsigned long long drawnFrameCount = 0;
    bool needsRedraw = true;
    bool wholeFrame = true;  // else only `damage` changed
    Rect damage;
    int lastTarget = -1;  // the framebuffer drawn into last, and its size: what a partial frame draws over
    Size lastTargetSize;
    bool redrawEveryFrame = false;
    bool drewFrame = false;
};

}  // namespace engine
