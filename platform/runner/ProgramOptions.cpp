/*
 * Turns the environment, the configuration files and the command line into one filled-in set of
 * options. The constructor only lists the configuration files; parse sets the default folders,
 * reads those files in order and then walks the arguments, so a later source overwrites an earlier
 * one. Switches from files and from the command line meet in setSwitch, which writes the option
 * fields directly. A bad configuration line becomes a warning and reading goes on, while a bad
 * argument ends parse with false and a message. Folder paths get their final slash form last,
 * after any override.
 */
#include "platform/runner/ProgramOptions.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace platform {

namespace {

// An unset variable and an empty one both come back as "", so callers need only one test. The null
// check matters because a std::string must not be built from a null pointer.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A configuration file's text, "" when there is none. Read as any file a person may have put there: a
// FIFO must not block the launch, nor a link to a device fill the memory.
std::string readConfigText(const std::string& path) {
    constexpr size_t kLargestConfigFile = 64 * 1024;  // bytes; ours are a few lines
    std::string text, error;
    // Only the Unfit result is logged; any other outcome passes without a word.
    if (engine::readSmallFile(path, kLargestConfigFile, text, error) == engine::SmallFileRead::Unfit) {
        engine::Log::warning("config", "ignored %s: %s", path.c_str(), error.c_str());
    }
    // The byte-order mark some editors put before UTF-8 text is no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The same idiom is used for keys and options below.
    if (text.rfind(kByteOrderMark, 0) == 0) text.erase(0, kByteOrderMark.size());
    return text;
}

// Adds a slash only where one is missing, so applying it twice changes nothing. An empty path
// would become "/"; parse refuses empty option values before they reach this.
std::string withTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Stops at one character so that the root survives: "/a//" gives "/a", and "//" gives "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// An XDG folder variable as the rules read it: a relative path is invalid and ignored, not taken
// relative to wherever the game happened to be started.
std::string absoluteFromEnvironment(const char* name) {
    std::string value = environment(name);
    return isAbsolute(value) ? value : std::string();
}

std::string homeDirectory() {
    // A relative HOME counts as none, so the fallback below covers it too.
    std::string home = absoluteFromEnvironment("HOME");
    if (home.empty()) {
        // Started without HOME (a service, a cron job, `env -i`): the account's own home, never the
        // current folder, which may be anywhere and is no place for a child's photos.
        if (const passwd* account = ::getpwuid(::getuid()); account && isAbsolute(account->pw_dir ? account->pw_dir : "")) {
            home = account->pw_dir;
        }
    }
    // With neither source the root is used, so the result is always absolute and never empty, and
    // callers can append to it without a check.
    return home.empty() ? std::string("/") : withoutTrailingSlash(home);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as one; a failed call reads as "no
    // folder".
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string defaultDataDirectory() {
    std::string base = absoluteFromEnvironment("XDG_DATA_HOME");
    // With HOME=/home/me and no usable XDG_DATA_HOME, the result is
    // "/home/me/.local/share/pawvella/".
    if (base.empty()) base = homeDirectory() + "/.local/share";
    return withTrailingSlash(base) + "pawvella/";
}

std::string configHome() {
    std::string config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) config = homeDirectory() + "/.config";
    return withoutTrailingSlash(config);
}

// XDG_PICTURES_DIR is usually not in the environment but in user-dirs.dirs, as a line like
// XDG_PICTURES_DIR="$HOME/Pictures".
std::string picturesDirectoryFromUserDirs() {
    std::istringstream in(readConfigText(configHome() + "/user-dirs.dirs"));
    std::string line;
    const std::string_view key = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        // The key must open the line, so lines commented out with "#" are passed over.
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        // The size check keeps a lone quote from counting as both the opening and the closing one,
        // which would make the length passed to substr wrap around.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // 5 is the length of "$HOME": with home "/home/me", "$HOME/Pictures" becomes
        // "/home/me/Pictures".
        if (value.rfind("$HOME", 0) == 0) value = homeDirectory() + value.substr(5);
        // The first matching line settles it. A value that is still relative gives "", and the
        // caller moves on to its next default.
        return isAbsolute(value) ? value : std::string();
    }
    return {};
}

std::string defaultPicturesDirectory() {
    std::string dir = absoluteFromEnvironment("XDG_PICTURES_DIR");
    if (dir.empty()) dir = picturesDirectoryFromUserDirs();
    if (dir.empty()) dir = homeDirectory() + "/Pictures";
    return withoutTrailingSlash(dir);
}

