#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testsupport {

/// Collects the log lines written while it lives, as "tag: message", instead of printing them.
/// Puts the previous sink back when it goes.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    const std::vector<std::string>& lines() const { return collected; }
    /// How many lines contain `text`.
    int count(const std::string& text) const;
    /// All lines joined by newlines, for failure messages.
    std::string text() const;
    void clear() { collected.clear(); }

private:
    std::vector<std::string> collected;
    engine::Log::Sink previous;
};

}  // namespace testsupport
