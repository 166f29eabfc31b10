#include "platform/runner/FramePresenter.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Program.h"
#include "tests/support/GlTest.h"

namespace {

using testsupport::GlTest;

class FramePresenterTest : public GlTest {
protected:
    // A small upright frame of one colour.
    engine::RefPtr<engine::FrameBuffer> solidFrame(float red, float green, float blue) {
        engine::RefPtr<engine::FrameBuffer> frame = engine::FrameBuffer::create(16, 24);
        frame->bind();
        glClearColor(red, green, blue, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        frame->unbind();
        return frame;
    }
    engine::RefPtr<engine::Program> standardProgram() {
        return engine::Program::createWithSources(engine::Program::standardVertexShader(),
                                                  engine::Program::standardFragmentShader());
    }
};

// A sprite's own program may be deleted while it is the current one (its last sprite went during the
// frame); GL keeps it alive only until another is used, so the presenter must not put it back.
TEST_F(FramePresenterTest, AProgramDeletedWhileCurrentIsNotPutBackAndOneAliveIs) {
    platform::FramePresenter presenter;
    ASSERT_TRUE(presenter.init());
    engine::RefPtr<engine::FrameBuffer> frame = solidFrame(1, 0, 0);
    engine::RefPtr<engine::Program> kept = standardProgram();
    ASSERT_TRUE(kept);
    // Wide (bands and their wash) and of the frame's own shape (the copy alone).
    for (int outputWidth : {kWidth, 42}) {
        SCOPED_TRACE(::testing::Message() << "output " << outputWidth << "x" << kHeight);
        {
            engine::RefPtr<engine::Program> doomed = standardProgram();
            ASSERT_TRUE(doomed);
            engine::AutoreleasePool::getInstance().drain();
            doomed->use();
        }  // deleted while current
        engine::AutoreleasePool::getInstance().drain();
        while (glGetError() != GL_NO_ERROR) {
        }
        const platform::Letterbox box = platform::Letterbox::fit(16, 24, outputWidth, kHeight);
        presenter.draw(*frame, box, frameBuffer, outputWidth, kHeight);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(testsupport::readPixel(outputWidth / 2, kHeight / 2), (engine::Color4B{255, 0, 0, 255}));

        kept->use();
        presenter.draw(*frame, box, frameBuffer, outputWidth, kHeight);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), kept->getName()) << "the engine finds the program it left";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
