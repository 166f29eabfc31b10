#include "engine/render/GL.h"

#include "engine/base/Log.h"

namespace engine {

bool checkGlError(const char* where) {
    bool found = false;
    // A lost context can report errors forever; the cap keeps one check from spinning.
    for (int i = 0; i < 16; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        Log::error("gl", "error 0x%04X in %s", static_cast<unsigned>(error), where);
        found = true;
    }
    return found;
}

}  // namespace engine
