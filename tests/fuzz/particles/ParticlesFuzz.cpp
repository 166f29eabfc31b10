// A particle file is an asset that editors write; a broken one must be refused, and whatever is accepted
// must simulate without undefined arithmetic, so a few frames of the effect run too.
#include <cstdint>
#include <string_view>

#include "engine/particles/ParticleDefinition.h"
#include "engine/particles/ParticleEmitter.h"
#include "tests/fuzz/QuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::silenceLog();
    auto definition =
        engine::ParticleDefinition::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plist");
    if (!definition) return 0;
    engine::ParticleEmitter emitter(*definition);
    for (int frame = 0; frame < 30; ++frame) emitter.update(1.0f / 60);
    if (emitter.getParticles().size() > static_cast<size_t>(definition->maxParticles)) __builtin_trap();
    return 0;
}
