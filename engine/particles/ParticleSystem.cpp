#include "engine/particles/ParticleSystem.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {

ParticleSystem* ParticleSystem::create(const std::string& fileName) {
    std::optional<ParticleDefinition> definition = ParticleDefinition::loadFromFile(fileName);
    if (!definition) return nullptr;  // the loader logged the file
    return createWithDefinition(*definition);
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& definition) {
    return createWith(new ParticleSystem(), &ParticleSystem::initWithDefinition, definition);
}

bool ParticleSystem::initWithDefinition(const ParticleDefinition& definition) {
    if (!Node::init()) return false;
    emitter.emplace(definition);
    if (!definition.textureFileName.empty()) texture = TextureCache::getInstance().addImage(definition.textureFileName);
    blendFunc = definition.blendAdditive ? BlendFunc{GL_ONE, GL_ONE} : BlendFunc::premultiplied();
    scheduleUpdate();
    return true;
}

void ParticleSystem::resetSystem() {
    if (!emitter->getParticles().empty()) redrawIfShown();
    emitter->restart();
}

void ParticleSystem::stopSystem() { emitter->stop(); }

Vec2 ParticleSystem::sourcePosition() const {
    // Free particles are kept in world space; grouped ones in the node's own space, around its origin.
    return positionType == PositionType::Free ? convertToWorldSpace({0, 0}) : Vec2{0, 0};
}

void ParticleSystem::update(float dt) {
    // Particles move every step; the step that lets the last one go must still be drawn to take it away.
    const bool hadParticles = !emitter->getParticles().empty();
    emitter->setSourcePosition(sourcePosition());
    emitter->update(dt);
    if (hadParticles || !emitter->getParticles().empty()) redrawIfShown();
    if (autoRemoveOnFinish && emitter->isFinished() && getParent()) {
        // This runs inside the node's own timer: the pool, not the removal, drops the last reference.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const auto& particles = emitter->getParticles();
    if (particles.empty()) return;
    // Free particles are in the stage's world space. Drawing maps that onto the space being drawn into,
    // which is the same one unless the node is drawn apart from its scene (into a render target).
    const AffineTransform toWorld =
        positionType == PositionType::Grouped ? nodeToWorld : nodeToWorld.after(getWorldToNodeTransform());
    float opacity = getDisplayedOpacity() / 255.0f;
    for (const ParticleEmitter::Particle& particle : particles) {
        float half = particle.size / 2;
        AffineTransform place = toWorld.after(AffineTransform::translation(particle.position.x, particle.position.y))
                                    .after(AffineTransform::rotation(particle.rotation));
        float a = particle.color.a * opacity;
        float r = particle.color.r * a, g = particle.color.g * a, b = particle.color.b * a;
        auto corner = [&](float x, float y, float u, float v) {
            Vec2 p = place.apply(Vec2(x, y));
            return QuadVertex{p.x, p.y, u, v, r, g, b, a};
        };
        Quad quad;
        quad.topLeft = corner(-half, half, 0, 0);
        quad.bottomLeft = corner(-half, -half, 0, 1);
        quad.topRight = corner(half, half, 1, 0);
        quad.bottomRight = corner(half, -half, 1, 1);
        renderer.addQuad(quad, texture, getProgram(), blendFunc);
    }
}

}  // namespace engine
