#include "platform/runner/FramePresenter.h"

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"

namespace platform {

namespace {

// The engine's programs bind their attributes to fixed locations; this one uses two of them.
constexpr GLuint kPositionAttribute = engine::Program::kAttributePosition;
constexpr GLuint kTexCoordAttribute = engine::Program::kAttributeTexCoord;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
})";

// The frame holds premultiplied colour over nothing; the player sees it over black, which is the
// colour channels as they are, so alpha is dropped.
const char* const kCopyShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = vec4(texture2D(u_texture, v_texCoord).rgb, 1.0);
})";

// One texel of the wash: the mean of a 6 x 6 grid of samples over its cell of the frame, so that no
// button or outline survives as a shape, only the colours of the screen around it.
const char* const kAverageShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec2 u_cell;
varying vec2 v_texCoord;
void main() {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            vec2 offset = (vec2(float(i), float(j)) + 0.5) / 6.0 - 0.5;
            sum += texture2D(u_texture, v_texCoord + offset * u_cell).rgb;
        }
    }
    gl_FragColor = vec4(sum / 36.0, 1.0);
})";

// The bands: the wash's edge colours carried outwards, a little greyer and darker than the game, and
// darker still further from it, so the eye stays on the frame. Texture coordinates are frame units:
// 0..1 inside the frame, beyond that in the bands.
const char* const kBandShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec2 u_clamp;
varying vec2 v_texCoord;
void main() {
    vec3 colour = texture2D(u_texture, clamp(v_texCoord, u_clamp, 1.0 - u_clamp)).rgb;
    float grey = dot(colour, vec3(0.299, 0.587, 0.114));
    colour = mix(colour, vec3(grey), 0.35) * 0.82;
    vec2 outside = max(-v_texCoord, v_texCoord - 1.0);
    float away = clamp(max(outside.x, outside.y), 0.0, 1.0);
    gl_FragColor = vec4(colour * (1.0 - 0.3 * away), 1.0);
})";

// The wash's size in texels: a few columns and rows of the frame's colours are all the bands show.
constexpr int kWashColumns = 8;
constexpr int kWashRows = 12;

// The whole target as a strip of four corners, with `texCoords` (four pairs) at them. WebGL draws only
// from buffers, so the corners go through `buffer` every time: sixteen floats, a few times a frame.
void drawQuad(GLuint program, GLuint buffer, const GLfloat* texCoords) {
    static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLfloat vertices[16];
    for (int i = 0; i < 8; ++i) {
        vertices[i] = positions[i];
        vertices[8 + i] = texCoords[i];
    }
    glUseProgram(program);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>(8 * sizeof(GLfloat)));
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The state of one vertex attribute array, so that it can be put back as the renderer left it.
struct SavedAttribute {
    GLint enabled = 0, size = 4, type = GL_FLOAT, normalized = 0, stride = 0, buffer = 0;
    void* pointer = nullptr;

    void save(GLuint index) {
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    }
    void restore(GLuint index) const {
        // Without a buffer the pointer is the renderer's untouched default, and WebGL refuses to be
        // handed one; the renderer sets its own before it draws.
        if (buffer != 0) {
            glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
            glVertexAttribPointer(index, size, static_cast<GLenum>(type), normalized ? GL_TRUE : GL_FALSE, stride,
                                  pointer);
        }
        if (enabled) {
            glEnableVertexAttribArray(index);
        } else {
            glDisableVertexAttribArray(index);
        }
    }
};

}  // namespace

FramePresenter::~FramePresenter() {
    engine::GlObjects::remove(this);
    if (quadBuffer != 0) glDeleteBuffers(1, &quadBuffer);
}

bool FramePresenter::init() {
    copyProgram = engine::Program::createWithSources(kVertexShader, kCopyShader);
    averageProgram = engine::Program::createWithSources(kVertexShader, kAverageShader);
    bandProgram = engine::Program::createWithSources(kVertexShader, kBandShader);
    wash = engine::FrameBuffer::create(kWashColumns, kWashRows);
    if (!copyProgram || !averageProgram || !bandProgram || !wash || !prepare()) {
        engine::Log::error("window", "cannot build the frame presenter's programs");
        return false;
    }
    wash->getTexture()->setAntiAliasTexParameters();
    engine::GlObjects::add(this, engine::GlObjects::Phase::Content);
    return true;
}

void FramePresenter::forgetGl() {
    if (quadBuffer != 0) glDeleteBuffers(1, &quadBuffer);
    quadBuffer = 0;
}

