#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"

namespace platform {

/// A parsed input script: one command per line, '#' starts a comment, coordinates in design units
/// (origin lower-left of the visible design area). The whole text is parsed before anything runs, so a
/// bad line stops the run before its first frame.
class Script {
public:
    struct Command {
        enum class Kind { Wait, Tap, Down, Move, Up, Drag, KeyBack, Key, HoldKey, Background, Foreground, Shot, Counts, Memory };
        Kind kind = Kind::Wait;
        int line = 0;
        int frames = 0;        // wait: round(seconds * 60)
        engine::Vec2 from;     // tap, down, move, up: the point; drag: the start
        engine::Vec2 to;       // drag: the end
        int steps = 0;         // drag: the number of moves
        std::string fileName;  // shot
        engine::KeyCode key = engine::KeyCode::Other;  // key, hold: the key; hold: `frames` held down
    };

    /// The largest script file read, in bytes: the longest the tests write are a few hundred kilobytes;
    /// a file past this is none a person or a test wrote, and would be held whole in memory.
    static constexpr size_t kLargestFile = 16 * 1024 * 1024;
    /// The most moves a drag may have: each is a frame queued at once, and a minute of frames is more
    /// than any finger takes over one stroke.
    static constexpr int kLongestDrag = 3600;

    /// Parses a script text. Returns false with "script:<line>: <what is wrong>" in `error` at the first
    /// malformed line; `commands()` is then empty.
    bool parse(const std::string& text, std::string& error);
    /// Reads and parses a file. An unreadable file, a folder, a pipe, a device, a file over kLargestFile
    /// and a file without a single command are errors naming the path; it never blocks.
    bool load(const std::string& path, std::string& error);

    const std::vector<Command>& commands() const { return list; }

private:
    std::vector<Command> list;
};

}  // namespace platform
