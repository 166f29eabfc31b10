/*
 * Builds one JSON object per event and sends it to memory, to a file or to both. `write` formats
 * the time, the event and the fields through the helpers here, which choose the JSON form by the
 * type each value holds. Closing the file, by hand or after a failed write, leaves capture
 * running.
 */
#include "engine/base/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

Trace& Trace::getInstance() {
    static Trace trace;
    return trace;
}

bool Trace::open(const std::string& path) {
    // Closing first means a failed open leaves no file at all, rather than the previous one.
    close();
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        Log::error("trace", "cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    filePath = path;
    return true;
}

void Trace::close() {
    if (file) std::fclose(file);
    file = nullptr;
}

void Trace::setCapture(bool capture) { capturing = capture; }

void Trace::setClock(std::function<double()> newClock) { clock = std::move(newClock); }

std::string Trace::quote(const std::string& text) {
    // The bytes are read as unsigned, so those of a UTF-8 character (0x80 and up) do not fall
    // below 0x20 and pass through unchanged.
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

namespace {

std::string formatNumber(double value) {
    // JSON has no spelling for infinity or NaN.
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    // Shortest text that reads back as the same double, so traces compare exactly.
    for (int precision = 1; precision <= 17; ++precision) {
        // 0.25 gives "0.2" at precision 1, which reads back differently, then "0.25" at 2, and
        // stops. 100.0 stops at once as "1e+02". Seventeen digits are enough for any double.
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

std::string formatValue(const Trace::Value& value) {
    struct Visitor {
        std::string operator()(const std::string& s) const { return Trace::quote(s); }
        std::string operator()(const char* s) const { return Trace::quote(s ? s : ""); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(long long i) const { return std::to_string(i); }
        std::string operator()(double d) const { return formatNumber(d); }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace

void Trace::write(const char* event, std::initializer_list<Field> fields) {
    if (!isActive()) return;
    // Without a clock, an event "x" with the int field n = 3 becomes {"t":0,"ev":"x","n":3}.
    std::string line = "{\"t\":" + formatNumber(clock ? clock() : 0.0) + ",\"ev\":" + quote(event);
    for (const Field& field : fields) line += "," + quote(field.key) + ":" + formatValue(field.value);
    line += "}";
    // Stored before the newline is added, so captured lines carry none.
    if (capturing) captured.push_back(line);
    if (file) {
        line += '\n';
        // A crash must not lose the lines before it.
        if (std::fputs(line.c_str(), file) == EOF || std::fflush(file) != 0) {
            // A full disk: said once, for whoever reads the trace would otherwise take its end for the run's.
            Log::error("trace", "cannot write %s: %s: the trace ends here", filePath.c_str(), std::strerror(errno));
            // With `file` null, later events skip this block, so the error is not logged again for
            // each of them.
            close();
        }
    }
}

}  // namespace engine
