#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/Program.h"

namespace engine {

/// Shader programs by key. Main-thread only; needs a current GL context.
class ProgramCache {
public:
    static constexpr const char* kStandardSprite = "standard_sprite";

    static ProgramCache& getInstance();

    /// Stores `program` under `key`, replacing (and releasing) an earlier one under the same key.
    void addProgram(const std::string& key, Program* program);
    /// The program under `key`, or nullptr. The standard sprite program is built on its first request.
    Program* getProgram(const std::string& key);
    /// Drops every program (tests, or a lost GL context); the standard one is rebuilt on request.
    void removeAllPrograms();

private:
    ProgramCache() = default;
    std::unordered_map<std::string, RefPtr<Program>> programs;
};

}  // namespace engine
