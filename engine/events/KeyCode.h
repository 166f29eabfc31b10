#pragma once

#include <string>

namespace engine {

/// The keys the game reacts to. The device back key arrives as Back; on desktop Escape and Backspace
/// are the back key too, so all three names are the same value. Tab, the arrows, Enter and Space move
/// and press the keyboard focus (a switch interface sends Space and Enter); BackTab is Shift+Tab.
enum class KeyCode {
    Back,
    Escape = Back,
    Backspace = Back,
    Menu,
    Tab,
    BackTab,
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
    Other,
};

/// The key's name as scripts write it ("back", "tab", "shift-tab", "left", ..., "space").
const char* toString(KeyCode code);
/// The key a script's name stands for; false when it names none the game reacts to ("menu" and
/// "other" are not the player's to press).
bool keyCodeFromName(const std::string& name, KeyCode& code);

}  // namespace engine
