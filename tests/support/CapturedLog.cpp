/*
 * Takes over the process-wide log sink for the object's lifetime; the sink holds this object's
 * address, so nested captures must end in reverse order, or a sink to a dead object comes back.
 */
#include "tests/support/CapturedLog.h"

namespace testsupport {

CapturedLog::CapturedLog() {
    previous = engine::Log::setSink([this](engine::LogLevel, const std::string& tag, const std::string& message) {
        collected.push_back(tag + ": " + message);
    });
}

CapturedLog::~CapturedLog() { engine::Log::setSink(previous); }

int CapturedLog::count(const std::string& text) const {
    int found = 0;
    for (const std::string& line : collected) found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
}

std::string CapturedLog::text() const {
    std::string joined;
    for (const std::string& line : collected) joined += line + "\n";
    return joined;
}

}  // namespace testsupport
