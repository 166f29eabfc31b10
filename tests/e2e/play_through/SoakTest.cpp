// A long sitting: the whole road played again and again in one process, the two dogs in turn. Whatever
// a play-through creates it lets go of, so back home after every one the engine holds exactly what it
// held after the first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/GameInstallation.h"
#include "tests/support/PlayThrough.h"

namespace {

// PAWVELLA_SOAK_ROUNDS: 100, or fewer in the sanitizer build, which runs the game several times slower.
constexpr int kRounds = PAWVELLA_SOAK_ROUNDS;

TEST(SoakTest, EveryPlayThroughComesBackToTheSameCounts) {
    // The design's shape at a tenth of its size: what is counted does not depend on the frame's size,
    // and software rendering spends most of a play-through filling pixels.
    const testsupport::ScreenShape shape(64, 96);
    const testsupport::PlayThrough road(shape, 1);
    const testsupport::PlayThrough otherDog(shape, 2);
    std::string script = road.launch();
    for (int round = 0; round < kRounds; ++round) script += (round % 2 == 0 ? road : otherDog).road() + "counts\n";
    testsupport::GameInstallation game(PAWVELLA_PROGRAM, PAWVELLA_ASSET_DIR);
    ASSERT_EQ(game.play(script, shape.frameOption()), 0) << game.errors();
    EXPECT_EQ(game.errors().find("[error]"), std::string::npos) << game.errors();

    const std::vector<std::string> counts = game.traced("counts");
    ASSERT_EQ(counts.size(), static_cast<size_t>(kRounds)) << game.errors();
    // Every play-through reached the show, kept its photo and came home.
    EXPECT_EQ(game.traced("scene", "\"name\":\"Show1\"").size(), static_cast<size_t>(kRounds));
    EXPECT_EQ(game.traced("file", ".jpg").size(), static_cast<size_t>(kRounds));
    EXPECT_EQ(game.traced("scene", "\"name\":\"Home\"").size(), static_cast<size_t>(kRounds) + 1);
    const auto figures = [](const std::string& line) { return line.substr(line.find("\"ev\"")); };
    const std::string first = figures(counts.front());
    for (int round = 1; round < kRounds; ++round) {
        EXPECT_EQ(figures(counts[static_cast<size_t>(round)]), first) << "after play-through " << round + 1;
    }
}

}  // namespace
