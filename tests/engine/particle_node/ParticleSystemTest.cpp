/*
 * Runs particle systems through whole frames of the stage, and in the last test by hand, to check
 * when they emit, finish, leave their scene, restart, fail to load and how they blend. The fixture
 * writes a burst plist into a temporary asset tree and points the shared file service at it, so
 * the tests load systems by bare file name. Stage, renderer, file service, random source and
 * texture cache are shared by the whole process, so set-up puts them in a known state and
 * tear-down clears or restores what a test changed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/io/Files.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/Random.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/GlTest.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// A plist of the keys given as "<key>..</key><real>..</real>" pairs.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

std::string real(const char* key, double value) {
    // snprintf never writes past the buffer. %g drops trailing zeros, so real("duration", 0.5)
    // yields <key>duration</key><real>0.5</real>.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "<key>%s</key><real>%g</real>", key, value);
    return buffer;
}

// Half a second of 40 particles a second, each living 0.25 s: finished after 0.75 s.
const std::string kBurst = plist(real("maxParticles", 50) + real("duration", 0.5) + real("emissionRate", 40) +
                                 real("particleLifespan", 0.25) + real("speed", 30) + real("startParticleSize", 4));

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::ensureGlContext());
        Stage::getInstance().reset();
        // Read before the two setters below overwrite them, since TearDown puts these values back.
        previousRoot = Files::getInstance().getAssetRoot();
        previousPaths = Files::getInstance().getSearchPaths();
        Files::getInstance().setAssetRoot(assets.path());
        // This search path is why a file written as data/burst.plist is loaded as burst.plist.
        Files::getInstance().setSearchPaths({"data/"});
        writeFile("data/burst.plist", kBurst);
        Random::getInstance().setSeed(Random::kDefaultSeed);
        scene = Scene::create();
        Stage::getInstance().runWithScene(scene);
        Stage::getInstance().applyPendingScene();
    }
    void TearDown() override {
        // The fixture's own counted reference goes first; while it was held, the scene and its
        // children would outlive the stage reset and the pool drain below.
        scene.reset();
        Stage::getInstance().reset();
        Renderer::getInstance().discardQueued();
        AutoreleasePool::getInstance().drain();
        TextureCache::getInstance().removeAllTextures();
        Files::getInstance().setAssetRoot(previousRoot);
        Files::getInstance().setSearchPaths(previousPaths);
    }

    // The name must start with data/, the one folder made here. mkdir -p accepts a folder that
    // already exists, so a test may write several files. The ASSERT macros need a void function,
    // and a failure in one ends this helper, not its caller.
    void writeFile(const std::string& name, const std::string& text) {
        std::string dir = assets.file("data");
        std::string mkdir = "mkdir -p '" + dir + "'";
        ASSERT_EQ(std::system(mkdir.c_str()), 0);
        std::FILE* file = std::fopen(assets.file(name).c_str(), "w");
        ASSERT_TRUE(file);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // Turns seconds into whole 60ths, rounded to the nearest: 0.4 gives 24 frames, 0.25 gives 15.
    // Without the added half, a product just under a whole number would lose a frame.
    static void runSeconds(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5f); ++frame) Stage::getInstance().mainLoop(1.0 / 60.0);
    }

    testsupport::TempDir assets;
    RefPtr<Scene> scene;
    std::string previousRoot;
    std::vector<std::string> previousPaths;
};

TEST_F(ParticleSystemTest, FiniteSystemRemovesItselfAfterItsEmissionHasFinished) {
    ParticleSystem* kept = ParticleSystem::create("burst.plist");
    ParticleSystem* removed = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(kept && removed);
    removed->setAutoRemoveOnFinish(true);
    scene->addChild(kept);
    scene->addChild(removed);

    // The checks fall at 0.4 s, 0.65 s and 0.85 s in all. Emission ends at 0.5 s, but a particle
    // born just before that lives until nearly 0.75 s, so the middle check finds an inactive
    // system that is not yet finished.
    runSeconds(0.4f);
    EXPECT_GT(removed->getParticleCount(), 0u);
    EXPECT_EQ(scene->getChildrenCount(), 2u) << "still emitting";
    runSeconds(0.25f);
    EXPECT_FALSE(removed->isActive()) << "the half-second duration is over";
    EXPECT_EQ(scene->getChildrenCount(), 2u) << "the last particles are still alive";

    runSeconds(0.2f);
    // From here the test no longer reads the pointer removed: it holds no reference, and the scene
    // has let that system go.
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], kept) << "only the system asked to go has gone";
    EXPECT_TRUE(kept->isFinished());
}

// As the dressed dog goes from one screen to the next with its sparkle still on it: kept alive across
// the scene change, then added to the next scene.
TEST_F(ParticleSystemTest, ASystemHandedToTheNextSceneGoesOnAndStillRemovesItself) {
    // A counted reference, because the old scene releases its children during the change and the
    // system must survive until the next scene takes it.
    RefPtr<ParticleSystem> sparkle = ParticleSystem::create("burst.plist");
    ASSERT_TRUE(sparkle);
    sparkle->setAutoRemoveOnFinish(true);
    scene->addChild(sparkle);
    runSeconds(0.2f);
    const float emittingFor = sparkle->getEmitter().getElapsed();

    RefPtr<Scene> next = Scene::create();
    Stage::getInstance().replaceScene(next);
    runSeconds(1 / 60.0f);  // the old scene ends and lets its nodes go
    sparkle->removeFromParent();
    next->addChild(sparkle);
    runSeconds(0.2f);
    // The tolerance is a little over one frame (1/60 is about 0.017 s), so the check holds whether
    // or not the changeover frame advanced the emitter.
    EXPECT_NEAR(sparkle->getEmitter().getElapsed() - emittingFor, 0.2f, 0.02f) << "emitting on the next scene";
    runSeconds(0.6f);
    EXPECT_EQ(next->getChildrenCount(), 0u) << "finished, it removed itself from the scene it was on";
}

TEST_F(ParticleSystemTest, RestartEmitsAgainFromTheBeginning) {
    ParticleSystem* system = ParticleSystem::create("burst.plist");
    scene->addChild(system);
    // One second is past the 0.75 s the burst needs. Auto-removal is not asked for, so the
    // finished system stays in the scene and can be reset.
    runSeconds(1.0f);
    ASSERT_TRUE(system->isFinished());

    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());
    runSeconds(0.2f);
    EXPECT_GT(system->getParticleCount(), 0u);
    EXPECT_NEAR(system->getEmitter().getElapsed(), 0.2f, 0.02f) << "the duration counts from the restart";

    // Stopped 0.2 s into a 0.5 s duration. Left alone, it would still have particles 0.3 s later;
    // being finished by then shows that the stop cut emission short, as 0.3 s outlasts the 0.25 s
    // life.
    system->stopSystem();
    EXPECT_FALSE(system->isActive());
    runSeconds(0.3f);
    EXPECT_TRUE(system->isFinished()) << "stopped: the particles alive die out and none follow";
}

TEST_F(ParticleSystemTest, MissingOrMalformedFileGivesNoSystemAndOneLogLine) {
    writeFile("data/broken.plist", "<plist><dict><key>duration</key>");
    writeFile("data/words.plist", plist("<key>duration</key><real>soon</real>"));
    for (const char* name : {"absent.plist", "broken.plist", "words.plist"}) {
        // Made anew for each name, so the counts cover one load. A total of one line, and one
        // mention of the name, together mean that the single line names the file.
        testsupport::CapturedLog log;
        EXPECT_EQ(ParticleSystem::create(name), nullptr) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name << ":\n" << log.text();
        EXPECT_EQ(log.count(name), 1) << name << ":\n" << log.text();
    }
}

TEST_F(ParticleSystemTest, DrawsParticlesWithTheFilesBlend) {
    // One still, opaque-red, half-transparent 10-unit square over a grey backdrop. Normal blending lays
    // the red over the grey; additive blending adds it.
    struct Case {
        int additive;
        Color4B expected;
    };
    // Grey is 128. Normal blending gives red 0.5 * 255 + 0.5 * 128, about 191, and green 0.5 * 128
    // = 64. Additive blending keeps the whole backdrop: red 128 + 128 is capped at 255 and green
    // stays 128.
    for (const Case& c : {Case{0, {191, 64, 64, 255}}, Case{1, {255, 128, 128, 255}}}) {
        ParticleDefinition still;
        // At 1000 a second one frame earns about 16 particles, and the cap of one leaves exactly
        // one. Its ten-second life and equal start and finish colours keep age from changing the
        // picture.
        still.maxParticles = 1;
        still.emissionRate = 1000;
        still.particleLifespan = 10;
        still.startParticleSize = 10;
        still.startColor = {1, 0, 0, 0.5f};
        still.finishColor = {1, 0, 0, 0.5f};
        still.blendAdditive = c.additive != 0;
        RefPtr<ParticleSystem> system = ParticleSystem::createWithDefinition(still);
        system->setPosition(32, 32);
        system->update(1.0f / 60.0f);
        ASSERT_EQ(system->getParticleCount(), 1u);

        RefPtr<RenderTarget> target = RenderTarget::create(64, 64);
        target->beginWithClear(0.5f, 0.5f, 0.5f, 1);
        // This system is in no scene, so the test updates and visits it itself. The image is read
        // only after render() has carried out the queued drawing.
        system->visit(Renderer::getInstance());
        target->end();
        Renderer::getInstance().render();
        RefPtr<Image> picture = target->newImage();
        // Centred on 32, the square spans 27 to 37, so column 20 lies well outside it. Row 32 is
        // the middle of 64, so the result does not depend on which way up the image is.
        Color4B centre = picture->getPixel(32, 32);
        EXPECT_NEAR(centre.r, c.expected.r, 2) << "additive " << c.additive;
        EXPECT_NEAR(centre.g, c.expected.g, 2) << "additive " << c.additive;
        EXPECT_EQ(picture->getPixel(20, 32), (Color4B{128, 128, 128, 255})) << "nothing beyond the square";
    }
}

}  // namespace