// The prefix the program is installed under: the folder above the one it lies in.
std::string installPrefix() {
    // A program in "/opt/game/bin" gives "/opt/game"; one in "/bin" gives "/", where plain cutting
    // at the slash would leave an empty string.
    std::string directory = ProgramOptions::programDirectory();
    const size_t slash = directory.rfind('/');
    if (directory.empty() || slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : directory.substr(0, slash);
}

std::string systemConfigFile() {
    const std::string prefix = installPrefix();
    // With no known prefix there is no system-wide file, and the constructor leaves it out of the
    // list.
    if (prefix.empty()) return {};
    // A distribution's package lives under /usr, whose configuration is in /etc, not /usr/etc.
    if (prefix == "/usr") return "/etc/pawvella/pawvella.conf";
    return withTrailingSlash(prefix) + "etc/pawvella/pawvella.conf";
}

std::string defaultAssetDirectory() {
    // The installed tree beside the program, wherever the prefix was moved to; a program run from its
    // build folder has none there and uses the checkout's.
#ifdef PAWVELLA_ASSETS_FROM_PROGRAM
    const std::string directory = ProgramOptions::programDirectory();
    if (!directory.empty()) {
        const std::string installed = directory + "/" PAWVELLA_ASSETS_FROM_PROGRAM;
        if (isDirectory(installed)) return withTrailingSlash(installed);
    }
#endif
#ifdef PAWVELLA_SOURCE_ASSET_DIR
    return withTrailingSlash(PAWVELLA_SOURCE_ASSET_DIR);
#else
    // This last resort is relative to the folder the program was started in.
    return "assets/";
#endif
}

// "yes" and "no" in the spellings people write in configuration files; false for anything else.
bool parseSwitch(std::string value, bool& on) {
    // Lowers ASCII letters by hand, so the result does not depend on the locale.
    for (char& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* yes : {"1", "yes", "true", "on"}) {
        // Assigns and returns in one step: the value of the assignment is true, which also reports
        // success.
        if (value == yes) return on = true;
    }
    for (const char* no : {"0", "no", "false", "off"}) {
        if (value == no) {
            on = false;
            return true;
        }
    }
    // The switch is left untouched here, so it keeps what an earlier source set.
    return false;
}

std::string trimmed(const std::string& text) {
    // Counting "\r" as blank lets files with CR LF line ends parse like any other.
    const size_t first = text.find_first_not_of(" \t\r");
    // All-blank text must leave here: substr would otherwise be given npos as its start and throw.
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "640x960" -> 640, 960. Both sides positive and at most the largest texture llvmpipe makes.
bool parseFrameSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    // Refuses a missing "x" and one with nothing before or after it.
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the first "x" is skipped, so signs, blanks and a second "x" all fail.
        if (i != x && (text[i] < '0' || text[i] > '9')) return false;
    }
    // At most five digits a side keeps both numbers at 99999 or below, well within int for atoi.
    if (x > 5 || text.size() - x - 1 > 5) return false;
    width = std::atoi(text.substr(0, x).c_str());
    height = std::atoi(text.substr(x + 1).c_str());
    // Catches zeros such as "0x960"; both outputs have been written by then, so callers must go by
    // the result.
    return width > 0 && height > 0;
}

}  // namespace

ProgramOptions::ProgramOptions() {
    const std::string system = systemConfigFile();
    if (!system.empty()) configFiles.push_back(system);
    configFiles.push_back(configHome() + "/pawvella/pawvella.conf");
}

