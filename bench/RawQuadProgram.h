#pragma once

// The floors' shader program: the plainest textured, coloured quad in raw GLES 2.0, so that every
// benchmark's floor draws its quads the same way. Vertex layout: x, y, u, v, r, g, b, a (floats).

#include <array>
#include <vector>

#include "engine/render/GL.h"
#include "engine/render/Renderer.h"

namespace benchfloor {

/// Two triangles per quad of four corners (top-left, bottom-left, top-right, bottom-right); 16-bit indices,
/// so at most 16384 quads.
inline std::vector<GLushort> quadIndices(size_t quads) {
    std::vector<GLushort> indices;
    indices.reserve(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const auto base = static_cast<GLushort>(q * 4);
        indices.insert(indices.end(), {base, static_cast<GLushort>(base + 1), static_cast<GLushort>(base + 2),
                                       static_cast<GLushort>(base + 2), static_cast<GLushort>(base + 1),
                                       static_cast<GLushort>(base + 3)});
    }
    return indices;
}

class RawQuadProgram {
public:
    RawQuadProgram() {
        program = glCreateProgram();
        GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertex);
        GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, kFragment);
        glAttachShader(program, vertexShader);
        glAttachShader(program, fragmentShader);
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_texCoord");
        glBindAttribLocation(program, 2, "a_color");
        glLinkProgram(program);
        glDeleteShader(vertexShader);  // they go with the program
        glDeleteShader(fragmentShader);
        projectionLocation = glGetUniformLocation(program, "u_projection");
    }
    // The benchmark library calls a benchmark several times in one process; each run cleans up after itself.
    ~RawQuadProgram() { glDeleteProgram(program); }
    RawQuadProgram(const RawQuadProgram&) = delete;
    RawQuadProgram& operator=(const RawQuadProgram&) = delete;

    /// Uses the program with `projection`, premultiplied blending and texture unit 0, and points the
    /// attributes into the array buffer bound now.
    void use(const std::array<float, 16>& projection) const {
        glUseProgram(program);
        glUniformMatrix4fv(projectionLocation, 1, GL_FALSE, projection.data());
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    }

private:
    static constexpr const char* kVertex =
        "attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
        "uniform mat4 u_projection; varying vec2 v_texCoord; varying vec4 v_color;\n"
        "void main() { gl_Position = u_projection * vec4(a_position, 0.0, 1.0); v_texCoord = a_texCoord; "
        "v_color = a_color; }\n";
    static constexpr const char* kFragment =
        "precision mediump float; uniform sampler2D u_texture; varying vec2 v_texCoord; varying vec4 v_color;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color; }\n";

    static GLuint compile(GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    GLuint program = 0;
    GLint projectionLocation = -1;
};

/// The floors' frame: a clear, one upload of the quads' vertices (as a renderer must each frame) and the
/// program in use, ready for the caller's draw calls.
class RawQuadFrame {
public:
    /// `vertices`: 32 floats per quad, in the layout above.
    explicit RawQuadFrame(std::vector<float> vertices) : vertices(std::move(vertices)) {
        const std::vector<GLushort> indices = quadIndices(quadCount());
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
    }
    ~RawQuadFrame() {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
    RawQuadFrame(const RawQuadFrame&) = delete;
    RawQuadFrame& operator=(const RawQuadFrame&) = delete;

    size_t quadCount() const { return vertices.size() / 32; }

    /// Clears a viewport of `widthPixels` x `heightPixels`, uploads the quads and uses the program with a
    /// projection of `width` x `height` units.
    void begin(int widthPixels, int heightPixels, float width, float height) {
        glViewport(0, 0, widthPixels, heightPixels);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        program.use(engine::Renderer::orthographic(width, height));
    }
    /// Draws `count` quads from `first` with `texture`.
    void draw(GLuint texture, size_t first, size_t count) const {
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(first * 6 * sizeof(GLushort)));
    }

private:
    RawQuadProgram program;
    std::vector<float> vertices;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
};

/// An RGBA texture of `width` x `height` pixels attached to a framebuffer object, bound while it lives:
/// where a floor draws when there is no window.
class RawFrameTarget {
public:
    RawFrameTarget(int width, int height) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &frameBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    }
    ~RawFrameTarget() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &frameBuffer);
        glDeleteTextures(1, &texture);
    }
    RawFrameTarget(const RawFrameTarget&) = delete;
    RawFrameTarget& operator=(const RawFrameTarget&) = delete;

private:
    GLuint texture = 0;
    GLuint frameBuffer = 0;
};

}  // namespace benchfloor
