#pragma once

namespace platform {

/// Writes one "counts" trace line with the engine's live-object counts: reference-counted objects, nodes,
/// cached textures and sprite frames, GL textures, framebuffers and programs, touch and key listeners,
/// timers, running actions and notification observers. A long run that returns to the same screen must
/// come back to the same figures; the soak test compares them. Main-thread only.
void traceLiveCounts();

}  // namespace platform