std::string ProgramOptions::programDirectory() {
    char path[4096];
    // readlink adds no terminating null, so the string below is built from the returned length. A
    // failure returns -1 and ends in an empty result.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string program(path, static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}

// False covers an unknown name as well as an unreadable value, and in both cases no field changes.
// Names come without the leading "--".
bool ProgramOptions::setSwitch(const std::string& name, const std::string& value) {
    bool* target = name == "fullscreen" ? &fullscreen
                   : name == "nosound"  ? &noSound
                   : name == "noquit"   ? &noQuit
                   : name == "scan"     ? &scan
                   : name == "reduced-motion" ? &reducedMotion
                                        : nullptr;
    return target && parseSwitch(value, *target);
}

void ProgramOptions::readConfigFile(const std::string& path) {
    std::istringstream in(readConfigText(path));  // no file is the usual case, and fine
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so a warning's number matches the
        // line in an editor.
        ++number;
        // Without a "#", find returns npos and substr keeps the whole line. "scan = yes  # one
        // switch" is cut and trimmed to "scan = yes", then split into "scan" and "yes".
        const std::string text = trimmed(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        const size_t equals = text.find('=');
        const std::string name = equals == std::string::npos ? text : trimmed(text.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : trimmed(text.substr(equals + 1));
        // A bare name is refused here, although the command line accepts one as "yes".
        if (equals == std::string::npos || !setSwitch(name, value)) {
            configWarnings.push_back(path + ":" + std::to_string(number) + ": ignored '" + text +
                                     "' (expected fullscreen, nosound, noquit, scan or reduced-motion = yes or no)");
        }
    }
}

bool ProgramOptions::parse(int argc, char** argv, std::string& error) {
    dataDirectory = defaultDataDirectory();
    picturesDirectory = defaultPicturesDirectory();
    assetDirectory = defaultAssetDirectory();
    for (const std::string& path : configFiles) readConfigFile(path);

    struct ValueOption {
        const char* name;
        std::string* target;
    };
    // The frame size needs a text of its own because it is parsed into two numbers; the other
    // options are written straight into their fields.
    std::string frameText;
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
            // Only noted: the loop goes on, so a bad argument after it still makes parse fail.
            helpRequested = true;
            continue;
        }
        if (argument == "--version") {
            versionRequested = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        // Splits at the first "=", so a value may contain more: "--trace=a=b" gives "--trace" and
        // "a=b". The flags above were compared whole, so "--headless=yes" ends as an unknown
        // option.
        if (const size_t equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        if (name == "--fullscreen" || name == "--nosound" || name == "--noquit" || name == "--scan" ||
            name == "--reduced-motion") {
            // A bare switch turns it on; "=no" turns off what a configuration file turned on.
            if (!setSwitch(name.substr(2), hasValue ? value : "yes")) {
                error = name + " takes yes or no, not '" + value + "'";
                return false;
            }
            continue;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& candidate : valueOptions) {
            if (name == candidate.name) option = &candidate;
        }
        if (!option) {
            error = "unknown option '" + argument + "'";
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = "option " + name + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, and the increment keeps the loop
            // from reading it again as an option.
            value = argv[++i];
        }
        // Catches both "--trace=" and an empty separate argument.
        if (value.empty()) {
            error = "option " + name + " needs a value";
            return false;
        }
        *option->target = value;
        // Comparing the target's address singles out --frame; for other options the parser is not
        // run.
        if (option->target == &frameText && !parseFrameSize(frameText, frameWidth, frameHeight)) {
            error = "--frame wants WIDTHxHEIGHT in pixels, such as 640x960, not '" + frameText + "'";
            return false;
        }
        // The product is formed in long long because 99999 x 99999 is beyond a 32-bit int. The
        // limit itself passes: 7680 x 4320 = 33177600 is not greater than it.
        if (option->target == &frameText &&
            static_cast<long long>(frameWidth) * frameHeight > ProgramOptions::kLargestFramePixels) {
            error = "--frame " + frameText + " has more pixels than an 8K screen (7680x4320), the most a frame may have";
            return false;
        }
    }
    // Done after the loop so that defaults and given paths end in the same form, which code
    // joining file names onto them relies on.
    dataDirectory = withTrailingSlash(dataDirectory);
    assetDirectory = withTrailingSlash(assetDirectory);
    picturesDirectory = withoutTrailingSlash(picturesDirectory);
    return true;
}

std::string ProgramOptions::usageLine(const char* programName) {
    return std::string("usage: ") + programName + " [options]   (" + programName + " --help lists them)\n";
}

std::string ProgramOptions::versionText(const char* programName) {
#ifdef PAWVELLA_VERSION
    // The macro must be a string literal, since it is joined to its neighbours at compile time.
    return std::string(programName) + " " PAWVELLA_VERSION "\n";
#else
    return std::string(programName) + " (no version)\n";
#endif
}

// This text is kept by hand: an option added to parse or setSwitch has to be added here too, and a
// new switch also in the warning readConfigFile writes.
std::string ProgramOptions::usage(const char* programName) {
    return std::string("usage: ") + programName +
           " [options]\n"
           "  --fullscreen        start in full screen (F11 switches at any time)\n"
           "  --nosound           silent for this run; the game's own sound switch is left as it is\n"
           "  --noquit            the game's exit question never ends it (for classrooms and kiosks)\n"
           "  --scan              the keyboard focus moves on by itself every 1.5 s and Space presses (one switch)\n"
           "  --reduced-motion    nothing shakes or zooms\n"
           "  --frame WxH         frame size in pixels (default: fit the display; 640x960 headless)\n"
           "  --headless          no window: EGL surfaceless context, silent audio, fixed 1/60 s steps\n"
           "  --script FILE       scripted input; the program ends after the last line\n"
           "  --trace FILE        JSON-lines trace of what the game does to the outside\n"
           "  --shot-dir DIR      where the script's shot lines write their PNG files (default: .)\n"
           "  --data-dir DIR      the writable directory (default: $XDG_DATA_HOME/pawvella/)\n"
           "  --pictures-dir DIR  where photos go, under DIR/Pawvella/ (default: the Pictures folder)\n"
           "  --assets DIR        the asset tree (default: the installed one, else the source tree's)\n"
           "  --version           print the version and exit\n"
           "  --help              print this text and exit\n"
           "\n"
           "fullscreen, nosound, noquit, scan and reduced-motion may also be set, one \"NAME = yes\" or \"NAME = no\" a line, in\n"
           "$XDG_CONFIG_HOME/pawvella/pawvella.conf and in the system-wide etc/pawvella/pawvella.conf;\n"
           "the user's file wins over the system's, and the command line over both.\n";
}

}  // namespace platform
