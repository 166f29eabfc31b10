/*
 * Sizes the output and opens its surfaceless context; present() ignores the draw callback and only
 * waits for GL to finish.
 */
#include "platform/native/headless/HeadlessPlatform.h"

#include "engine/render/GL.h"

namespace platform {

bool HeadlessPlatform::createContext(int requestedWidth, int requestedHeight, int designWidth, int designHeight) {
    // One missing side drops both: 800 x 0 gives the design's size.
    const bool asked = requestedWidth > 0 && requestedHeight > 0;
    outputWidth = asked ? requestedWidth : designWidth;
    outputHeight = asked ? requestedHeight : designHeight;
    return context.create() && context.makeCurrent();
}

void HeadlessPlatform::present(const std::function<void()>&) { glFinish(); }

}  // namespace platform
