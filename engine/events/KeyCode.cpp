/*
 * Maps keys to the names scripts use and back. Both directions share toString, so a name is
 * spelled in one place.
 */
#include "engine/events/KeyCode.h"

namespace engine {

namespace {
// A key missing here cannot be named by a script: "menu" matches no entry, so keyCodeFromName
// returns false and leaves code untouched.
constexpr KeyCode kPressable[] = {KeyCode::Back, KeyCode::Tab,  KeyCode::BackTab, KeyCode::Left, KeyCode::Right,
                                  KeyCode::Up,   KeyCode::Down, KeyCode::Enter,   KeyCode::Space};
}

const char* toString(KeyCode code) {
    switch (code) {
        case KeyCode::Back: return "back";
        case KeyCode::Menu: return "menu";
        case KeyCode::Tab: return "tab";
        case KeyCode::BackTab: return "shift-tab";
        case KeyCode::Left: return "left";
        case KeyCode::Right: return "right";
        case KeyCode::Up: return "up";
        case KeyCode::Down: return "down";
        case KeyCode::Enter: return "enter";
        case KeyCode::Space: return "space";
        case KeyCode::Other: return "other";
    }
    // Reached only by a value outside the enumerators.
    return "other";
}

bool keyCodeFromName(const std::string& name, KeyCode& code) {
    for (KeyCode candidate : kPressable) {
        if (name == toString(candidate)) {
            code = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace engine
