#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/runner/InputSink.h"
#include "platform/runner/Script.h"

namespace platform {

/// Plays a script into an InputSink, one fixed frame at a time: each line becomes moves (a touch, the
/// back key, a shot...) and the frames to run after them. The runner asks before each frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(InputSink& sink) : sink(sink) {}

    /// Reads the whole script; false with the reason in `error` (the file, the line) when it cannot.
    bool load(const std::string& path, std::string& error);
    bool isLoaded() const { return loaded; }

    /// Makes the moves due before the next frame, stopping as soon as `ended()` says the game is over.
    /// True when a frame is to run now; false once the script has run out or the game has ended.
    bool toNextFrame(const std::function<bool()>& ended);

private:
    // One move: what to do, then how many fixed frames to run after it.
    struct Move {
        std::function<void()> action;
        int frames = 0;
    };

    // Turns a script line into moves at the end of the queue.
    void queue(const Script::Command& command);

    InputSink& sink;
    Script script;
    bool loaded = false;
    size_t nextCommand = 0;
    std::deque<Move> moves;
    int framesToRun = 0;  // left of the current move
};

}  // namespace platform
