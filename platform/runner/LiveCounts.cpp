/*
 * Takes two kinds of snapshot for the trace: tallies of the engine's objects, asked of the
 * singletons and classes that keep them, and the process's memory as Linux reports it under /proc.
 * Each function gathers its figures first and ends in a single trace write. Nothing is kept
 * between calls, so either may be called without the other.
 */
#include "platform/runner/LiveCounts.h"

#include <unistd.h>

#include <cstdio>

#include "engine/actions/ActionManager.h"
#include "engine/audio/Sound.h"
#include "engine/base/Trace.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Notifications.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Program.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Stage.h"

namespace platform {

void traceLiveCounts() {
    engine::Stage& stage = engine::Stage::getInstance();
    const engine::EventDispatcher& dispatcher = stage.getEventDispatcher();
    // Widens each count to long long, so the braced field list holds one integer type whatever a
    // getter returns.
    auto count = [](auto value) { return static_cast<long long>(value); };
    engine::Trace::getInstance().write(
        "counts",
        {{"refs", count(engine::Ref::getLiveCount())},
         {"nodes", count(engine::Node::getLiveCount())},
         {"cached_textures", count(engine::TextureCache::getInstance().getTextureCount())},
         {"cached_sprite_frames", count(engine::SpriteFrameCache::getInstance().getSpriteFrameCount())},
         {"gl_textures", count(engine::Texture2D::getLiveGlTextureCount())},
         {"framebuffers", count(engine::FrameBuffer::getLiveGlFrameBufferCount())},
         {"programs", count(engine::Program::getLiveGlProgramCount())},
         {"touch_listeners", count(dispatcher.getListenerCount(engine::EventListener::Type::Touch))},
         {"key_listeners", count(dispatcher.getListenerCount(engine::EventListener::Type::Keyboard))},
         {"timers", count(stage.getScheduler().getTotalTimerCount())},
         {"actions", count(stage.getActionManager().getTotalActionCount())},
         {"observers", count(engine::Notifications::getInstance().getObserverCount())},
         {"looping_effects", count(engine::Sound::getInstance().getLoopingEffectCount())}});
}

void traceResidentMemory() {
    // Stays -1 if the file cannot be opened or parsed, so a failed reading differs from a real
    // figure.
    long long residentKb = -1;
    // The second figure of statm is the resident size, in pages.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long long pages = 0, resident = 0;
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) == 2) {
            // Pages become KiB: with 4096-byte pages, 2560 resident pages give 2560 * 4096 / 1024
            // = 10240.
            residentKb = resident * static_cast<long long>(sysconf(_SC_PAGESIZE)) / 1024;
        }
        std::fclose(statm);
    }
    // The high-water mark too: where in a run the peak was reached, pictures decoded between two lines
    // of a script included.
    long long peakKb = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            // Nothing is stored until the literal prefix matches, so other lines leave peakKb at
            // -1 and the loop goes on.
            if (std::sscanf(line, "VmHWM: %lld kB", &peakKb) == 1) break;
        }
        std::fclose(status);
    }
    engine::Trace::getInstance().write("memory", {{"resident_kb", residentKb}, {"peak_kb", peakKb}});
}

}  // namespace platform
