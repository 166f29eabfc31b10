#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

/// What a particle effect looks like, read from a particle file in "data/": an XML property list
///
///     <plist version="1.0"><dict>
///       <key>maxParticles</key><integer>60</integer>
///       <key>duration</key><real>-1</real>
///       ...
///     </dict></plist>
///
/// A value may be written as <real> or <integer> wherever a number is meant; unknown keys are ignored, so
/// files from particle editors load as they are. The keys, their units and the value when a key is missing:
///
/// | key                                          | meaning                                              | missing |
/// | ---------------------------------------------| ---------------------------------------------------- | ------- |
/// | maxParticles (integer)                       | particles alive at once, at most                     | 100     |
/// | duration                                     | seconds of emission; -1 = endless                    | -1      |
/// | emissionRate                                 | particles per second                                 | maxParticles / particleLifespan |
/// | particleLifespan, particleLifespanVariance   | seconds a particle lives                             | 1, 0    |
/// | angle, angleVariance                         | degrees of the start direction; 0 = right, 90 = up   | 90, 0   |
/// | speed, speedVariance                         | start speed, units per second                        | 0, 0    |
/// | gravityx, gravityy                           | acceleration, units per second squared               | 0, 0    |
/// | sourcePositionVariancex, sourcePositionVariancey | spread of the birth point, units                 | 0, 0    |
/// | startParticleSize, startParticleSizeVariance | side of the particle's square at birth, units        | 16, 0   |
/// | finishParticleSize, finishParticleSizeVariance | side at death, units; -1 = the start size          | -1, 0   |
/// | startColorRed/Green/Blue/Alpha               | colour at birth, 0..1                                | 1, 1, 1, 1 |
/// | startColorVarianceRed/Green/Blue/Alpha       | spread of that colour, 0..1                          | 0       |
/// | finishColorRed/Green/Blue/Alpha              | colour at death, 0..1                                | 1, 1, 1, 0 |
/// | finishColorVarianceRed/Green/Blue/Alpha      | spread of that colour, 0..1                          | 0       |
/// | rotationStart, rotationStartVariance         | turn at birth, degrees clockwise                     | 0, 0    |
/// | rotationEnd, rotationEndVariance             | turn at death, degrees clockwise                     | 0, 0    |
/// | blendAdditive (integer 0/1)                  | 1 = colours add up (glows), 0 = normal alpha blending | 0      |
/// | textureFileName (string)                     | the particle's picture, looked up through the search paths | "" (a plain square) |
///
/// Each "Variance" spreads its value evenly: value + variance * a random number in [-1, 1).
struct ParticleDefinition {
    /// The finish size that means "keep the start size".
    static constexpr float kSameSizeAsStart = -1;
    /// More would only ever be a typing mistake in a file; it also bounds the memory an effect takes.
    static constexpr int kMostParticles = 10000;

    int maxParticles = 100;
    float duration = -1;  // seconds
    float emissionRate = 100;  // particles per second
    float particleLifespan = 1;
    float particleLifespanVariance = 0;
    float angle = 90;
    float angleVariance = 0;
    float speed = 0;
    float speedVariance = 0;
    Vec2 gravity;
    Vec2 sourcePositionVariance;
    float startParticleSize = 16;
    float startParticleSizeVariance = 0;
    float finishParticleSize = kSameSizeAsStart;
    float finishParticleSizeVariance = 0;
    Color4F startColor{1, 1, 1, 1};
    Color4F startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 0};
    Color4F finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0;
    float rotationStartVariance = 0;
    float rotationEnd = 0;
    float rotationEndVariance = 0;
    bool blendAdditive = false;
    std::string textureFileName;

    bool isEndless() const { return duration < 0; }

    /// Reads the particle file `name` through Files. Nothing, and one log line naming the file, when it
    /// is missing or malformed (not XML, no <plist><dict>, a key without a value, a number that is not one
    /// or lies beyond a float's range, a count or time below zero).
    static std::optional<ParticleDefinition> loadFromFile(const std::string& name);
    /// The same for the text of a file; `nameForLog` names it in the log line.
    static std::optional<ParticleDefinition> parse(std::string_view xml, const std::string& nameForLog);
};

}  // namespace engine
