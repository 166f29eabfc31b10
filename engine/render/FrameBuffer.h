#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GL.h"
#include "engine/render/GlObjects.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

/// An off-screen framebuffer object drawing into an RGBA8 texture of integer pixel size. The stored pixels
/// are premultiplied, as the sprites drawn into it are. Needs a current GL context; main-thread only.
/// After a lost GL context it is made again around its texture, which comes back transparent black.
class FrameBuffer : public Ref, private GlObjects::Owner {
public:
    /// How many GL framebuffers this process holds right now (the leak check of long runs).
    static long getLiveGlFrameBufferCount();
    ~FrameBuffer() override;

    /// Autoreleased; nullptr + a log line when the size is not positive or the FBO is incomplete.
    static FrameBuffer* create(int widthPixels, int heightPixels);

    Texture2D* getTexture() const { return texture.get(); }
    int getPixelsWide() const { return texture ? texture->getPixelsWide() : 0; }
    int getPixelsHigh() const { return texture ? texture->getPixelsHigh() : 0; }
    GLuint getName() const { return name; }

    /// Draws into this FBO from now on, with a viewport of its size; saves the binding and viewport before.
    void bind();
    /// Restores the FBO binding and viewport saved by bind().
    void unbind();
    /// Copies the pixels (premultiplied RGBA) into `into`, resized to this size, row 0 = top of the picture.
    /// False + a log line on a GL error. Leaves the current binding as it was.
    bool readPixels(Image* into) const;
    /// The same for the rectangle of `width` x `height` pixels whose lower-left pixel is (`left`, `bottom`).
    bool readPixels(Image* into, int left, int bottom, int width, int height) const;

private:
    FrameBuffer() = default;
    bool init(int widthPixels, int heightPixels);
    // Makes the GL frame buffer around the texture; false + a log line when it is incomplete.
    bool attach();
    void forgetGl() override;
    bool remakeGl() override;

    GLuint name = 0;
    RefPtr<Texture2D> texture;
    bool bound = false;
    GLint savedFrameBuffer = 0;
    GLint savedViewport[4] = {0, 0, 0, 0};
};

}  // namespace engine