bool FramePresenter::remakeGl() { return prepare(); }

bool FramePresenter::prepare() {
    if (quadBuffer == 0) glGenBuffers(1, &quadBuffer);
    if (quadBuffer == 0) return false;
    copySampler = copyProgram->getUniformLocation("u_texture");
    averageSampler = averageProgram->getUniformLocation("u_texture");
    averageCell = averageProgram->getUniformLocation("u_cell");
    bandSampler = bandProgram->getUniformLocation("u_texture");
    bandClamp = bandProgram->getUniformLocation("u_clamp");
    return true;
}

void FramePresenter::drawWash(engine::FrameBuffer& frame, const Letterbox& box, GLuint target, int outputWidth,
                              int outputHeight) {
    static const GLfloat whole[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, wash->getName());
    glViewport(0, 0, kWashColumns, kWashRows);
    glUseProgram(averageProgram->getName());
    glUniform1i(averageSampler, 0);
    glUniform2f(averageCell, 1.0f / kWashColumns, 1.0f / kWashRows);
    glBindTexture(GL_TEXTURE_2D, frame.getTexture()->getName());
    drawQuad(averageProgram->getName(), quadBuffer, whole);

    // The output's corners in frame units (GL's origin is the bottom-left corner).
    const float width = box.frameWidth * box.scale, height = box.frameHeight * box.scale;
    const float bottom = static_cast<float>(outputHeight) - box.top - height;
    const float left = -box.left / width, right = (static_cast<float>(outputWidth) - box.left) / width;
    const float low = -bottom / height, high = (static_cast<float>(outputHeight) - bottom) / height;
    const GLfloat texCoords[] = {left, low, right, low, left, high, right, high};
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, outputWidth, outputHeight);
    glUseProgram(bandProgram->getName());
    glUniform1i(bandSampler, 0);
    // The centres of the outermost texels: beyond them the colour stays that of the frame's edge.
    glUniform2f(bandClamp, 0.5f / kWashColumns, 0.5f / kWashRows);
    glBindTexture(GL_TEXTURE_2D, wash->getTexture()->getName());
    drawQuad(bandProgram->getName(), quadBuffer, texCoords);
}

void FramePresenter::draw(engine::FrameBuffer& frame, const Letterbox& box, GLuint target, int outputWidth,
                          int outputHeight) {
    if (!copyProgram || !frame.getTexture()) return;

    GLint savedFrameBuffer = 0, savedProgram = 0, savedActiveTexture = 0, savedTexture = 0, savedArrayBuffer = 0;
    GLint savedViewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFrameBuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &savedActiveTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArrayBuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    SavedAttribute position, texCoord;
    position.save(kPositionAttribute);
    texCoord.save(kTexCoordAttribute);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    // The letterbox in GL's window coordinates (origin bottom-left), whole pixels.
    const int width = static_cast<int>(std::lround(box.frameWidth * box.scale));
    const int height = static_cast<int>(std::lround(box.frameHeight * box.scale));
    const int left = static_cast<int>(std::lround(box.left));
    const int bottom = outputHeight - static_cast<int>(std::lround(box.top)) - height;
    if (left > 0 || bottom > 0 || width < outputWidth || height < outputHeight) {
        drawWash(frame, box, target, outputWidth, outputHeight);
    }

    // The frame texture's row 0 is the bottom of the picture, as GL drew it.
    static const GLfloat whole[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(left, bottom, width, height);
    glBindTexture(GL_TEXTURE_2D, frame.getTexture()->getName());
    glUseProgram(copyProgram->getName());
    glUniform1i(copySampler, 0);
    drawQuad(copyProgram->getName(), quadBuffer, whole);
    if (engine::Renderer::getInstance().isCheckingErrorsEachRender()) engine::checkGlError("presenting the frame");

    position.restore(kPositionAttribute);
    texCoord.restore(kTexCoordAttribute);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArrayBuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(savedTexture));
    glActiveTexture(static_cast<GLenum>(savedActiveTexture));
    // A program deleted while it was current (a sprite's, gone with its last sprite during the frame)
    // lived on only until ours replaced it: its name names nothing now, and using it is an error.
    const auto previousProgram = static_cast<GLuint>(savedProgram);
    glUseProgram(previousProgram != 0 && glIsProgram(previousProgram) ? previousProgram : 0);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    if (blend) glEnable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFrameBuffer));
}

}  // namespace platform
