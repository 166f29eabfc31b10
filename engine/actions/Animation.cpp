/*
 * Fills the ordered frame list that an Animate plays, from ready frames or from picture files.
 * Both ways append, so the order of calls is the order of play, and the list holds a reference to
 * each frame.
 */
#include "engine/actions/Animation.h"

#include "engine/base/Assert.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             bool restoreOriginalFrame) {
    Animation* animation = create();
    // Null frames are dropped here and add no time: three entries with one null at 0.1 s each last
    // 0.2 s.
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delayPerUnit = delayPerUnit;
    animation->restoreOriginalFrame = restoreOriginalFrame;
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    PAW_ASSERT(frame, "animation frame is null");
    if (frame) frames.emplace_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& name) {
    Texture2D* texture = TextureCache::getInstance().addImage(name);
    if (!texture) return false;
    frames.emplace_back(SpriteFrame::create(texture, texture->getPixelRect()));
    return true;
}

}  // namespace engine
