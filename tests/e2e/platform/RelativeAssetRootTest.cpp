// `--assets assets` as a person types it: every reader of asset files must find them under a root given
// relative to the working folder, not only under an absolute one.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/particles/ParticleDefinition.h"
#include "engine/render/Image.h"
#include "engine/ui/Font.h"
#include "platform/native/AudioDevice.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

TEST(RelativeAssetRoot, EveryReaderFindsItsFiles) {
    // A copy of a few of the game's own files, so that the MP3 check and the decoders see real ones.
    testsupport::TempDir folder;
    const fs::path tree = fs::path(folder.path()) / "game/assets";
    const fs::path source = PAWVELLA_ASSET_DIR;
    for (const char* file : {"sound/button_common.mp3", "sd/dress/cell_bg.png", "data/starBlink.plist",
                             "Marker Felt.ttf"}) {
        fs::create_directories((tree / file).parent_path());
        fs::copy_file(source / file, tree / file);
    }
    const fs::path savedFolder = fs::current_path();
    fs::current_path(folder.path());
    Files::getInstance().setAssetRoot("game/assets");
    Files::getInstance().setSearchPaths({"sd/", "sound/"});
    platform::AudioDevice device;
    ASSERT_TRUE(device.open(true));
    Sound& sound = Sound::getInstance();
    sound.setBackend(&device);

    struct Reader {
        const char* what;
        std::function<bool()> reads;
    };
    const std::vector<Reader> readers = {
        {"an effect", [&] { return sound.playEffect("button_common.mp3") != 0 && Mix_Playing(-1) == 1; }},
        {"the music",
         [&] {
             sound.playBackgroundMusic("button_common.mp3", true);
             return sound.isBackgroundMusicPlaying() && Mix_PlayingMusic() == 1;
         }},
        {"a picture", [] { return Image().initWithFile("dress/cell_bg.png"); }},
        {"a particle file", [] { return ParticleDefinition::loadFromFile("data/starBlink.plist").has_value(); }},
        {"a font", [] { return Font::create("Marker Felt.ttf", 20) != nullptr; }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.what);
        testsupport::CapturedLog log;
        EXPECT_TRUE(reader.reads());
        EXPECT_TRUE(log.lines().empty()) << log.text();
    }

    sound.stopBackgroundMusic();
    device.close();
    AutoreleasePool::getInstance().drain();
    fs::current_path(savedFolder);
}
