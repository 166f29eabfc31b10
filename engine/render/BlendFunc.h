#pragma once

#include "engine/render/GL.h"

namespace engine {

/// The blend factors a quad is drawn with. Pictures hold premultiplied colour, so the default is
/// (GL_ONE, GL_ONE_MINUS_SRC_ALPHA); (GL_ONE, GL_ZERO) means "blending off" and is drawn with GL_BLEND disabled.
struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ONE_MINUS_SRC_ALPHA;

    static constexpr BlendFunc premultiplied() { return {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc disabled() { return {GL_ONE, GL_ZERO}; }
    constexpr bool isDisabled() const { return src == GL_ONE && dst == GL_ZERO; }
    constexpr bool operator==(const BlendFunc&) const = default;
};

}  // namespace engine
