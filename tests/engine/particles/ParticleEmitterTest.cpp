#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/Random.h"

using namespace engine;

namespace engine {
std::ostream& operator<<(std::ostream& out, const ParticleEmitter::Particle& p) {
    return out << "particle at (" << p.position.x << ", " << p.position.y << ") size " << p.size << " age " << p.age;
}
}  // namespace engine

namespace {

constexpr float kFrame = 1.0f / 60;  // seconds

// A burst like the game's sparkles: half a second of emission, particles that live a quarter second.
ParticleDefinition burst() {
    ParticleDefinition d;
    d.maxParticles = 200;
    d.duration = 0.5f;
    d.emissionRate = 100;
    d.particleLifespan = 0.25f;
    d.speed = 80;
    d.speedVariance = 20;
    d.angleVariance = 180;
    d.sourcePositionVariance = Vec2(10, 10);
    d.startParticleSizeVariance = 4;
    d.startColorVariance = Color4F{0.5f, 0.5f, 0.5f, 0};
    return d;
}

// Runs frames until the emitter finishes; returns the seconds that took (or -1 after `limit` seconds).
float secondsUntilFinished(ParticleEmitter& emitter, float limit = 10) {
    float time = 0;
    while (!emitter.isFinished()) {
        if (time > limit) return -1;
        emitter.update(kFrame);
        time += kFrame;
    }
    return time;
}

}  // namespace

TEST(ParticleEmitter, AFiniteEmitterFinishesAfterItsDurationPlusTheLastParticlesLife) {
    ParticleEmitter emitter(burst());
    emitter.update(kFrame);
    EXPECT_TRUE(emitter.isActive());
    EXPECT_FALSE(emitter.getParticles().empty());
    // 100 per second for 0.5 s: 50 particles, each alive 0.25 s, so about 25 at once.
    for (int frame = 1; frame < 24; ++frame) emitter.update(kFrame);
    EXPECT_NEAR(25, static_cast<int>(emitter.getParticles().size()), 2);

    float finished = 24 * kFrame + secondsUntilFinished(emitter);
    EXPECT_NEAR(0.5f + 0.25f, finished, 2 * kFrame);
    EXPECT_FALSE(emitter.isActive());

    ParticleDefinition endless = burst();
    endless.duration = -1;
    ParticleEmitter fountain(endless);
    EXPECT_EQ(-1, secondsUntilFinished(fountain, 5));
    fountain.stop();
    EXPECT_NEAR(0.25f, secondsUntilFinished(fountain), 2 * kFrame) << "stopped: the last particles live out";
}

TEST(ParticleEmitter, MaxParticlesCapsThePool) {
    ParticleDefinition d = burst();
    d.maxParticles = 5;
    d.emissionRate = 1000;
    d.particleLifespan = 10;
    ParticleEmitter emitter(d);
    for (int frame = 0; frame < 20; ++frame) emitter.update(kFrame);
    EXPECT_EQ(5u, emitter.getParticles().size());
}

TEST(ParticleEmitter, AStepEndsEvenWhenTheRateOutrunsThePoolAndParticlesAreBornLifeless) {
    ParticleDefinition d = burst();
    d.maxParticles = 80;
    d.duration = -1;  // endless
    d.emissionRate = 1e30f;  // taking one particle off such a credit leaves it as it was
    d.particleLifespan = 0;
    d.particleLifespanVariance = 0.3f;  // about half are born with no life at all
    ParticleEmitter emitter(d);
    for (int frame = 0; frame < 3; ++frame) emitter.update(kFrame);
    EXPECT_GT(emitter.getParticles().size(), 0u);
    EXPECT_LE(emitter.getParticles().size(), 80u);
}

