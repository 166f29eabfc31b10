#include "engine/render/ProgramCache.h"

#include "engine/base/Assert.h"

namespace engine {

ProgramCache& ProgramCache::getInstance() {
    // Never destroyed: its programs must not be deleted after the GL context is gone at exit.
    static ProgramCache* cache = new ProgramCache;
    return *cache;
}

void ProgramCache::addProgram(const std::string& key, Program* program) {
    PAW_ASSERT(program, "adding a null program");
    if (!program) return;
    programs[key] = program;
}

Program* ProgramCache::getProgram(const std::string& key) {
    if (auto found = programs.find(key); found != programs.end()) return found->second.get();
    if (key != kStandardSprite) return nullptr;
    Program* standard = Program::createWithSources(Program::standardVertexShader(), Program::standardFragmentShader());
    if (!standard) return nullptr;  // logged by the compiler; only a broken GL gets here
    programs.emplace(key, standard);
    return standard;
}

void ProgramCache::removeAllPrograms() { programs.clear(); }

}  // namespace engine
