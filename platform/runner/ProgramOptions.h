#pragma once

#include <string>
#include <vector>

namespace platform {

/// The command line of a Pawvella program, with every default filled in.
struct ProgramOptions {
    /// The most pixels a --frame may have: an 8K screen's, either way up. The game keeps several buffers
    /// of the frame's size (the frame, a photo's capture, the screenshot's output), each 133 MB at that
    /// size; a larger frame would only sit in memory without drawing.
    static constexpr long long kLargestFramePixels = 7680LL * 4320;

    int frameWidth = 0;  // the output asked for, pixels; 0 = the backend chooses (headless: the design's size)
    int frameHeight = 0;
    bool headless = false;
    std::string scriptPath;  // empty: no script
    std::string tracePath;   // empty: no trace
    std::string shotDirectory = ".";
    std::string dataDirectory;      // ends in "/"
    std::string picturesDirectory;  // no trailing "/"
    std::string assetDirectory;     // ends in "/"
    bool helpRequested = false;
    bool versionRequested = false;

    // What a parent or a classroom sets, also from the configuration files below.
    bool fullscreen = false;
    bool noSound = false;  // silent for this run; the player's stored sound switch is left alone
    bool reducedMotion = false;  // nothing shakes or zooms (the player's wish for less motion)
    bool scan = false;     // the keyboard focus moves by itself and Space presses (a one-switch player)
    bool noQuit = false;   // the game's own exit question never ends it (a kiosk or classroom machine)

    /// The configuration files read before the command line, in order, later ones winning: the system-wide
    /// one under the install prefix's etc/, then the user's under $XDG_CONFIG_HOME. Filled in by the
    /// constructor; a test may point them elsewhere before `parse`.
    std::vector<std::string> configFiles;
    /// One line per malformed configuration line, "FILE:LINE: reason", for the caller to log.
    std::vector<std::string> configWarnings;

    ProgramOptions();

    /// Reads the configuration files, then `argv[1..argc-1]`. Returns false with a one-line message in
    /// `error` for an unknown option, a missing value or a malformed or oversized frame size. Defaults come from the
    /// environment (XDG folders, HOME) and from where the program is installed.
    bool parse(int argc, char** argv, std::string& error);

    /// The one line an unknown option is answered with.
    static std::string usageLine(const char* programName);
    /// The text `--help` prints.
    static std::string usage(const char* programName);
    /// The text `--version` prints.
    static std::string versionText(const char* programName);

    /// The folder the running program lies in, from the kernel (no trailing "/"); empty when unknown.
    static std::string programDirectory();

private:
    void readConfigFile(const std::string& path);
    bool setSwitch(const std::string& name, const std::string& value);
};

}  // namespace platform
