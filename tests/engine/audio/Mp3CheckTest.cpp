// The frame walk that reports a damaged MP3, and Sound reporting one by name even with no device.
#include "engine/audio/Mp3Check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/io/Files.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An unreadable path yields an empty vector, with no error raised here, so a test has to check the
// size before it relies on the content.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A packaged effect: MPEG-1 layer III frames from its first byte to its last.
const Bytes& effect() {
    static const Bytes bytes = readFile(PAWVELLA_ASSET_DIR "/sound/button_common.mp3");
    return bytes;
}

// Builds the ten-byte header and a zeroed body: "ID3", version 4.0, no flags, then a four-byte
// size of which just the last byte is filled. ID3v2 sizes carry seven bits a byte, so bodyBytes
// must stay below 128. With 20 the result is 30 bytes long.
Bytes id3v2Tag(size_t bodyBytes) {
    Bytes tag = text("ID3");
    tag.insert(tag.end(), {4, 0, 0, 0, 0, 0, static_cast<uint8_t>(bodyBytes)});
    tag.resize(tag.size() + bodyBytes, 0);
    return tag;
}

TEST(Mp3Check, WholeFilesPassAndDamagedOnesSayWhere) {
    // Stops here if the asset did not load: the iterator arithmetic below, begin() + 8 and end() -
    // 10, would leave an empty vector.
    ASSERT_GT(effect().size(), 200u);
    Bytes garbled(effect().begin(), effect().begin() + 8);
    // A fixed formula (77, 228, 123 and so on) makes the same garbage at each run. With the 8 real
    // bytes it comes to 256.
    for (int i = 0; i < 248; ++i) garbled.push_back(static_cast<uint8_t>((i * 151 + 77) & 0xFF));
    Bytes tagTooLong = id3v2Tag(100);
    // The header still promises 100 bytes of body, 110 with itself, while 50 remain.
    tagTooLong.resize(50);

    struct Case {
        const char* what;
        Bytes bytes;
        bool whole;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"the packaged file", effect(), true, ""},
        {"after an ID3v2 tag", concat(id3v2Tag(20), effect()), true, ""},
        {"before an ID3v1 tag", concat(effect(), concat(text("TAG"), Bytes(125, ' '))), true, ""},
        {"without its last bytes", Bytes(effect().begin(), effect().end() - 10), false, "cut short"},
        {"garbage after its first header", garbled, false, "no MPEG audio frame at byte"},
        {"empty", {}, false, "no MPEG audio frame in it"},
        {"text", text("not a sound at all"), false, "no MPEG audio frame at byte 0"},
        {"a tag longer than the file", tagTooLong, false, "tag runs past the end"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(engine::checkMp3Frames(c.bytes.data(), c.bytes.size(), why), c.whole) << c.what;
        if (!c.whole) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        }
    }
}

TEST(Mp3Check, WithoutADeviceADamagedSoundIsStillReportedByName) {
    testsupport::TempDir root;
    const Bytes& whole = effect();
    // The stream is a temporary, closed at the end of the statement, so the half file is complete
    // on disk before Sound looks at it.
    std::ofstream(root.file("cut.mp3"), std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size() / 2));
    std::ofstream(root.file("whole.mp3"), std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size()));
    engine::Files::getInstance().setAssetRoot(root.path());
    engine::Files::getInstance().setSearchPaths({});
    engine::Sound& sound = engine::Sound::getInstance();
    sound.close();

    testsupport::CapturedLog log;
    EXPECT_EQ(sound.playEffect("cut.mp3"), 0u);
    sound.playBackgroundMusic("cut.mp3");
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    // One line for the effect and one for the music.
    EXPECT_EQ(log.count("cut.mp3"), 2) << log.text();
    EXPECT_NE(sound.playEffect("whole.mp3"), 0u);
    // Still the two earlier lines: the undamaged file adds none.
    EXPECT_EQ(log.lines().size(), 2u) << log.text();
    sound.close();
}

}  // namespace
