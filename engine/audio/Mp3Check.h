#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

/// Walks an MP3 file's frames from its start (after an ID3v2 tag) to its end, without decoding them. The
/// mixer plays whatever frames it can find and says nothing of the rest, so a file cut short or damaged
/// in the middle would otherwise play in part, or not at all, without a word. True when every byte up to
/// the end belongs to a frame (or to a trailing tag); else false with the reason in `why`.
bool checkMp3Frames(const uint8_t* bytes, size_t length, std::string& why);

}  // namespace engine
