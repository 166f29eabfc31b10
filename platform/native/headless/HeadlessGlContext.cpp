/*
 * Builds a surfaceless GLES 2.0 context step by step: platform, display, config, context, then
 * current. A step that fails before the context exists logs its error and leaves both handles
 * empty, so create() can be tried again. destroy() undoes the steps and serves the later failures
 * as well as the destructor.
 */
#include "platform/native/headless/HeadlessGlContext.h"

#include <EGL/eglext.h>

#include <cstring>

#include "engine/base/Log.h"

namespace platform {
namespace {

constexpr const char* kTag = "egl";

// eglGetError reports on the latest EGL call only, so this must run before destroy(), whose own
// calls would replace the error.
void logEglFailure(const char* step) {
    engine::Log::error(kTag, "%s failed (EGL error 0x%04X)", step, static_cast<unsigned>(eglGetError()));
}

}  // namespace

bool HeadlessGlContext::create() {
    // An existing context is kept but not made current here; a caller that needs it current also
    // calls makeCurrent().
    if (isCreated()) return true;
    // Without a display this asks for the client's extensions, and gives null where EGL cannot
    // answer that.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        engine::Log::error(kTag, "the EGL client has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        engine::Log::error(kTag, "eglGetPlatformDisplayEXT is missing");
        return false;
    }
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        logEglFailure("eglGetPlatformDisplayEXT(surfaceless)");
        return false;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        logEglFailure("eglInitialize");
        // Nothing was initialised, so the handle is dropped and destroy() finds nothing to
        // terminate.
        display = EGL_NO_DISPLAY;
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        logEglFailure("eglBindAPI(GLES)");
        destroy();
        return false;
    }
    // Left out, EGL_SURFACE_TYPE would default to window configs; the colour sizes are minimums.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // The call succeeds even when no config matches, hence the check of the count.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        logEglFailure("eglChooseConfig(GLES 2, RGBA8)");
        destroy();
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        logEglFailure("eglCreateContext(GLES 2)");
        destroy();
        return false;
    }
    return makeCurrent();
}

bool HeadlessGlContext::makeCurrent() {
    if (!isCreated()) {
        engine::Log::error(kTag, "makeCurrent before create");
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        logEglFailure("eglMakeCurrent(no surface)");
        return false;
    }
    return true;
}

void HeadlessGlContext::destroy() {
    if (display == EGL_NO_DISPLAY) return;
    // Released first, because EGL puts off destroying a context that is still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
    context = EGL_NO_CONTEXT;
    display = EGL_NO_DISPLAY;
}

}  // namespace platform
