#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "platform/runner/Platform.h"
#include "platform/runner/ProgramOptions.h"

namespace engine {
class Application;
}

namespace platform {

// What every edition defines once, in its edition file (platform/native/NativeEdition.cpp,
// platform/web/WebEdition.cpp), beside the message catalogue of MessageCatalogue.h. The build's side of
// the same choices (which sources, which engine units) is the edition's Edition.cmake.

/// Creates the game's application object; called once, after the GL context and the view exist, with
/// what the platform offers the game's system functions (valid while the program runs).
using ApplicationFactory = std::function<engine::Application*(const DeviceServices& device)>;

/// What the game tells the runner before anything starts.
struct GameEntry {
    /// The area the game is laid out for, upright, in design units: a window takes its shape, and a
    /// headless run without --frame draws it at one pixel a unit.
    int designWidth = 0;
    int designHeight = 0;
    ApplicationFactory makeApplication;
};

/// Runs a Pawvella program: parses the command line, sets up files, the trace, the GL context (window or
/// headless), the audio device and the view, launches the application `game` makes, then
/// plays the script (or the interactive loop). Returns the exit status: 0 when the script or the game
/// ends, 1 when the context or the launch fails, 2 for a bad option or a malformed script line.
/// Natively it blocks until the end; in a browser it hands the frames to the page's loop and returns at
/// once.
int runProgram(int argc, char** argv, const GameEntry& game);

/// The sentence telling the player a photo is saved, in this edition's word for where photos go; "" for
/// the game's default.
const char* photoSavedText();

/// The backend the edition offers for `options` (a window, an offscreen context, a canvas).
std::unique_ptr<Platform> makePlatform(const ProgramOptions& options);
/// The edition's audio device, open, or nullptr (logged) when none can be had: the game then plays
/// silently on Sound's own backend.
std::unique_ptr<engine::AudioBackend> openAudioDevice(const ProgramOptions& options);

}  // namespace platform
