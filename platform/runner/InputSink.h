#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "platform/runner/Platform.h"

namespace platform {

/// Where the script player's moves go, as the player's own would: the runner hands them to the game.
/// Touch locations are design units, as the game lays itself out.
class InputSink {
public:
    virtual ~InputSink() = default;

    virtual void touch(InputEvent::Kind phase, int touchId, engine::Vec2 design) = 0;
    /// The back key, pressed and released.
    virtual void back() = 0;
    /// A focus key (Tab, the arrows, Enter, Space) going down or coming up.
    virtual void key(engine::KeyCode code, bool pressed) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    /// A screenshot of what the player sees, written as `fileName` in the shot folder.
    virtual void shot(const std::string& fileName) = 0;
};

}  // namespace platform
