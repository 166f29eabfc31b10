#pragma once

#include <optional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

/// A particle effect on the stage: a node that runs a ParticleEmitter every frame (while on the stage)
/// and draws its particles as textured squares, additively or with normal alpha blending as the particle
/// file says. Emission starts when the node is made. Main-thread only; drawing needs a GL context.
class ParticleSystem : public Node {
public:
    /// Free: particles are born at the node's world position and stay where they were born when the node
    /// moves (a spray trail). Grouped: they live in the node's own space and move with it.
    enum class PositionType { Free, Grouped };

    /// The effect of the particle file `fileName` (through Files, so "dryer.plist" finds "data/dryer.plist"
    /// with that search path). nullptr and one log line naming the file when it is missing or malformed.
    /// A missing particle picture gives plain squares (the texture cache logged the name). Autoreleased.
    static ParticleSystem* create(const std::string& fileName);
    /// The same from a definition already read.
    static ParticleSystem* createWithDefinition(const ParticleDefinition& definition);

    bool initWithDefinition(const ParticleDefinition& definition);

    /// Starts over from the beginning: no particles, emission and its duration counted from now.
    void resetSystem();
    /// Stops emitting; the particles alive live out their lives.
    void stopSystem();
    /// True while emitting.
    bool isActive() const { return emitter->isActive(); }
    /// True when emission is over and no particle is left.
    bool isFinished() const { return emitter->isFinished(); }
    // Until the last particle is gone, and the frame after it when that frame takes the node away.
    bool hasFrameWork() const override { return !isFinished() || (autoRemoveOnFinish && getParent()); }
    size_t getParticleCount() const { return emitter->getParticles().size(); }
    const ParticleEmitter& getEmitter() const { return *emitter; }

    /// When on, the node takes itself off its parent once its emission has finished and its last particle
    /// has died. Off by default.
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish; }
    void setPositionType(PositionType type) { positionType = type; }
    PositionType getPositionType() const { return positionType; }

    /// (GL_ONE, GL_ONE) for additive files, else the premultiplied default; particles' colours are
    /// premultiplied when queued.
    BlendFunc getBlendFunc() const { return blendFunc; }
    void setBlendFunc(BlendFunc blend) {
        if (blend == blendFunc) return;
        blendFunc = blend;
        redrawIfShown();
    }
    Texture2D* getTexture() const { return texture.get(); }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;

private:
    Vec2 sourcePosition() const;

    std::optional<ParticleEmitter> emitter;
    RefPtr<Texture2D> texture;
    BlendFunc blendFunc;
    PositionType positionType = PositionType::Free;
    bool autoRemoveOnFinish = false;
};

}  // namespace engine
