/*
 * Turns the XML text of a particle file into a ParticleDefinition that the emitter can run without
 * checking it again for bad numbers. loadFromFile finds and reads the file, then hands its text to
 * parse, which walks the dict one key at a time. Plain numbers go through a table from key name to
 * member, while the texture name, the particle count and the blend flag have branches of their
 * own. Members start at the struct's defaults and change only when their key appears, in any
 * order. The first malformed entry ends the parse with nullopt, so a half-read definition never
 * reaches the caller.
 */
#include "engine/particles/ParticleDefinition.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace engine {

namespace {

constexpr const char* kTag = "particles";

using Definition = ParticleDefinition;

// The keys whose value is a plain number, and where each goes.
struct NumberKey {
    const char* key;
    float* (*field)(Definition&);
};

// A function returning the address is used rather than a pointer to member, because a pointer to
// member cannot name a nested part such as gravity.x. The lambda captures nothing, so it converts
// to the plain function pointer in NumberKey.
#define PAW_NUMBER_KEY(name, member) {name, [](Definition& d) { return &d.member; }}
constexpr NumberKey kNumberKeys[] = {
    PAW_NUMBER_KEY("duration", duration),
    PAW_NUMBER_KEY("emissionRate", emissionRate),
    PAW_NUMBER_KEY("particleLifespan", particleLifespan),
    PAW_NUMBER_KEY("particleLifespanVariance", particleLifespanVariance),
    PAW_NUMBER_KEY("angle", angle),
    PAW_NUMBER_KEY("angleVariance", angleVariance),
    PAW_NUMBER_KEY("speed", speed),
    PAW_NUMBER_KEY("speedVariance", speedVariance),
    PAW_NUMBER_KEY("gravityx", gravity.x),
    PAW_NUMBER_KEY("gravityy", gravity.y),
    PAW_NUMBER_KEY("sourcePositionVariancex", sourcePositionVariance.x),
    PAW_NUMBER_KEY("sourcePositionVariancey", sourcePositionVariance.y),
    PAW_NUMBER_KEY("startParticleSize", startParticleSize),
    PAW_NUMBER_KEY("startParticleSizeVariance", startParticleSizeVariance),
    PAW_NUMBER_KEY("finishParticleSize", finishParticleSize),
    PAW_NUMBER_KEY("finishParticleSizeVariance", finishParticleSizeVariance),
    PAW_NUMBER_KEY("startColorRed", startColor.r),
    PAW_NUMBER_KEY("startColorGreen", startColor.g),
    PAW_NUMBER_KEY("startColorBlue", startColor.b),
    PAW_NUMBER_KEY("startColorAlpha", startColor.a),
    PAW_NUMBER_KEY("startColorVarianceRed", startColorVariance.r),
    PAW_NUMBER_KEY("startColorVarianceGreen", startColorVariance.g),
    PAW_NUMBER_KEY("startColorVarianceBlue", startColorVariance.b),
    PAW_NUMBER_KEY("startColorVarianceAlpha", startColorVariance.a),
    PAW_NUMBER_KEY("finishColorRed", finishColor.r),
    PAW_NUMBER_KEY("finishColorGreen", finishColor.g),
    PAW_NUMBER_KEY("finishColorBlue", finishColor.b),
    PAW_NUMBER_KEY("finishColorAlpha", finishColor.a),
    PAW_NUMBER_KEY("finishColorVarianceRed", finishColorVariance.r),
    PAW_NUMBER_KEY("finishColorVarianceGreen", finishColorVariance.g),
    PAW_NUMBER_KEY("finishColorVarianceBlue", finishColorVariance.b),
    PAW_NUMBER_KEY("finishColorVarianceAlpha", finishColorVariance.a),
    PAW_NUMBER_KEY("rotationStart", rotationStart),
    PAW_NUMBER_KEY("rotationStartVariance", rotationStartVariance),
    PAW_NUMBER_KEY("rotationEnd", rotationEnd),
    PAW_NUMBER_KEY("rotationEndVariance", rotationEndVariance),
};
#undef PAW_NUMBER_KEY

// A <real>, an <integer>, or <true/>/<false/> as 1/0. False for anything else or text that is no number.
bool readNumber(const pugi::xml_node& value, double& out) {
    const char* type = value.name();
    if (std::strcmp(type, "true") == 0 || std::strcmp(type, "false") == 0) {
        out = type[0] == 't' ? 1 : 0;
        return true;
    }
    // Checked before the text is looked at, so that a <string> holding digits is refused too.
    if (std::strcmp(type, "real") != 0 && std::strcmp(type, "integer") != 0) return false;
    const char* text = value.child_value();
    char* end = nullptr;
    out = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    // The whole text must be one finite number: "12 " passes, "12px" stops at the p, empty text
    // leaves end at its start, and "inf", "nan" or an overflowing "1e999" fail isfinite. On false,
    // out may already have been overwritten.
    return end != text && end && *end == '\0' && std::isfinite(out);
}

}  // namespace

