/*
 * Turns script text into a checked list of commands, all or nothing. Script::load fetches the file
 * and hands its text to Script::parse, which strips comments, splits each line into words and
 * passes them to parseLine. That function picks the command by its first word and checks count,
 * form and range before filling in the fields, with seconds already converted to frames. Error
 * texts gain their line number in parse, and the member list is replaced only after the last line
 * has passed.
 */
#include "platform/runner/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/io/Files.h"

namespace platform {

namespace {

// Converts script seconds to fixed frames: "wait 0.5" becomes 30 frames, and "wait 0.01" gives
// 0.6, which rounds to 1.
constexpr double kFramesPerSecond = 60;

// Accepts a token only when strtod consumes it whole, so "12x" fails because parsing stops at the
// x. On failure `value` may already have been overwritten.
bool parseNumber(const std::string& token, double& value) {
    if (token.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a stale value from
    // an earlier call would reject a good number.
    errno = 0;
    value = std::strtod(token.c_str(), &end);
    // strtod also reads "inf" and "nan"; isfinite turns them away, so callers can compare the
    // result with their limits without a NaN slipping through.
    return errno == 0 && end == token.c_str() + token.size() && std::isfinite(value);
}

// Takes digits only, so signs, points and spaces are refused. Nine digits at most means 999999999
// is the largest value, which fits a 32-bit int and keeps atoi from overflowing.
bool parseWholeNumber(const std::string& token, int& value) {
    if (token.empty() || token.size() > 9) return false;
    for (char c : token) {
        if (c < '0' || c > '9') return false;
    }
    value = std::atoi(token.c_str());
    return true;
}

// Splits at any run of whitespace, so indentation, tabs and the carriage return of a Windows line
// ending vanish. A blank line gives an empty list.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// Parses one non-empty line into `command`; on failure `error` says what is wrong (no line prefix).
bool parseLine(const std::vector<std::string>& words, Script::Command& command, std::string& error) {
    using Kind = Script::Command::Kind;
    const std::string& name = words[0];
    const size_t arguments = words.size() - 1;
    auto expectArguments = [&](size_t count, const char* form) {
        if (arguments == count) return true;
        error = "'" + name + "' takes " + form;
        return false;
    };
    // Reads two words starting at `first` without checking that they exist, so expectArguments has
    // to succeed before this is called.
    auto parsePoint = [&](size_t first, engine::Vec2& point) {
        double x = 0, y = 0;
        // A coordinate must fit a float: converting a larger double is undefined behaviour.
        auto fitsFloat = [](double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); };
        if (!parseNumber(words[first], x) || !parseNumber(words[first + 1], y) || !fitsFloat(x) || !fitsFloat(y)) {
            error = "'" + name + "' wants numbers for coordinates, got '" + words[first] + " " + words[first + 1] + "'";
            return false;
        }
        point = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    };

    if (name == "wait") {
        if (!expectArguments(1, "one argument: seconds")) return false;
        double seconds = 0;
        // The one-day ceiling keeps the frame count at 5,184,000 or less, well within an int.
        if (!parseNumber(words[1], seconds) || seconds < 0 || seconds > 24 * 3600) {
            error = "'wait' wants a number of seconds from 0 up, got '" + words[1] + "'";
            return false;
        }
        command.kind = Kind::Wait;
        command.frames = static_cast<int>(std::lround(seconds * kFramesPerSecond));
        return true;
    }
    if (name == "tap" || name == "down" || name == "move" || name == "up") {
        if (!expectArguments(2, "two arguments: X Y")) return false;
        // The kind is set before the point has been checked; that does no harm, since parse drops
        // the command when this returns false.
        command.kind = name == "tap" ? Kind::Tap : name == "down" ? Kind::Down : name == "move" ? Kind::Move : Kind::Up;
        return parsePoint(1, command.from);
    }
    if (name == "drag") {
        if (!expectArguments(5, "five arguments: X1 Y1 X2 Y2 N")) return false;
        if (!parsePoint(1, command.from) || !parsePoint(3, command.to)) return false;
        // At least one move is required because the player divides by `steps` when it places the
        // points along the stroke.
        if (!parseWholeNumber(words[5], command.steps) || command.steps < 1 || command.steps > Script::kLongestDrag) {
            error = "'drag' wants a whole number of moves from 1 up to " + std::to_string(Script::kLongestDrag) +
                    ", got '" + words[5] + "'";
            return false;
        }
        command.kind = Kind::Drag;
        return true;
    }
    if (name == "key") {
        engine::KeyCode key = engine::KeyCode::Other;
        // The count is tested first, so words[1] is read only when it exists.
        if (arguments != 1 || !engine::keyCodeFromName(words[1], key)) {
            error = "'key' wants one of back, tab, shift-tab, left, right, up, down, enter, space";
            return false;
        }
        // The back key gets a kind of its own because the player sends it through the sink's
        // back() instead of key().
        command.kind = key == engine::KeyCode::Back ? Kind::KeyBack : Kind::Key;
        command.key = key;
        return true;
    }
    if (name == "hold") {
        double seconds = 0;
        // Space is the only key that can be held, and the seconds have the same range as for
        // "wait".
        if (arguments != 2 || words[1] != "space" || !parseNumber(words[2], seconds) || seconds < 0 ||
            seconds > 24 * 3600) {
            error = "'hold' wants 'hold space SECONDS'";
            return false;
        }
        command.kind = Kind::HoldKey;
        command.key = engine::KeyCode::Space;
        command.frames = static_cast<int>(std::lround(seconds * kFramesPerSecond));
        return true;
    }
    if (name == "background" || name == "foreground") {
        if (!expectArguments(0, "no arguments")) return false;
        command.kind = name == "background" ? Kind::Background : Kind::Foreground;
        return true;
    }
    if (name == "counts") {
        if (!expectArguments(0, "no arguments")) return false;
        command.kind = Kind::Counts;
        return true;
    }
    if (name == "memory") {
        if (!expectArguments(0, "no arguments")) return false;
        command.kind = Kind::Memory;
        return true;
    }
    if (name == "shot") {
        if (!expectArguments(1, "one argument: NAME.png")) return false;
        const std::string& file = words[1];
        // The size test keeps the subtraction from wrapping on short names and refuses a bare
        // ".png", which has no name before its ending.
        const bool endsInPng = file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;
        if (!endsInPng || file.find('/') != std::string::npos) {
            error = "'shot' wants a file name ending in .png with no folder, got '" + file + "'";
            return false;
        }
        command.kind = Kind::Shot;
        command.fileName = file;
        return true;
    }
    error = "unknown command '" + name + "'";
    return false;
}

}  // namespace

bool Script::parse(const std::string& text, std::string& error) {
    // Cleared before any line is read, so a failed parse leaves no commands from an earlier script
    // behind.
    list.clear();
    std::vector<Command> parsed;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the one an editor
        // shows.
        ++lineNumber;
        // A '#' cuts the line even inside a word: "shot a#b.png" becomes "shot a" and then fails
        // the check for .png.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        Command command;
        command.line = lineNumber;
        std::string what;
        if (!parseLine(words, command, what)) {
            error = "script:" + std::to_string(lineNumber) + ": " + what;
            return false;
        }
        parsed.push_back(std::move(command));
    }
    list = std::move(parsed);
    return true;
}

bool Script::load(const std::string& path, std::string& error) {
    // Needed here as well as in parse, because a file that cannot be read returns before parse is
    // reached.
    list.clear();
    std::string text, why;
    switch (engine::readSmallFile(path, kLargestFile, text, why)) {
    case engine::SmallFileRead::Missing:
        error = "script: cannot read " + path + ": no such file";
        return false;
    case engine::SmallFileRead::Unfit:
        error = "script: cannot read " + path + ": " + why;
        return false;
    case engine::SmallFileRead::Read:
        break;
    }
    // The message from parse already carries its "script:<line>:" prefix and is passed on
    // unchanged.
    if (!parse(text, error)) return false;
    // A run that does nothing and ends well would look like a passing test.
    if (list.empty()) {
        error = "script: " + path + " has no command in it";
        return false;
    }
    return true;
}

}  // namespace platform
