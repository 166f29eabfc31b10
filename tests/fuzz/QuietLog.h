#pragma once

#include "engine/base/Log.h"

namespace fuzzsupport {

/// Every rejected input logs a line; formatting it is still exercised, printing it would only slow the
/// fuzzer down and bury its own report.
inline void silenceLog() {
    static const bool silenced = [] {
        engine::Log::setSink([](engine::LogLevel, const std::string&, const std::string&) {});
        return true;
    }();
    (void)silenced;
}

}  // namespace fuzzsupport
