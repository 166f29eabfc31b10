#include "engine/render/GlObjects.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GL.h"

namespace engine {
namespace {

struct Registry {
    std::vector<GlObjects::Owner*> owners[GlObjects::kPhaseCount];
    bool forgotten = false;
    int remakes = 0;
};

Registry& registry() {
    // Never destroyed: owners that outlive main (the caches) remove themselves from it.
    static Registry* instance = new Registry;
    return *instance;
}

}  // namespace

void GlObjects::add(Owner* owner, Phase phase) {
    if (!owner) return;
    registry().owners[static_cast<int>(phase)].push_back(owner);
}

void GlObjects::remove(Owner* owner) {
    for (auto& list : registry().owners) {
        auto found = std::find(list.begin(), list.end(), owner);
        if (found == list.end()) continue;
        // Order within a phase does not matter: the last takes the place of the one removed.
        *found = list.back();
        list.pop_back();
        return;
    }
}

void GlObjects::forgetAll() {
    Registry& all = registry();
    if (all.forgotten) return;
    all.forgotten = true;
    // The contents first, then what they live in, the reverse of the making.
    for (int phase = kPhaseCount - 1; phase >= 0; --phase) {
        // A copy: an owner may let go of another (a frame buffer of its texture) while forgetting.
        const std::vector<Owner*> owners = all.owners[phase];
        for (Owner* owner : owners) owner->forgetGl();
    }
}

bool GlObjects::remakeAll() {
    Registry& all = registry();
    if (!all.forgotten) return true;
    all.forgotten = false;
    ++all.remakes;
    // What calls made into the lost context left in the error queue is no one's fault now.
    for (int i = 0; i < 64 && glGetError() != GL_NO_ERROR; ++i) {
    }
    int failed = 0;
    for (auto& list : all.owners) {
        const std::vector<Owner*> owners = list;
        for (Owner* owner : owners) failed += owner->remakeGl() ? 0 : 1;
    }
    if (failed > 0) Log::error("gl", "%d of the GL objects could not be made again", failed);
    return failed == 0;
}

bool GlObjects::areForgotten() { return registry().forgotten; }

int GlObjects::getRemakeCount() { return registry().remakes; }

}  // namespace engine
