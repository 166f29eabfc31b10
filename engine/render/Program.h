#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GL.h"
#include "engine/render/GlObjects.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A linked GLES 2.0 shader program with the engine's fixed vertex layout:
///   attributes a_position (vec4; x, y in world/design space), a_texCoord (vec2), a_color (vec4, premultiplied);
///   uniform u_MVPMatrix (mat4, the projection, set by the renderer); sampler u_texture on unit 0.
/// Uniform values set here are kept by the program and applied whenever it is used, so they persist.
/// After a lost GL context it is compiled and linked again from its sources, its uniforms set again.
class Program : public Ref, private GlObjects::Owner {
public:
    /// How many GL programs this process holds right now (the leak check of long runs).
    static long getLiveGlProgramCount();
    // Attribute locations bound before linking, the same in every program, so the renderer sets its
    // vertex pointers once and not per program.
    static constexpr GLuint kAttributePosition = 0;
    static constexpr GLuint kAttributeColor = 1;
    static constexpr GLuint kAttributeTexCoord = 2;

    ~Program() override;

    /// The sprite vertex shader: positions are already in world space, only u_MVPMatrix is applied;
    /// passes v_fragmentColor and v_texCoord on.
    static const char* standardVertexShader();
    /// texture2D(u_texture, v_texCoord) * v_fragmentColor.
    static const char* standardFragmentShader();
    /// A fragment shader's source as it is compiled: every `highp` becomes mediump where the GPU has no
    /// high precision in fragment shaders (GLES 2.0 makes it optional there; a shader asking for it
    /// does not compile on such a GPU, while a software rasteriser always has it).
    static std::string guardFragmentPrecision(const std::string& fragmentSource);
    /// Compiles and links; autoreleased. nullptr + a log line with the compile or link log on failure.
    static Program* createWithSources(const char* vertexSource, const char* fragmentSource);

    /// The GL error the most recent build reported (GL_NO_ERROR when it reported none), for callers
    /// that name the failure in their own words.
    static GLenum getLastBuildGlError();

    GLuint getName() const { return name; }
    /// The location of a uniform, or -1 when the program has none by that name.
    GLint getUniformLocation(const std::string& uniformName) const;

    void setUniformInt(const std::string& uniformName, int value);
    void setUniformFloat(const std::string& uniformName, float value);
    void setUniformVec2(const std::string& uniformName, Vec2 value);
    /// Binds `texture` to the sampler on a texture unit of its own (1 and up; unit 0 is the sprite's)
    /// whenever the program is used. Retains the texture; nullptr unbinds it.
    void setUniformTexture(const std::string& samplerName, Texture2D* texture);

    /// glUseProgram, then uploads the uniform values changed since the last use and binds the
    /// program's own textures. Leaves texture unit 0 active.
    void use();
    /// True when a uniform changed since the last use(); the renderer then uses the program again.
    bool hasPendingUniforms() const { return pendingUniforms; }
    /// Uploads the projection when `serial` differs from the one last uploaded. The program must be in use.
    void applyProjection(const float matrix4x4[16], uint64_t serial);

private:
    enum class UniformKind { Int, Float, Vec2, Texture };
    struct StoredUniform {
        std::string name;
        GLint location = -1;
        UniformKind kind = UniformKind::Int;
        int intValue = 0;         // also the texture unit for samplers
        float floatValues[2] = {0, 0};
        RefPtr<Texture2D> texture;
        bool dirty = true;
    };

    Program() = default;
    bool init(const char* vertexSource, const char* fragmentSource);
    // Compiles and links the sources into `name`; false + a log line on failure.
    bool build(const char* vertexSource, const char* fragmentSource);
    void forgetGl() override;
    bool remakeGl() override;
    StoredUniform& storedUniform(const std::string& uniformName, UniformKind kind);

    static GLenum lastBuildGlError;
    GLuint name = 0;
    GLint projectionLocation = -1;
    uint64_t projectionSerial = 0;
    std::vector<StoredUniform> uniforms;
    int nextTextureUnit = 1;
    bool pendingUniforms = false;
    std::string vertexSource;
    std::string fragmentSource;
};

}  // namespace engine
