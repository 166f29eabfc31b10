#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace engine {
class Image;
}

namespace testsupport {

/// One installation of the game for end-to-end tests: a data folder and a
/// pictures folder that survive between runs, like a phone's, and the real
/// program run headless with a script. Each run keeps its own trace; the
/// screenshots of every run go to one folder.
class GameInstallation {
public:
    /// `program`: the pawvella executable; `assets`: the asset tree it runs on.
    GameInstallation(std::string program, std::string assets);

    /// Runs `script` on a frame of `frame` ("WxH") with `extraOptions` appended
    /// to the command line; returns the exit status (-1 when the program did not
    /// exit normally).
    int play(const std::string& script, const std::string& frame = "640x960", const std::string& extraOptions = "");
    /// The same with `environment` ("NAME=value ... " or a wrapping command, ending in a space) in front of
    /// the program on the command line.
    int playIn(const std::string& environment, const std::string& script, const std::string& frame = "640x960",
               const std::string& extraOptions = "");

    /// Runs `script` as play() does but as a player hears it: in real time, in an offscreen window, the
    /// sound written by SDL's disk audio driver (see heard()). A small frame keeps each frame's drawing
    /// well inside its time, so the run keeps pace with the clock.
    int listen(const std::string& script, const std::string& frame = "160x240", const std::string& extraOptions = "");
    /// What the last listen() played: 16-bit samples, interleaved, in the format the device was opened
    /// with (deviceFormatOf(errors())).
    std::vector<int16_t> heard() const;

    /// What the last run wrote to standard error (its log).
    std::string errors() const;
    /// The whole trace of the last run.
    std::string trace() const;
    /// The trace lines of the last run with `ev` of `event` that contain `text`.
    std::vector<std::string> traced(const std::string& event, const std::string& text = "") const;
    /// A screenshot of a `shot` line, decoded; nullptr (and a test failure) when
    /// it is missing. Autoreleased.
    engine::Image* shot(const std::string& name) const;

    std::string dataFolder() const { return dir.file("data"); }
    std::string picturesFolder() const { return dir.file("pictures"); }
    std::string shotFolder() const { return dir.file("shots"); }
    /// A path inside this installation's temporary folder.
    std::string file(const std::string& name) const { return dir.file(name); }

private:
    int run(const std::string& environment, const std::string& mode, const std::string& script,
            const std::string& frame, const std::string& extraOptions);
    std::string tracePath() const;

    std::string program;
    std::string assets;
    TempDir dir;
    int runs = 0;
};

/// What the program's audio device plays: frames a second and channels.
struct DeviceFormat {
    int rate = 0;
    int channels = 0;
};
/// The format the program's log says its audio device was opened with; zeros when it says none.
DeviceFormat deviceFormatOf(const std::string& log);

/// The time `t` of a trace line, or -1.
double timeOf(const std::string& traceLine);
/// A file's whole content; empty when it cannot be read.
std::string readWholeFile(const std::string& path);
/// `text` quoted for the shell.
std::string shellQuoted(const std::string& text);

}  // namespace testsupport
