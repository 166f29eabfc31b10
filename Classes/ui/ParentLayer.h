#pragma once

#include "engine/events/KeyboardListener.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class TouchListener;
}  // namespace engine

/// The base of every layer shown above a screen: dims what lies below, forwards key releases to a hook,
/// and has the one-second button lock. It takes no touches itself; subclasses that block them add their own.
class ParentLayer : public engine::Layer {
public:
    bool init() override;
    void onEnter() override;

    /// Called on every key release while the layer is on stage; does nothing here.
    virtual void onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* event);
    /// The device back key while this layer is over a screen: a layer with a way out takes it as the
    /// player's "no" (as a phone's back key closes a dialog) and returns true; the screen then leaves the
    /// key alone. False here: the key is the screen's.
    virtual bool answerBackKey();

    /// Clears the lock 1.0 s from now. The caller sets `isMenuLocked` itself first.
    void stopMenuTouch();
    void enableMenu();

    bool getIsMenuLocked() const { return isMenuLocked; }
    /// The button the keyboard focus starts on while this layer is open; nullptr here: the first in
    /// reading order.
    virtual engine::Node* getMainAction() const;
    /// Whether this layer takes every touch that reaches it (a question, a picker): the screen below is
    /// out of reach while it is open.
    bool isBlockingTouches() const { return touchBlocker != nullptr; }

    /// The click of a tap on a button that has no sound of its own ("button_common.mp3", played once),
    /// so that every tap that does something is heard.
    static void playTapSound();

protected:
    /// Makes this layer take and swallow every touch that reaches it, wherever it lands; its own
    /// buttons, above it, are still asked first. Registered once, however often it is called.
    void swallowTouchesBelow();

    bool isMenuLocked = false;

private:
    engine::TouchListener* touchBlocker = nullptr;  // the dispatcher keeps it
};
