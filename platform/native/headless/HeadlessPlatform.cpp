#include "platform/native/headless/HeadlessPlatform.h"

#include "engine/render/GL.h"

namespace platform {

bool HeadlessPlatform::createContext(int requestedWidth, int requestedHeight, int, int) {
    frameWidth = requestedWidth > 0 ? requestedWidth : kDefaultFrameWidth;
    frameHeight = requestedHeight > 0 ? requestedHeight : kDefaultFrameHeight;
    return context.create() && context.makeCurrent();
}

void HeadlessPlatform::present(engine::FrameBuffer&) { glFinish(); }

}  // namespace platform
