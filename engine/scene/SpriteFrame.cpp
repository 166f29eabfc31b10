/*
 * Makes autoreleased frames, each holding a reference to its texture so the picture lasts as long
 * as they do.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Assert.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, Rect rectInPixels) {
    PAW_ASSERT(texture, "sprite frame of a null texture");
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame(texture, rectInPixels);
    frame->autorelease();
    return frame;
}

}  // namespace engine
