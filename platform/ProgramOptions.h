#pragma once

#include <string>

namespace platform {

/// The command line of a Pawvella program, with every default filled in.
struct ProgramOptions {
    int frameWidth = 0;  // pixels; 0 = the backend chooses (headless: 640 x 960)
    int frameHeight = 0;
    bool headless = false;
    std::string scriptPath;  // empty: no script
    std::string tracePath;   // empty: no trace
    std::string shotDirectory = ".";
    std::string dataDirectory;      // ends in "/"
    std::string picturesDirectory;  // no trailing "/"
    std::string assetDirectory;     // ends in "/"
    bool helpRequested = false;

    /// Reads `argv[1..argc-1]`. Returns false with a one-line message in `error` for an unknown option,
    /// a missing value or a malformed frame size. Defaults come from the environment (XDG folders, HOME).
    bool parse(int argc, char** argv, std::string& error);

    /// The text `--help` prints.
    static std::string usage(const char* programName);
};

}  // namespace platform
