#pragma once

// The one place the engine includes OpenGL ES 2.0. Only GLES 2.0 entry points are used anywhere.
#include <GLES2/gl2.h>

namespace engine {

/// Drains the GL error queue, logging "gl: error 0x%04X in <where>" for each error found.
/// Returns true when there was at least one error.
bool checkGlError(const char* where);

}  // namespace engine
