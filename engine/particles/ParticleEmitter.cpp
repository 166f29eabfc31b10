#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/particles/Random.h"

namespace engine {

namespace {

float spread(float value, float variance) {
    return variance == 0 ? value : value + variance * Random::getInstance().nextSigned();
}

float spreadUnit(float value, float variance) { return std::clamp(spread(value, variance), 0.0f, 1.0f); }

Color4F spreadColor(const Color4F& value, const Color4F& variance) {
    // In this order, so that a file's particles come out the same on every platform.
    float r = spreadUnit(value.r, variance.r);
    float g = spreadUnit(value.g, variance.g);
    float b = spreadUnit(value.b, variance.b);
    float a = spreadUnit(value.a, variance.a);
    return {r, g, b, a};
}

float mix(float from, float to, float t) { return from + (to - from) * t; }

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleDefinition& definition) : definition(definition) {
    particles.reserve(static_cast<size_t>(std::max(definition.maxParticles, 0)));
}

void ParticleEmitter::start() {
    active = true;
    elapsed = 0;
    emissionCredit = 0;
}

void ParticleEmitter::stop() { active = false; }

void ParticleEmitter::restart() {
    particles.clear();
    start();
}

void ParticleEmitter::blend(Particle& particle) {
    const float t = particle.life > 0 ? std::min(particle.age / particle.life, 1.0f) : 1.0f;
    particle.size = mix(particle.startSize, particle.finishSize, t);
    particle.color = {mix(particle.startColor.r, particle.finishColor.r, t),
                      mix(particle.startColor.g, particle.finishColor.g, t),
                      mix(particle.startColor.b, particle.finishColor.b, t),
                      mix(particle.startColor.a, particle.finishColor.a, t)};
    particle.rotation = mix(particle.startRotation, particle.finishRotation, t);
}

void ParticleEmitter::emitOne() {
    const ParticleDefinition& d = definition;
    Particle particle;
    // Draw every random number even for a particle that turns out lifeless, so that the sequence does
    // not depend on the values. One draw a statement: the order in which a call's arguments are
    // evaluated is the compiler's choice (the desktop's and the web's compilers choose opposite ways),
    // and two draws in one call would give each edition its own particles.
    particle.life = std::max(0.0f, spread(d.particleLifespan, d.particleLifespanVariance));
    const float offsetX = spread(0, d.sourcePositionVariance.x);
    const float offsetY = spread(0, d.sourcePositionVariance.y);
    particle.position = sourcePosition + Vec2(offsetX, offsetY);
    const float radians = spread(d.angle, d.angleVariance) * std::numbers::pi_v<float> / 180;
    const float speed = spread(d.speed, d.speedVariance);
    particle.velocity = Vec2(std::cos(radians), std::sin(radians)) * speed;
    particle.startSize = std::max(0.0f, spread(d.startParticleSize, d.startParticleSizeVariance));
    particle.finishSize = d.finishParticleSize == ParticleDefinition::kSameSizeAsStart
                              ? particle.startSize
                              : std::max(0.0f, spread(d.finishParticleSize, d.finishParticleSizeVariance));
    particle.startColor = spreadColor(d.startColor, d.startColorVariance);
    particle.finishColor = spreadColor(d.finishColor, d.finishColorVariance);
    particle.startRotation = spread(d.rotationStart, d.rotationStartVariance);
    particle.finishRotation = spread(d.rotationEnd, d.rotationEndVariance);
    if (particle.life <= 0) return;
    blend(particle);
    particles.push_back(particle);
}

void ParticleEmitter::update(float seconds) {
    if (!(seconds > 0)) return;

    std::erase_if(particles, [seconds](Particle& particle) {
        particle.age += seconds;
        return particle.age >= particle.life;
    });
    for (Particle& particle : particles) {
        // Velocity first, then position (semi-implicit Euler): steady under gravity at any frame rate.
        particle.velocity += definition.gravity * seconds;
        particle.position += particle.velocity * seconds;
        blend(particle);
    }

    if (!active) return;
    // Only the part of the step inside the duration emits.
    float emitting = definition.isEndless() ? seconds : std::min(seconds, definition.duration - elapsed);
    elapsed += seconds;
    emissionCredit += std::max(emitting, 0.0f) * definition.emissionRate;
    const auto capacity = static_cast<size_t>(std::max(definition.maxParticles, 0));
    // At most a poolful of births per step. Without that bound, particles born lifeless (a lifespan
    // spread below zero) take no room, and a rate so high that taking one off the credit leaves it
    // unchanged, together never end the step.
    size_t births = 0;
    while (emissionCredit >= 1 && particles.size() < capacity && births < capacity) {
        emitOne();
        emissionCredit -= 1;
        ++births;
    }
    // A full pool does not bank particles for later, nor does a step that used up its births.
    if (particles.size() >= capacity || births >= capacity) emissionCredit = 0;
    if (!definition.isEndless() && elapsed >= definition.duration) active = false;
}

}  // namespace engine
