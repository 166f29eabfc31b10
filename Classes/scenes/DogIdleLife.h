#pragma once

#include <functional>
#include <utility>

namespace engine {
class Sprite;
}
class ParentScene;

/// The dog's life while the player is busy elsewhere, shared by the spa, dress-up and show screens: it
/// blinks (the closed eyes shown for 0.1 s) every 2.0 s, wags its tail (four frames of 0.25 s) every 1.8 s
/// and barks (the screen's `petSound`) every 5.0 s.
///
/// A screen keeps one as a field. In its set-up it gives the dog its closed eyes and tail with `dress` (a
/// new dog) or, once the dog is known, finds them with `adopt` (a dog dressed on an earlier screen); it
/// calls `start` from its `onEnter` and `stop` from its `onExit`, and forwards its `modelCloseEye`,
/// `modelOpenEye` and `playTail` to `blink`, `openEyes` and `wagTail`. The timers and the blink's delay run
/// on the screen, so they pause with it and end with it; the sprites belong to the dog. Main-thread only.
///
///     void Dress::onEnter() { ParentScene::onEnter(); idleLife.start(); }
///     void Dress::modelCloseEye(float) { idleLife.blink(); }
class DogIdleLife {
public:
    DogIdleLife() = default;
    DogIdleLife(const DogIdleLife&) = delete;  // the timers hold its address
    DogIdleLife& operator=(const DogIdleLife&) = delete;

    /// The tag and z-order of the closed eyes and the tail on the dog; other screens find them by tag.
    static constexpr int kTagCloseEyes = 100;
    static constexpr int kTagTail = 101;
    static constexpr int kCloseEyesZOrder = 0;
    static constexpr int kTailZOrder = -1;  // behind the dog picture

    static constexpr float kBlinkEverySeconds = 2.0f;
    static constexpr float kEyesClosedSeconds = 0.1f;
    static constexpr float kWagEverySeconds = 1.8f;
    static constexpr float kTailFrameSeconds = 0.25f;
    static constexpr int kTailFrames = 4;
    static constexpr float kBarkEverySeconds = 5.0f;

    /// Adds the hidden closed eyes ("common/close_eyes_<model>.png") and the tail at rest
    /// ("common/tail_<model>_1.png") to `dog` at model `modelId`'s positions; `screen` is where the timers
    /// will run. A missing picture gives an empty sprite (the texture cache logs its name); a model other
    /// than 1 or 2 uses dog 1's positions.
    void dress(ParentScene* screen, engine::Sprite* dog, int modelId);
    /// Takes the closed eyes and tail that `dress` gave `dog` on another screen. Without them (a dog never
    /// dressed) blinking and wagging do nothing; the bark still sounds.
    void adopt(ParentScene* screen, engine::Sprite* dog, int modelId);

    /// Starts the three repeating timers on the screen; starting again restarts them.
    void start();
    /// Stops the timers and opens eyes closed by a blink in progress.
    void stop();

    /// Shows the closed eyes and opens them 0.1 s later, unless the veto says no.
    void blink();
    void openEyes();
    /// Runs the four tail frames once, 0.25 s each, then puts back the picture the tail showed before.
    /// The tail's children, pictures on the resting tail's canvas centred on it, turn with each frame.
    void wagTail();

    /// Asked before every blink; while it returns true the blink leaves the eyes as they are (the spa
    /// keeps them closed while a tool is held).
    void setBlinkVeto(std::function<bool()> veto) { blinkVeto = std::move(veto); }

    engine::Sprite* getCloseEyesSprite() const { return closeEyesSprite; }
    engine::Sprite* getTailSprite() const { return tailSprite; }

private:
    int modelId = 1;
    engine::Sprite* closeEyesSprite = nullptr;  // owned by the dog
    engine::Sprite* tailSprite = nullptr;       // owned by the dog
    ParentScene* host = nullptr;                // the screen the timers run on; it owns this object
    std::function<bool()> blinkVeto;
};