TEST(ParticleEmitter, RestartEmitsAgainFromTheBeginning) {
    Random::getInstance().setSeed(11);
    ParticleEmitter emitter(burst());
    emitter.setSourcePosition(Vec2(320, 480));
    emitter.update(kFrame);
    const std::vector<ParticleEmitter::Particle> firstFrame = emitter.getParticles();
    ASSERT_GT(secondsUntilFinished(emitter), 0);

    Random::getInstance().setSeed(11);
    emitter.restart();
    EXPECT_TRUE(emitter.isActive());
    EXPECT_EQ(0, emitter.getElapsed());
    EXPECT_TRUE(emitter.getParticles().empty());
    emitter.update(kFrame);
    EXPECT_EQ(firstFrame, emitter.getParticles());
    EXPECT_NEAR(0.75f, kFrame + secondsUntilFinished(emitter), 2 * kFrame);

    // Mid-way through, a restart drops what is alive; start() only resumes emission.
    emitter.restart();
    for (int frame = 0; frame < 10; ++frame) emitter.update(kFrame);
    emitter.stop();
    const size_t alive = emitter.getParticles().size();
    ASSERT_GT(alive, 0u);
    emitter.start();
    EXPECT_EQ(alive, emitter.getParticles().size());
    emitter.restart();
    EXPECT_TRUE(emitter.getParticles().empty());
}

TEST(ParticleEmitter, TheSameSeedGivesTheSameParticles) {
    auto run = [](uint64_t seed) {
        Random::getInstance().setSeed(seed);
        ParticleEmitter emitter(burst());
        for (int frame = 0; frame < 20; ++frame) emitter.update(kFrame);
        return emitter.getParticles();
    };
    const auto first = run(42);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, run(42));
    EXPECT_NE(first, run(43));
}

// The web edition is built by another compiler than the desktop's, which may evaluate a call's arguments
// in another order: the spreads must come from the stream in one order, field by field, or the same seed
// gives each edition its own particles (these tests run under both compilers).
TEST(ParticleEmitter, TheSpreadsTakeTheStreamInTheSameOrderOnEveryCompiler) {
    ParticleDefinition d;
    d.maxParticles = 1;
    d.emissionRate = 1000;
    d.particleLifespan = 1;
    d.particleLifespanVariance = 0.5f;
    d.sourcePositionVariance = Vec2(100, 200);
    d.startParticleSize = 10;
    d.startParticleSizeVariance = 4;
    Random::getInstance().setSeed(7);
    Random same(7);
    const float life = 1 + 0.5f * same.nextSigned();
    const float x = 100 * same.nextSigned();
    const float y = 200 * same.nextSigned();
    const float size = 10 + 4 * same.nextSigned();

    ParticleEmitter emitter(d);
    emitter.setSourcePosition(Vec2(320, 480));
    emitter.update(kFrame);
    ASSERT_EQ(1u, emitter.getParticles().size());
    const ParticleEmitter::Particle& p = emitter.getParticles()[0];
    EXPECT_EQ(life, p.life);
    EXPECT_EQ(320 + x, p.position.x);
    EXPECT_EQ(480 + y, p.position.y);
    EXPECT_EQ(size, p.startSize);
}

TEST(ParticleEmitter, AParticleMovesAlongItsAngleAndBlendsFromStartToFinish) {
    ParticleDefinition d;
    d.maxParticles = 1;
    d.emissionRate = 1000;
    d.particleLifespan = 1;
    d.angle = 90;  // up
    d.speed = 100;
    d.gravity = Vec2(20, 0);
    d.startParticleSize = 10;
    d.finishParticleSize = 30;
    d.startColor = Color4F{1, 0, 0, 1};
    d.finishColor = Color4F{0, 0, 1, 0};
    d.rotationStart = 0;
    d.rotationEnd = 90;
    ParticleEmitter emitter(d);
    emitter.setSourcePosition(Vec2(100, 200));
    emitter.update(kFrame);  // born at the source
    ASSERT_EQ(1u, emitter.getParticles().size());
    EXPECT_EQ(Vec2(100, 200), emitter.getParticles()[0].position);
    for (int frame = 0; frame < 30; ++frame) emitter.update(kFrame);

    const ParticleEmitter::Particle& p = emitter.getParticles().at(0);
    EXPECT_NEAR(0.5f, p.age, 1e-4);
    EXPECT_NEAR(200 + 100 * 0.5f, p.position.y, 0.01f);
    EXPECT_NEAR(100 + 0.5f * 20 * 0.25f, p.position.x, 0.1f) << "gravity pulls it sideways";
    EXPECT_NEAR(20, p.size, 0.01f);
    EXPECT_NEAR(0.5f, p.color.r, 1e-3);
    EXPECT_NEAR(0.5f, p.color.b, 1e-3);
    EXPECT_NEAR(0.5f, p.color.a, 1e-3);
    EXPECT_NEAR(45, p.rotation, 0.01f);
}
