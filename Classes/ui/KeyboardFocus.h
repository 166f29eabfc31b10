#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Node.h"

namespace engine {
class ColorLayer;
}
class ParentScene;

/// The keyboard's and a switch's way round a screen, for a child who cannot drag or point: Tab and the
/// arrow keys move a ring between the screen's buttons in reading order (top row first, left to right),
/// Enter or Space presses the button in the ring as a finger would (a touch at its centre, through the
/// same dispatcher, so every lock, sound and answer is the touch's own). Over an open question or picker
/// the ring goes round that alone. A button on another page of a shelf the child may swipe is reached by
/// turning the page; nothing hidden is ever in the ring. Where the screen has a path for the button
/// (a spa tool over the coat), holding Space moves the pressed button along it, as a drag would.
///
/// The ring shows from the first focus key on (a child playing by touch never sees it) and starts on
/// the screen's main action, so Enter alone on home opens the dogs. Scanning, for one switch: the ring
/// moves on by itself every kScanSeconds and Space presses. One per screen; main-thread only.
class KeyboardFocus : public engine::Node {
public:
    static constexpr float kScanSeconds = 1.5f;
    /// How fast a held button follows its path, design units a second.
    static constexpr float kPathSpeed = 900.0f;
    /// The touch id of a press by key, apart from every finger's.
    static constexpr int kKeyTouchId = 9000;

    /// A ring for `screen`, added to it above everything it shows (autoreleased; nullptr without one).
    static KeyboardFocus* create(ParentScene* screen);

    /// Whether the player scans with one switch (the --scan option, or the setting: the stage's flag).
    static bool isScanning();
    /// Whether the ring is in use: a focus key was pressed (on any screen), or scanning is on.
    static bool isInUse();
    /// Forgets that keys were used (a test's fresh start).
    static void forgetUse();

    /// The button in the ring, or nullptr before the first focus key.
    engine::Node* getFocused() const { return focused.get(); }
    /// The buttons the ring can reach now, in reading order.
    std::vector<engine::Node*> reachableButtons() const;
    /// The ring's rectangle in world (design) units: the focused button's bounds and a margin.
    engine::Rect getRingRect() const;

    void onEnter() override;
    void onExit() override;

private:
    KeyboardFocus() = default;
    bool initFor(ParentScene* screen);

    void keyPressed(engine::KeyCode code);
    void keyReleased(engine::KeyCode code);
    void move(int step);
    void focus(engine::Node* node);
    // The button the ring should hold now: the one it holds while still reachable, else the screen's main
    // action, else the first.
    engine::Node* currentOrMainAction(const std::vector<engine::Node*>& buttons) const;
    // The main action of the open question or picker, or else of the screen.
    engine::Node* mainActionNow() const;
    void pressDown();
    void pressUp();
    void tick(float seconds);
    // A held press travels and a switch scans by the clock; otherwise the ring moves only on a frame that
    // something else (a key, a finger, an action, a new screen) already brings.
    bool hasFrameWork() const override { return pressing || isScanning(); }
    void placeRing();

    ParentScene* screen = nullptr;  // the parent: it outlives this node
    engine::RefPtr<engine::Node> focused;
    engine::RefPtr<engine::Node> mainAction;  // the screen's main action when the ring last looked
    std::vector<engine::ColorLayer*> ringParts;  // children: the node tree keeps them
    bool pressing = false;
    engine::Vec2 pressAt;
    std::vector<engine::Vec2> path;  // world points a held press follows
    size_t pathLeg = 0;
    float scanClock = 0;
    unsigned long long touchPhasesSeen = 0;
};
