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
    std::vector<RefPtr<RenderTarget>> one = createSharing(widthPixels, heightPixels, 1);
    // Made autoreleased: the pool's reference keeps it once the list is gone.
    return one.empty() ? nullptr : one.front().get();
}

std::vector<RefPtr<RenderTarget>> RenderTarget::createSharing(int widthPixels, int heightPixels, int count) {
    std::vector<RefPtr<RenderTarget>> targets;
    if (count < 1 || widthPixels <= 0 || heightPixels <= 0) {
        Log::error("render target", "cannot make %d render targets of %d x %d", count, widthPixels, heightPixels);
        return targets;
    }
    RefPtr<Sheet> sheet = new Sheet();
    sheet->release();  // the RefPtr holds the one reference
    sheet->pictures = count;
    sheet->frameBuffer = FrameBuffer::create(widthPixels * count, heightPixels);
    if (!sheet->frameBuffer) {
        Log::error("render target", "cannot make %d render targets of %d x %d", count, widthPixels, heightPixels);
        return targets;
    }
    for (int i = 0; i < count; ++i) {
        RefPtr<RenderTarget> target = createWith(new RenderTarget(), &RenderTarget::initIn, sheet.get(),
                                                 widthPixels * i, widthPixels, heightPixels);
        if (!target) return {};
        targets.push_back(target);
    }
    return targets;
}

RenderTarget::~RenderTarget() {
    GlObjects::remove(this);
    Notifications::getInstance().removeAllObservers(this);
}

bool RenderTarget::initIn(Sheet* shared, int leftPixel, int widthPixels, int heightPixels) {
    if (!Node::init()) return false;
    sheet = shared;
    left = leftPixel;
    width = widthPixels;
    height = heightPixels;
    sprite = Sprite::createWithTexture(frameBuffer()->getTexture());
    showPicture();
    // Rows drawn at y = 0 land in the texture's first row, which sprites show at the top.
    sprite->setFlippedY(true);
    addChild(sprite);
    // A picture of its own is blank through its texture; one of several, through its sprite.
    if (sheet->pictures > 1) sprite->setVisible(false);
    Notifications& centre = Notifications::getInstance();
    centre.addObserver(this, &RenderTarget::onComeToBackground, kBackgroundNotification);
    centre.addObserver(this, &RenderTarget::onComeToForeground, kForegroundNotification);
    GlObjects::add(this, GlObjects::Phase::Content);
    return true;
}

void RenderTarget::showPicture() {
    sprite->setTexture(frameBuffer()->getTexture());
    // Texture rectangles count rows from the texture's first row, which is the framebuffer's bottom one.
    sprite->setTextureRect(Rect(static_cast<float>(left), 0, static_cast<float>(width), static_cast<float>(height)));
}

void RenderTarget::begin() {
    RefPtr<FrameBuffer> target = sheet->frameBuffer;
    changedPicture(false);
    Renderer& renderer = Renderer::getInstance();
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    Renderer::Matrix projection = Renderer::orthographic(w, h);
    const bool shared = sheet->pictures > 1;
    renderer.addCustom([target, projection, &renderer, shared, x = left, w, h] {
        target->bind();
        if (!shared) {
            renderer.pushProjection(projection.data());
            return;
        }
        // The viewport places the picture; the clip keeps what reaches past its edges off its neighbours.
        glViewport(x, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
        renderer.pushProjection(projection.data());
        renderer.pushClip(Rect(0, 0, w, h));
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
    changedSinceCopy = true;
    if (sheet->pictures > 1) {
        sprite->setVisible(!blank);
        // Blank as a whole only until the first picture in it is drawn; each sprite says it for its own.
        frameBuffer()->getTexture()->setBlank(false);
    } else {
        frameBuffer()->getTexture()->setBlank(blank);
    }
    // Another sprite may show this picture too, on the stage while this node is not.
    Stage::getInstance().setNeedsRedraw();
}

void RenderTarget::end() {
    RefPtr<FrameBuffer> target = sheet->frameBuffer;
    Renderer& renderer = Renderer::getInstance();
    renderer.addCustom([target, &renderer, shared = sheet->pictures > 1] {
        if (shared) renderer.popClip();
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
    if (!image || !frameBuffer()->readPixels(image, left, 0, width, height)) return nullptr;
    return image;
}

bool RenderTarget::saveToFile(const std::string& path) {
    Image* image = newImage();
    return image && image->saveToFile(path);
}

void RenderTarget::setAntiAliasTexParameters() {
    if (!sheet->antiAliased) Stage::getInstance().setNeedsRedraw();
    sheet->antiAliased = true;
    frameBuffer()->getTexture()->setAntiAliasTexParameters();
}

void RenderTarget::setAliasTexParameters() {
    if (sheet->antiAliased) Stage::getInstance().setNeedsRedraw();
    sheet->antiAliased = false;
    frameBuffer()->getTexture()->setAliasTexParameters();
}

void RenderTarget::onComeToBackground(Ref*) {
    // A failed read-back leaves null here, which makes onComeToForeground() do nothing.
    savedPicture = newImage();
    if (!savedPicture) Log::error("render target", "cannot keep the picture for the background");
}

void RenderTarget::onComeToForeground(Ref*) {
    if (!savedPicture) return;
    RefPtr<Image> picture = std::move(savedPicture);
    Texture2D* texture = frameBuffer()->getTexture();
    if (!glIsTexture(texture->getName()) || !glIsFramebuffer(frameBuffer()->getName())) {
        // The GL context was lost with everything in it: make the framebuffer again, once for all the
        // pictures in it; each puts its own pixels back.
        const bool blank = texture->isBlank();
        RefPtr<FrameBuffer> remade = FrameBuffer::create(frameBuffer()->getPixelsWide(), frameBuffer()->getPixelsHigh());
        if (!remade) {
            Log::error("render target", "cannot make the render target again after the background");
            return;
        }
        sheet->frameBuffer = remade;
        remade->getTexture()->setBlank(blank);
        if (!sheet->antiAliased) remade->getTexture()->setAliasTexParameters();
        texture = remade->getTexture();
    }
    if (sprite->getTexture() != texture) showPicture();
    putBack(*picture);
}

void RenderTarget::keepCopy() {
    if (!changedSinceCopy && keptCopy) return;
    RefPtr<Image> copy = newImage();
    if (!copy) {
        Log::error("render target", "cannot keep a copy of the picture");
        return;
    }
    keptCopy = copy;
    changedSinceCopy = false;
}

bool RenderTarget::remakeGl() {
    // A picture kept for the background is newer than the last copy: the context went after it.
    Image* picture = savedPicture ? savedPicture.get() : keptCopy.get();
    if (picture) putBack(*picture);
    Stage::getInstance().setNeedsRedraw();
    return true;
}

void RenderTarget::putBack(const Image& picture) {
    Texture2D* texture = frameBuffer()->getTexture();
    // The saved rows run top-down; the texture's first row is the picture's bottom one.
    size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        std::memcpy(bottomUp.data() + rowBytes * static_cast<size_t>(height - 1 - row),
                    picture.getData() + rowBytes * static_cast<size_t>(row), rowBytes);
    }
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    checkGlError("render target restore");
    Stage::getInstance().setNeedsRedraw();
}

}  // namespace engine
