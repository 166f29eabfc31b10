#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// The printf-style log. Every line carries a level and a tag naming its subsystem ("texture", "main",
/// "from jni", ...). Lines go to standard error unless a sink is installed (tests capture them that way).
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& message)>;

    static void write(LogLevel level, const char* tag, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static void debug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void info(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void warning(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void error(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

    /// Replaces the output; an empty sink restores standard error. Returns the previous sink.
    static Sink setSink(Sink sink);
    /// Lines below this level are dropped (default: Debug, everything is written).
    static void setMinimumLevel(LogLevel level);
};

const char* toString(LogLevel level);

}  // namespace engine
