#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Color.h"
#include "engine/render/GL.h"

namespace testsupport {

/// Makes the one headless GL context of this test process (on first call) and makes it current.
/// Returns false when EGL cannot give one; the reason is in the log.
bool ensureGlContext();

/// Reads a w x h block of the framebuffer bound now, (x, y) counted in GL pixels from the bottom-left.
/// The result is upright: element [row * w + column] with row 0 at the top of the block.
std::vector<engine::Color4B> readPixelsUpright(int x, int y, int w, int h);
/// One pixel of the framebuffer bound now, (x, y) from its bottom-left corner.
engine::Color4B readPixel(int x, int y);

/// A test that draws: SetUp makes the GL context current and gives the test its own bound framebuffer
/// of kWidth x kHeight pixels, cleared to transparent black, with the renderer's projection set to it.
class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    GLuint frameBuffer = 0;
    GLuint colorTexture = 0;
};

}  // namespace testsupport

namespace engine {
// GoogleTest prints colours with this, so a failed pixel comparison shows both values.
void PrintTo(const Color4B& color, std::ostream* out);
}  // namespace engine
