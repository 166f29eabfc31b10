#pragma once

#include <EGL/egl.h>

namespace platform {

/// An OpenGL ES 2.0 context with no window and no display server (EGL surfaceless, Mesa llvmpipe).
/// Drawing goes into framebuffer objects; there is no default framebuffer to draw to. Main-thread only.
class HeadlessGlContext {
public:
    HeadlessGlContext() = default;
    HeadlessGlContext(const HeadlessGlContext&) = delete;
    HeadlessGlContext& operator=(const HeadlessGlContext&) = delete;
    ~HeadlessGlContext() { destroy(); }

    /// Opens the surfaceless display and makes a GLES 2.0 context. False + a log line naming the EGL
    /// step that failed.
    bool create();
    /// Makes the context current on this thread; false + log when EGL refuses.
    bool makeCurrent();
    /// Releases the context and the display; safe to call twice.
    void destroy();
    bool isCreated() const { return context != EGL_NO_CONTEXT; }

private:
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

}  // namespace platform
