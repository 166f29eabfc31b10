/*
 * Names keys in lower case; Escape and Backspace equal Back, so they give "back".
 */
#include "engine/events/KeyCode.h"

namespace engine {

const char* toString(KeyCode code) {
    switch (code) {
        case KeyCode::Back: return "back";
        case KeyCode::Menu: return "menu";
        case KeyCode::Other: return "other";
    }
    return "other";
}

}  // namespace engine
