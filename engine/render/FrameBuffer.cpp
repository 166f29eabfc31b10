/*
 * Renders off-screen by wrapping a texture in a GL framebuffer object and can copy the result back
 * into an image. Creation allocates the texture, registers the object for context loss and then
 * attaches the two; after a loss the same attach step runs again under a new name. Drawing goes
 * between bind() and unbind(), which save and restore the caller's binding and viewport in the
 * object itself, so nested targets must be unbound in reverse order.
 */
#include "engine/render/FrameBuffer.h"

#include <cstring>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {
namespace {
constexpr const char* kTag = "framebuffer";
// Counts GL names rather than C++ objects: it rises in attach() and falls wherever a name is
// deleted, so a forgotten framebuffer is not counted until it is remade.
long liveGlFrameBuffers = 0;
}

FrameBuffer::~FrameBuffer() {
    // Leaves the registry first, since forgetAll() and remakeAll() call through the raw pointers
    // it holds.
    GlObjects::remove(this);
    // Deleting a bound framebuffer makes GL fall back to binding 0, so the saved binding and
    // viewport are put back before the delete.
    if (bound) unbind();
    if (name != 0) {
        glDeleteFramebuffers(1, &name);
        --liveGlFrameBuffers;
    }
}

long FrameBuffer::getLiveGlFrameBufferCount() { return liveGlFrameBuffers; }

FrameBuffer* FrameBuffer::create(int widthPixels, int heightPixels) {
    return createWith(new FrameBuffer(), &FrameBuffer::init, widthPixels, heightPixels);
}

bool FrameBuffer::init(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        Log::error(kTag, "cannot make a framebuffer of %dx%d pixels", widthPixels, heightPixels);
        return false;
    }
    texture = Texture2D::createEmpty(widthPixels, heightPixels);
    if (!texture) return false;
    GlObjects::add(this, GlObjects::Phase::FrameBuffer);
    return attach();
}

bool FrameBuffer::attach() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &name);
    if (name != 0) ++liveGlFrameBuffers;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    // The texture's name is read afresh here: on a remake the Texture phase has already run, so
    // this picks up the new one.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error(kTag, "framebuffer of %dx%d pixels is incomplete (status 0x%04X)", getPixelsWide(), getPixelsHigh(),
                   static_cast<unsigned>(status));
        return false;
    }
    return !checkGlError("framebuffer creation");
}

void FrameBuffer::forgetGl() {
    // A binding saved before the loss names a frame buffer that is gone: the default one stands in.
    savedFrameBuffer = 0;
    if (name == 0) return;
    glDeleteFramebuffers(1, &name);
    --liveGlFrameBuffers;
    name = 0;
}

bool FrameBuffer::remakeGl() { return name != 0 || attach(); }

void FrameBuffer::bind() {
    PAW_ASSERT(!bound, "framebuffer bound twice without unbind");
    if (bound) return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFrameBuffer);
    // The viewport is context state, not part of the framebuffer object, so it has to be saved
    // separately.
    glGetIntegerv(GL_VIEWPORT, savedViewport);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glViewport(0, 0, getPixelsWide(), getPixelsHigh());
    bound = true;
}

void FrameBuffer::unbind() {
    PAW_ASSERT(bound, "framebuffer unbound without bind");
    if (!bound) return;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFrameBuffer));
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    bound = false;
}

bool FrameBuffer::readPixels(Image* into) const { return readPixels(into, 0, 0, getPixelsWide(), getPixelsHigh()); }

bool FrameBuffer::readPixels(Image* into, int left, int bottom, int width, int height) const {
    PAW_ASSERT(into, "reading pixels into a null image");
    if (!into || name == 0) return false;
    PAW_ASSERT(left >= 0 && bottom >= 0 && width > 0 && height > 0 && left + width <= getPixelsWide() &&
                   bottom + height <= getPixelsHigh(),
               "reading pixels outside the framebuffer");
    into->initWithSize(width, height);
    // Drains errors left by earlier calls, so the check after the read reports only this read's
    // own.
    checkGlError("before framebuffer read-back");
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    // Rows are width * 4 bytes, already a multiple of 4, so GL adds no padding: 3 pixels take
    // exactly 12 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, into->getData());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (checkGlError("framebuffer read-back")) {
        Log::error(kTag, "cannot read back %dx%d pixels", width, height);
        return false;
    }
    // GL's row 0 is the bottom one; images keep the top row first.
    size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(rowBytes);
    uint8_t* data = into->getData();
    // Swaps rows from both ends inward: with height 5, rows 0 and 4 then 1 and 3 trade places, and
    // row 2 stays.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = data + static_cast<size_t>(top) * rowBytes;
        uint8_t* b = data + static_cast<size_t>(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return true;
}

}  // namespace engine
