/*
 * Turns printf-style calls into finished lines. Each public method passes its arguments to emit,
 * which drops lines below the minimum level, formats the rest and hands them to the sink, or to
 * standard error when none is set. Sink and level are shared by all callers and have no lock here.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

// A function-local static is built on first use, so code logging during static initialisation
// finds it ready.
Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

LogLevel& minimumLevel() {
    static LogLevel level = LogLevel::Debug;
    return level;
}

std::string formatArguments(const char* format, va_list arguments) {
    // The measuring pass uses up its va_list, so it gets a copy and the original stays fresh for
    // the writing pass.
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // An empty or failed format gives an empty message; emit still writes the line.
    if (length <= 0) return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

void emit(LogLevel level, const char* tag, const char* format, va_list arguments) {
    // Checked before formatting, so a dropped line costs little.
    if (level < minimumLevel()) return;
    std::string message = formatArguments(format, arguments);
    // A trailing newline is the caller's habit from printf; the line ending is ours to add.
    while (!message.empty() && message.back() == '\n') message.pop_back();
    if (currentSink()) {
        currentSink()(level, tag ? tag : "", message);
    } else {
        std::fprintf(stderr, "[%s] %s: %s\n", toString(level), tag ? tag : "", message.c_str());
    }
}

}  // namespace

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// A macro, because va_start must run in the variadic function itself.
#define PAW_LOG_FORWARD(level)              \
    va_list arguments;                      \
    va_start(arguments, format);            \
    emit(level, tag, format, arguments);    \
    va_end(arguments)

void Log::write(LogLevel level, const char* tag, const char* format, ...) { PAW_LOG_FORWARD(level); }
void Log::debug(const char* tag, const char* format, ...) { PAW_LOG_FORWARD(LogLevel::Debug); }
void Log::info(const char* tag, const char* format, ...) { PAW_LOG_FORWARD(LogLevel::Info); }
void Log::warning(const char* tag, const char* format, ...) { PAW_LOG_FORWARD(LogLevel::Warning); }
void Log::error(const char* tag, const char* format, ...) { PAW_LOG_FORWARD(LogLevel::Error); }

#undef PAW_LOG_FORWARD

Log::Sink Log::setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void Log::setMinimumLevel(LogLevel level) { minimumLevel() = level; }

}  // namespace engine
