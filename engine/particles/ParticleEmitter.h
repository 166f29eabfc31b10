#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/particles/ParticleDefinition.h"

namespace engine {

/// The simulation of one particle effect, without drawing: it emits particles at the definition's rate
/// while active, moves and ages them, and blends each from its start to its finish size, colour and turn.
/// Random spreads come from Random::getInstance(), so the same seed gives the same particles.
///
/// Positions are in whatever space the source position is given in: a node that passes its own origin
/// gets particles that move with it; one that passes its world position each frame gets particles that
/// stay where they were born. Main-thread only.
class ParticleEmitter {
public:
    struct Particle {
        Vec2 position;    // units
        float size = 0;   // side of the square, units
        Color4F color;    // not premultiplied
        float rotation = 0;  // degrees clockwise

        Vec2 velocity;    // units per second
        float age = 0;    // seconds
        float life = 0;   // seconds
        float startSize = 0, finishSize = 0;
        Color4F startColor, finishColor;
        float startRotation = 0, finishRotation = 0;

        bool operator==(const Particle&) const = default;
    };

    /// Ready and emitting from the first update on.
    explicit ParticleEmitter(const ParticleDefinition& definition);

    /// Advances by `seconds`: ages, moves and blends the particles (dropping those whose life is over),
    /// then emits while active. When a finite duration has run out, emission stops.
    void update(float seconds);

    /// Emits again, with the duration counted from now; particles already alive live on.
    void start();
    /// Stops emitting; particles already alive live out their lives.
    void stop();
    /// Starts over from the beginning: no particles, duration counted from now.
    void restart();

    /// True while emitting.
    bool isActive() const { return active; }
    /// True when emission is over and no particle is left: the effect can go.
    bool isFinished() const { return !active && particles.empty(); }

    /// The live particles, oldest first (the order to draw them in).
    const std::vector<Particle>& getParticles() const { return particles; }
    /// Seconds of emission since the last start.
    float getElapsed() const { return elapsed; }
    const ParticleDefinition& getDefinition() const { return definition; }

    /// Where new particles are born (before the definition's position spread).
    void setSourcePosition(Vec2 position) { sourcePosition = position; }
    Vec2 getSourcePosition() const { return sourcePosition; }

private:
    void emitOne();
    static void blend(Particle& particle);

    ParticleDefinition definition;
    std::vector<Particle> particles;
    Vec2 sourcePosition;
    bool active = true;
    float elapsed = 0;          // seconds
    float emissionCredit = 0;   // particles owed by the rate but not yet emitted
};

}  // namespace engine
