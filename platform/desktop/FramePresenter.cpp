/*
 * Copies a finished frame's texture to the window as one quad, leaving black bars where the
 * letterbox does not reach. `init` has to succeed before `draw` shows anything. Each `draw` then
 * goes through three stages in a fixed order: read the GL state it is about to change, clear and
 * draw, put that state back. The order within the saving and the restoring matters too, because
 * texture and vertex attribute state hang on which unit or buffer is bound at that moment.
 */
#include "platform/desktop/FramePresenter.h"

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Program.h"

namespace platform {

namespace {

// The engine's programs bind their attributes to fixed locations; this one uses two of them.
constexpr GLuint kPositionAttribute = engine::Program::kAttributePosition;
constexpr GLuint kTexCoordAttribute = engine::Program::kAttributeTexCoord;

// Positions are already in clip space (-1 to 1), so no matrix is needed; the viewport alone places
// the quad in the window.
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
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = vec4(texture2D(u_texture, v_texCoord).rgb, 1.0);
})";

// The state of one vertex attribute array, so that it can be put back as the renderer left it.
struct SavedAttribute {
    // GLint throughout because that is what glGetVertexAttribiv writes; `restore` casts back to
    // the types the setters take.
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
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER, so the saved
    // buffer is bound first; otherwise a saved offset would be read against the wrong buffer. This
    // leaves that binding changed, and the caller must restore it afterwards.
    void restore(GLuint index) const {
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
        glVertexAttribPointer(index, size, static_cast<GLenum>(type), normalized ? GL_TRUE : GL_FALSE, stride, pointer);
        if (enabled) {
            glEnableVertexAttribArray(index);
        } else {
            glDisableVertexAttribArray(index);
        }
    }
};

}  // namespace

FramePresenter::~FramePresenter() = default;

bool FramePresenter::init() {
    engine::Program* built = engine::Program::createWithSources(kVertexShader, kFragmentShader);
    if (!built) {
        engine::Log::error("window", "cannot build the frame presenter's program");
        return false;
    }
    // Stored only once the build has succeeded: while `program` is null, `draw` returns before
    // touching any GL state.
    program = built;
    samplerLocation = program->getUniformLocation("u_texture");
    return true;
}

void FramePresenter::draw(GLuint frameTexture, const Letterbox& box, int windowWidth, int windowHeight) {
    if (!program) return;

    GLint savedFrameBuffer = 0, savedProgram = 0, savedActiveTexture = 0, savedTexture = 0, savedArrayBuffer = 0;
    GLint savedViewport[4] = {};
    GLfloat savedClearColor[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFrameBuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    // Read before switching to unit 0. The 2D texture binding belongs to the active unit, so the
    // one saved next is unit 0's, the unit the quad uses.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &savedActiveTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedArrayBuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClearColor);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    SavedAttribute position, texCoord;
    position.save(kPositionAttribute);
    texCoord.save(kTexCoordAttribute);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    // A scissor rectangle limits glClear as well as drawing, and would leave old pixels in the
    // bars.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, windowWidth, windowHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // The letterbox in GL's window coordinates (origin bottom-left), whole pixels.
    const int width = static_cast<int>(std::lround(box.frameWidth * box.scale));
    const int height = static_cast<int>(std::lround(box.frameHeight * box.scale));
    const int left = static_cast<int>(std::lround(box.left));
    // `box.top` is measured downwards from the window's top, GL's y upwards from its bottom. With
    // a window 801 high, a top of 40.5 and a frame of 960 at scale 0.75, the height is 720, the
    // top rounds to 41 and the bottom is 801 - 41 - 720 = 40.
    const int bottom = windowHeight - static_cast<int>(std::lround(box.top)) - height;
    glViewport(left, bottom, width, height);

    // The frame texture's row 0 is the bottom of the picture, as GL drew it.
    static const GLfloat positions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // Corners run bottom-left, bottom-right, top-left, top-right, the order in which a strip of
    // four makes two triangles. Texture (0, 0) meets position (-1, -1), so the picture is not
    // flipped.
    static const GLfloat texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glUseProgram(program->getName());
    // The sampler takes the number of the texture unit, not the texture's name.
    glUniform1i(samplerLocation, 0);
    glBindTexture(GL_TEXTURE_2D, frameTexture);
    // With no buffer bound, the pointers below are read as addresses in program memory rather than
    // as offsets into a buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    engine::checkGlError("presenting the frame");

    position.restore(kPositionAttribute);
    texCoord.restore(kTexCoordAttribute);
    // Comes after both attributes, whose `restore` rebinds this target.
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(savedArrayBuffer));
    // Unit 0 is still active here, so the texture returns to the unit it was read from; only then
    // is the earlier unit selected again.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(savedTexture));
    glActiveTexture(static_cast<GLenum>(savedActiveTexture));
    glUseProgram(static_cast<GLuint>(savedProgram));
    glClearColor(savedClearColor[0], savedClearColor[1], savedClearColor[2], savedClearColor[3]);
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    // Both were switched off above, so only the enabled case needs putting back.
    if (blend) glEnable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFrameBuffer));
}

}  // namespace platform
