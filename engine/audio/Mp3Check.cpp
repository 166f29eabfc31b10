#include "engine/audio/Mp3Check.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kId3HeaderBytes = 10;

// Kilobits per second by bitrate index, for MPEG-1 layers I, II, III and for MPEG-2/2.5 layer I and
// layers II/III. Index 0 is the free format, 15 is forbidden.
constexpr int kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
// Hertz by sample-rate index, for MPEG-1; MPEG-2 halves them and MPEG-2.5 quarters them.
constexpr int kSampleRates[3] = {44100, 48000, 32000};

// The length in bytes of the frame whose header starts at `p`; 0 when it is no frame header. A free-format
// frame (no bitrate in its header) gives SIZE_MAX: its length can only be found by decoding.
size_t frameLength(const uint8_t* p) {
    const uint32_t header = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    if ((header >> 21) != 0x7FF) return 0;
    const unsigned version = (header >> 19) & 3;  // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const unsigned layerBits = (header >> 17) & 3;  // 1: III, 2: II, 3: I, 0: reserved
    const unsigned bitrateIndex = (header >> 12) & 15;
    const unsigned rateIndex = (header >> 10) & 3;
    const unsigned padding = (header >> 9) & 1;
    if (version == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
    if (bitrateIndex == 0) return SIZE_MAX;
    const int layer = 4 - static_cast<int>(layerBits);
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const long bitrate = kBitrates[table][bitrateIndex] * 1000L;
    const long rate = kSampleRates[rateIndex] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    if (layer == 1) return static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    const long perSample = layer == 3 && !mpeg1 ? 72 : 144;
    return static_cast<size_t>(perSample * bitrate / rate + padding);
}

bool startsWith(const uint8_t* p, size_t left, const char* text) {
    const size_t n = std::strlen(text);
    return left >= n && std::memcmp(p, text, n) == 0;
}

}  // namespace

bool checkMp3Frames(const uint8_t* bytes, size_t length, std::string& why) {
    size_t at = 0;
    if (length >= kId3HeaderBytes && startsWith(bytes, length, "ID3")) {
        const uint8_t* size = bytes + 6;
        const size_t tag = (size_t{size[0]} << 21) | (size_t{size[1]} << 14) | (size_t{size[2]} << 7) | size[3];
        const bool footer = bytes[5] & 0x10;
        at = kId3HeaderBytes + tag + (footer ? kId3HeaderBytes : 0);
        if (at > length) {
            why = "its tag runs past the end of the file";
            return false;
        }
    }
    size_t frames = 0;
    while (at < length) {
        const size_t left = length - at;
        // What may follow the last frame: an ID3v1 or APE tag, or lyrics.
        if (frames > 0 && (startsWith(bytes + at, left, "TAG") || startsWith(bytes + at, left, "APETAGEX") ||
                           startsWith(bytes + at, left, "LYRICS"))) {
            break;
        }
        const size_t frame = left >= kHeaderBytes ? frameLength(bytes + at) : 0;
        if (frame == SIZE_MAX) return true;  // free format: nothing more to learn without decoding
        if (frame == 0) {
            why = "no MPEG audio frame at byte " + std::to_string(at);
            return false;
        }
        if (frame > left) {
            why = "cut short inside the frame at byte " + std::to_string(at);
            return false;
        }
        at += frame;
        ++frames;
    }
    if (frames == 0) {
        why = "no MPEG audio frame in it";
        return false;
    }
    return true;
}

}  // namespace engine
