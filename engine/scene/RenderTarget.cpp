/*
 * Draws nodes into an off-screen framebuffer and shows the result through a child sprite. Drawing
 * is deferred: begin(), the clear and end() only queue commands, so their order in the renderer's
 * queue is what puts a node's drawing inside the framebuffer, and drawNow() runs that queue at
 * once. Each begin() needs its end(), or the projection and the binding stay in force. The
 * background and foreground handlers work as a pair through savedPicture, which holds the pixels
 * only between the two notifications.
 */
#include "engine/scene/RenderTarget.h"

#include <cstring>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/events/Notifications.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Stage.h"

namespace engine {

RenderTarget* RenderTarget::create(int widthPixels, int heightPixels) {
    return createWith(new RenderTarget(), &RenderTarget::initWithSize, widthPixels, heightPixels);
}

RenderTarget::~RenderTarget() { Notifications::getInstance().removeAllObservers(this); }

bool RenderTarget::initWithSize(int widthPixels, int heightPixels) {
    if (!Node::init()) return false;
    frameBuffer = FrameBuffer::create(widthPixels, heightPixels);
    if (!frameBuffer) {
        Log::error("render target", "cannot make a %d x %d render target", widthPixels, heightPixels);
        return false;
    }
    // The sprite needs the framebuffer's texture, and the observers come last so that a failed
    // init registers none.
    sprite = Sprite::createWithTexture(frameBuffer->getTexture());
    // Rows drawn at y = 0 land in the texture's first row, which sprites show at the top.
    sprite->setFlippedY(true);
    addChild(sprite);
    Notifications& centre = Notifications::getInstance();
    centre.addObserver(this, &RenderTarget::onComeToBackground, kBackgroundNotification);
    centre.addObserver(this, &RenderTarget::onComeToForeground, kForegroundNotification);
    return true;
}

void RenderTarget::begin() {
    // The queued command holds its own reference, so the framebuffer outlives a replacement or the
    // end of this node until the command has run. The projection is captured by value for the same
    // reason.
    RefPtr<FrameBuffer> target = frameBuffer;
    changedPicture(false);
    Renderer& renderer = Renderer::getInstance();
    Renderer::Matrix projection = Renderer::orthographic(static_cast<float>(getPixelsWide()),
                                                         static_cast<float>(getPixelsHigh()));
    renderer.addCustom([target, projection, &renderer] {
        target->bind();
        renderer.pushProjection(projection.data());
    });
}

void RenderTarget::beginWithClear(float red, float green, float blue, float alpha) {
    begin();
    // Queued behind the bind from begin(), because glClear acts on whichever framebuffer is bound
    // when it runs.
    Renderer::getInstance().addCustom([red, green, blue, alpha] {
        glClearColor(red, green, blue, alpha);
        glClear(GL_COLOR_BUFFER_BIT);
    });
}

void RenderTarget::clear(float red, float green, float blue, float alpha) {
    beginWithClear(red, green, blue, alpha);
    end();
    // Comes after beginWithClear(), whose begin() marks the picture as not blank. Only four zeros
    // count as blank: clear(0, 0, 0, 1) leaves opaque black, which is a picture.
    changedPicture(red == 0 && green == 0 && blue == 0 && alpha == 0);
}

void RenderTarget::changedPicture(bool blank) {
    frameBuffer->getTexture()->setBlank(blank);
    // Another sprite may show this picture too, on the stage while this node is not.
    Stage::getInstance().setNeedsRedraw();
}

void RenderTarget::end() {
    RefPtr<FrameBuffer> target = frameBuffer;
    Renderer& renderer = Renderer::getInstance();
    // Undoes begin() in reverse order: projection first, then the binding.
    renderer.addCustom([target, &renderer] {
        renderer.popProjection();
        target->unbind();
    });
}

void RenderTarget::drawNow(Node* node) {
    PAW_ASSERT(node, "drawNow without a node");
    if (!node) return;
    Renderer& renderer = Renderer::getInstance();
    beginWithClear(0, 0, 0, 0);
    node->visit(renderer);
    end();
    // Carries out everything in the queue, including commands queued before this call.
    renderer.render();
}

Image* RenderTarget::newImage() {
    // Empty until the read-back sizes it: a screen-sized picture is not cleared twice.
    Image* image = Image::create(0, 0);
    if (!image || !frameBuffer->readPixels(image)) return nullptr;
    return image;
}

bool RenderTarget::saveToFile(const std::string& path) {
    Image* image = newImage();
    return image && image->saveToFile(path);
}

void RenderTarget::setAntiAliasTexParameters() {
    // A redraw is asked for only when the sampling really changes. The flag is also what
    // onComeToForeground() reads to set up a remade texture.
    if (!antiAliased) Stage::getInstance().setNeedsRedraw();
    antiAliased = true;
    frameBuffer->getTexture()->setAntiAliasTexParameters();
}

void RenderTarget::setAliasTexParameters() {
    if (antiAliased) Stage::getInstance().setNeedsRedraw();
    antiAliased = false;
    frameBuffer->getTexture()->setAliasTexParameters();
}

void RenderTarget::onComeToBackground(Ref*) {
    // A failed read-back leaves null here, which makes onComeToForeground() do nothing.
    savedPicture = newImage();
    if (!savedPicture) Log::error("render target", "cannot keep the picture for the background");
}

void RenderTarget::onComeToForeground(Ref*) {
    if (!savedPicture) return;
    // Moving the picture out frees its memory when this handler returns, and a second foreground
    // notification without a new save finds nothing to restore.
    RefPtr<Image> picture = std::move(savedPicture);
    // Read before the framebuffer may be replaced, since the flag belongs to the old texture.
    const bool blank = frameBuffer->getTexture()->isBlank();
    GLuint textureName = frameBuffer->getTexture()->getName();
    if (!glIsTexture(textureName) || !glIsFramebuffer(frameBuffer->getName())) {
        // The GL context was lost with everything in it: make the framebuffer again.
        RefPtr<FrameBuffer> remade = FrameBuffer::create(picture->getWidth(), picture->getHeight());
        // The new framebuffer stays in a local until it is known to exist, so a failure leaves the
        // old members in place.
        if (!remade) {
            Log::error("render target", "cannot make the render target again after the background");
            return;
        }
        frameBuffer = remade;
        // The sprite still refers to the old texture and must be pointed at the new one. The blank
        // flag and the nearest sampling are carried over too, and the name is read again for the
        // upload below.
        sprite->setTexture(frameBuffer->getTexture());
        frameBuffer->getTexture()->setBlank(blank);
        if (!antiAliased) frameBuffer->getTexture()->setAliasTexParameters();
        textureName = frameBuffer->getTexture()->getName();
    }
    // The saved rows run top-down; the texture's first row is the picture's bottom one.
    int width = picture->getWidth(), height = picture->getHeight();
    size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // With height 3, saved row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        std::memcpy(bottomUp.data() + rowBytes * static_cast<size_t>(height - 1 - row),
                    picture->getData() + rowBytes * static_cast<size_t>(row), rowBytes);
    }
    // The upload has to bind the texture, so the earlier binding is kept and put back for code
    // that relies on it.
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glBindTexture(GL_TEXTURE_2D, textureName);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Overwrites the pixels of existing storage, so the size must fit the texture; it does because
    // the picture was read from this framebuffer or the new one was made to its size.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    checkGlError("render target restore");
    Stage::getInstance().setNeedsRedraw();
}

}  // namespace engine
