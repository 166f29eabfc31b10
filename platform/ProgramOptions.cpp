/*
 * Turns the command line into a complete set of options. Parsing first fills in defaults from the
 * environment and the build's asset paths, then lets arguments overwrite them. The slash rules are
 * applied last, so they hold whether a path came from a default or the user. The first bad
 * argument ends parsing with a message.
 */
#include "platform/ProgramOptions.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace platform {

namespace {

// An unset variable reads as empty, since a string can't be built from null; callers then treat
// unset and empty alike.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An empty path would become "/", the root directory; parse() refuses empty option values before
// they get here.
std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Stops at one character so that the root survives: "/a//" gives "/a", but "//" gives "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Without HOME the paths built on this become relative to the working directory.
std::string homeDirectory() {
    std::string home = environment("HOME");
    return home.empty() ? std::string(".") : withoutTrailingSlash(home);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// With HOME=/home/me and no XDG_DATA_HOME this gives "/home/me/.local/share/pawvella/".
std::string defaultDataDirectory() {
    std::string base = environment("XDG_DATA_HOME");
    if (base.empty()) base = homeDirectory() + "/.local/share";
    return withTrailingSlash(base) + "pawvella/";
}

// XDG_PICTURES_DIR is usually not in the environment but in user-dirs.dirs, as a line like
// XDG_PICTURES_DIR="$HOME/Pictures".
std::string picturesDirectoryFromUserDirs() {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) config = homeDirectory() + "/.config";
    // If the file can't be opened, the first getline fails and the result is empty, which sends
    // the caller to its next choice.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    const std::string_view key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // Searching back from position 0 can match only at the start, so this is a prefix test and
        // a commented-out line is skipped.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // Nothing else expands the variable here. Dropping its 5 characters turns "$HOME/Pictures"
        // into "/home/me/Pictures" when HOME is /home/me.
        if (value.rfind("$HOME", 0) == 0) value = homeDirectory() + value.substr(5);
        return value;
    }
    return {};
}

// The environment wins over user-dirs.dirs, which wins over the home folder; an empty answer
// passes on to the next.
std::string defaultPicturesDirectory() {
    std::string dir = environment("XDG_PICTURES_DIR");
    if (dir.empty()) dir = picturesDirectoryFromUserDirs();
    if (dir.empty()) dir = homeDirectory() + "/Pictures";
    return withoutTrailingSlash(dir);
}

std::string defaultAssetDirectory() {
#ifdef PAWVELLA_INSTALLED_ASSET_DIR
    // The installed tree counts only if it exists, so a program run before installation moves on
    // to the next choice.
    if (isDirectory(PAWVELLA_INSTALLED_ASSET_DIR)) return withTrailingSlash(PAWVELLA_INSTALLED_ASSET_DIR);
#endif
#ifdef PAWVELLA_SOURCE_ASSET_DIR
    return withTrailingSlash(PAWVELLA_SOURCE_ASSET_DIR);
#else
    return "assets/";
#endif
}

// "640x960" -> 640, 960. Both sides positive and at most the largest texture llvmpipe makes.
bool parseFrameSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    // Rejects text with no "x" or with a side missing, such as "x960" or "640x".
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the first "x" is exempt, so signs, spaces and a second "x" all fail.
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    }
    // At most five digits a side keeps the number within 99999, which atoi can hold in an int.
    if (x > 5 || text.size() - x - 1 > 5) return false;
    width = std::atoi(text.substr(0, x).c_str());
    height = std::atoi(text.substr(x + 1).c_str());
    constexpr int kLargestSide = 16384;
    // Both outputs are already written here: "20000x100" stores 20000 and still returns false, so
    // a caller must not use them after a failure.
    return width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide;
}

}  // namespace

// After a false return the fields hold a mix of defaults and the arguments read so far, with the
// slash rules not yet applied.
bool ProgramOptions::parse(int argc, char** argv, std::string& error) {
    dataDirectory = defaultDataDirectory();
    picturesDirectory = defaultPicturesDirectory();
    assetDirectory = defaultAssetDirectory();

    struct ValueOption {
        const char* name;
        std::string* target;
    };
    std::string frameText;
    // The frame size goes to a local string because it still has to be parsed into two numbers;
    // the other values land directly in their fields.
    const ValueOption valueOptions[] = {
        {"--frame", &frameText},          {"--script", &scriptPath},        {"--trace", &tracePath},
        {"--shot-dir", &shotDirectory},   {"--data-dir", &dataDirectory},   {"--pictures-dir", &picturesDirectory},
        {"--assets", &assetDirectory},
    };

    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--headless") {
            headless = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after a help request, so a later bad argument still makes it fail.
            helpRequested = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        // Splits at the first "=", so "--data-dir=/tmp/a=b" yields the value "/tmp/a=b".
        if (const size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& candidate : valueOptions) {
            if (name == candidate.name) option = &candidate;
        }
        // "--headless=1" also ends here, because flags are matched above as whole arguments and
        // have no table entry.
        if (!option) {
            error = "unknown option '" + argument + "'";
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "option " + name + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like and steps past it: in "--trace
            // --headless" the trace path is "--headless".
            value = argv[++i];
        }
        // Catches both "--trace=" and an empty separate argument.
        if (value.empty()) {
            error = "option " + name + " needs a value";
            return false;
        }
        *option->target = value;
        // The target's address tells which option was matched, so the size is parsed only for
        // --frame.
        if (option->target == &frameText && !parseFrameSize(frameText, frameWidth, frameHeight)) {
            error = "--frame wants WIDTHxHEIGHT in pixels, such as 640x960, not '" + frameText + "'";
            return false;
        }
    }
    dataDirectory = withTrailingSlash(dataDirectory);
    assetDirectory = withTrailingSlash(assetDirectory);
    picturesDirectory = withoutTrailingSlash(picturesDirectory);
    return true;
}

std::string ProgramOptions::usage(const char* programName) {
    return std::string("usage: ") + programName +
           " [options]\n"
           "  --frame WxH         frame size in pixels (default: fit the display; 640x960 headless)\n"
           "  --headless          no window: EGL surfaceless context, silent audio, fixed 1/60 s steps\n"
           "  --script FILE       scripted input; the program ends after the last line\n"
           "  --trace FILE        JSON-lines trace of what the game does to the outside\n"
           "  --shot-dir DIR      where the script's shot lines write their PNG files (default: .)\n"
           "  --data-dir DIR      the writable directory (default: $XDG_DATA_HOME/pawvella/)\n"
           "  --pictures-dir DIR  where photos go, under DIR/Pawvella/ (default: the Pictures folder)\n"
           "  --assets DIR        the asset tree (default: the installed one, else the source tree's)\n";
}

}  // namespace platform