std::optional<ParticleDefinition> ParticleDefinition::parse(std::string_view xml, const std::string& nameForLog) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        Log::error(kTag, "cannot read %s: %s at byte %lld", nameForLog.c_str(), parsed.description(),
                   static_cast<long long>(parsed.offset));
        return std::nullopt;
    }
    // Asking a null node for a child gives another null node, so the one test below covers a
    // missing plist as well as a missing dict.
    pugi::xml_node dict = document.child("plist").child("dict");
    if (!dict) {
        Log::error(kTag, "cannot read %s: no <plist><dict>", nameForLog.c_str());
        return std::nullopt;
    }

    ParticleDefinition definition;
    bool hasEmissionRate = false;
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.child_value();
        // The value is whatever node follows the key. The default parse options drop comments and
        // whitespace-only text, so neither can come between the two.
        pugi::xml_node value = key.next_sibling();
        if (!value || std::strcmp(value.name(), "key") == 0) {
            Log::error(kTag, "cannot read %s: the key %s has no value", nameForLog.c_str(), name.c_str());
            return std::nullopt;
        }
        if (name == "textureFileName") {
            if (std::strcmp(value.name(), "string") != 0) {
                Log::error(kTag, "cannot read %s: textureFileName is not a <string>", nameForLog.c_str());
                return std::nullopt;
            }
            definition.textureFileName = value.child_value();
            continue;
        }
        // One destination is picked per key: the integer count, the flag or a float member. When a
        // key is repeated, the last value stands.
        float* field = nullptr;
        bool integral = false;
        bool* flag = nullptr;
        if (name == "maxParticles") {
            integral = true;
        } else if (name == "blendAdditive") {
            flag = &definition.blendAdditive;
        } else {
            for (const NumberKey& known : kNumberKeys) {
                if (name == known.key) field = known.field(definition);
            }
            // Skipping before readNumber matters: an unknown key may hold a string or an array,
            // which would otherwise fail the whole file.
            if (!field) continue;  // a key for something we do not draw
        }
        double number = 0;
        if (!readNumber(value, number)) {
            Log::error(kTag, "cannot read %s: the value of %s is not a number", nameForLog.c_str(), name.c_str());
            return std::nullopt;
        }
        if (integral) {
            // The range is tested on the double, since converting one that does not fit an int is
            // undefined. A fraction is cut off afterwards, so 60.7 gives 60.
            if (number < 0 || number > kMostParticles) {
                Log::error(kTag, "cannot read %s: maxParticles %g is not between 0 and %d", nameForLog.c_str(), number,
                           kMostParticles);
                return std::nullopt;
            }
            definition.maxParticles = static_cast<int>(number);
        } else if (flag) {
            *flag = number != 0;
        } else {
            // A double holds values a float cannot, such as 1e39, and converting one of those is
            // undefined.
            if (std::fabs(number) > std::numeric_limits<float>::max()) {
                Log::error(kTag, "cannot read %s: the value of %s is too large", nameForLog.c_str(), name.c_str());
                return std::nullopt;
            }
            *field = static_cast<float>(number);
            // The default rate of 100 looks the same as a written 100, so the key's presence is
            // remembered separately.
            if (name == "emissionRate") hasEmissionRate = true;
        }
    }

    // Tested after the loop because keys come in any order. A negative duration is let through, as
    // it means endless.
    if (definition.particleLifespan < 0 || definition.emissionRate < 0) {
        Log::error(kTag, "cannot read %s: particleLifespan and emissionRate must not be negative", nameForLog.c_str());
        return std::nullopt;
    }
    // With maxParticles 60 and a lifespan of 2 seconds the rate becomes 30 per second. This has to
    // wait until both values are final, and a zero lifespan gives a rate of 0 instead of a
    // division by zero.
    if (!hasEmissionRate) {
        // Enough to keep the pool full: each particle is replaced as it dies.
        definition.emissionRate = definition.particleLifespan > 0
                                      ? static_cast<float>(definition.maxParticles) / definition.particleLifespan
                                      : 0;
    }
    return definition;
}

std::optional<ParticleDefinition> ParticleDefinition::loadFromFile(const std::string& name) {
    Files& files = Files::getInstance();
    // Looking the path up first gives a missing file its own log line and returns before the read,
    // which logs its own failures.
    if (files.fullPathForFilename(name).empty()) {
        Log::error(kTag, "cannot find the particle file %s", name.c_str());
        return std::nullopt;
    }
    std::optional<std::string> text = files.getStringFromFile(name);  // logs by itself when unreadable
    if (!text) return std::nullopt;
    return parse(*text, name);
}

}  // namespace engine
