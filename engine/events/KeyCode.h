#pragma once

namespace engine {

/// The keys the game reacts to. The device back key arrives as Back; on desktop Escape and Backspace
/// are the back key too, so all three names are the same value.
enum class KeyCode {
    Back,
    Escape = Back,
    Backspace = Back,
    Menu,
    Other,
};

const char* toString(KeyCode code);

}  // namespace engine
