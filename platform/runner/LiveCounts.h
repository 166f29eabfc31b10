#pragma once

namespace platform {

/// Writes one "counts" trace line with the engine's live-object counts: reference-counted objects, nodes,
/// cached textures and sprite frames, GL textures, framebuffers and programs, touch and key listeners,
/// timers, running actions and notification observers. A long run that returns to the same screen must
/// come back to the same figures; the soak test compares them. Main-thread only.
void traceLiveCounts();

/// Writes one "memory" trace line with the process's resident memory in KiB (`resident_kb`; -1 where
/// the system does not tell). Not deterministic: for benchmarks, never for a test's comparison.
void traceResidentMemory();

}  // namespace platform
