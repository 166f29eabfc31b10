#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// The JSON-lines record of what the game does to the outside world (scenes, sounds, settings, system
/// calls, files). Each line is {"t": <game seconds>, "ev": <kind>, ...fields}. Off until a file is opened
/// or capture is switched on; writing while off costs one branch. Main-thread only.
class Trace {
public:
    using Value = std::variant<std::string, const char*, bool, int, long long, double>;
    struct Field {
        const char* key;
        Value value;
    };

    static Trace& getInstance();

    /// Starts writing to `path` (truncated). Returns false and logs when the file cannot be created. A
    /// line that cannot be written (a full disk) is logged and ends the writing to the file.
    bool open(const std::string& path);
    void close();
    /// Keeps every line in memory as well (tests read them back with `lines()`).
    void setCapture(bool capture);
    const std::vector<std::string>& lines() const { return captured; }
    void clearLines() { captured.clear(); }
    bool isActive() const { return file != nullptr || capturing; }

    /// The source of `t`; the stage installs its game clock. Without one, `t` is 0.
    void setClock(std::function<double()> clock);

    void write(const char* event, std::initializer_list<Field> fields = {});

    /// The JSON text of a string value, quotes included.
    static std::string quote(const std::string& text);

private:
    std::FILE* file = nullptr;
    std::string filePath;
    bool capturing = false;
    std::vector<std::string> captured;
    std::function<double()> clock;
};

}  // namespace engine
