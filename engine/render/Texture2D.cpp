#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {
namespace {
constexpr const char* kTag = "texture";
long liveGlTextures = 0;
}

Texture2D::~Texture2D() {
    if (name != 0) {
        glDeleteTextures(1, &name);
        --liveGlTextures;
    }
}

long Texture2D::getLiveGlTextureCount() { return liveGlTextures; }

Texture2D* Texture2D::createWithImage(Image* image) {
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        Log::error(kTag, "cannot make a texture from an empty picture");
        return nullptr;
    }
    Image copy;
    copy.initWithSize(image->getWidth(), image->getHeight());
    std::copy(image->getData(), image->getData() + image->getDataLength(), copy.getData());
    return createWithImageInPlace(copy);
}

Texture2D* Texture2D::createWithImageInPlace(Image& image) {
    if (image.getWidth() <= 0 || image.getHeight() <= 0) {
        Log::error(kTag, "cannot make a texture from an empty picture");
        return nullptr;
    }
    image.premultiplyAlpha();
    return createWith(new Texture2D(), &Texture2D::initWithPixels, image.getData(), image.getWidth(), image.getHeight());
}

Texture2D* Texture2D::createEmpty(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        Log::error(kTag, "cannot make an empty texture of %dx%d pixels", widthPixels, heightPixels);
        return nullptr;
    }
    // Zeros uploaded explicitly: GLES 2.0 leaves the content of a texture made from null data undefined.
    std::vector<uint8_t> zeros(static_cast<size_t>(widthPixels) * static_cast<size_t>(heightPixels) * 4, 0);
    return createWith(new Texture2D(), &Texture2D::initWithPixels, zeros.data(), widthPixels, heightPixels);
}

bool Texture2D::initWithPixels(const void* premultipliedRgba, int widthPixels, int heightPixels) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (widthPixels > maxSize || heightPixels > maxSize) {
        Log::error(kTag, "cannot upload %dx%d pixels: the GL allows at most %d per side", widthPixels, heightPixels,
                   maxSize);
        return false;
    }
    checkGlError("before texture upload");
    glGenTextures(1, &name);
    if (name != 0) ++liveGlTextures;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, widthPixels, heightPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 premultipliedRgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (checkGlError("texture upload")) {
        Log::error(kTag, "cannot upload %dx%d pixels", widthPixels, heightPixels);
        return false;
    }
    pixelsWide = widthPixels;
    pixelsHigh = heightPixels;
    antiAliased = true;
    // Premultiplied, a texel with alpha 0 is all zeros, so the alpha bytes alone tell all three.
    const auto* bytes = static_cast<const uint8_t*>(premultipliedRgba);
    const size_t rowBytes = static_cast<size_t>(widthPixels) * 4;
    int left = widthPixels, right = -1, top = -1, bottom = -1;
    opaque = true;
    for (int y = 0; y < heightPixels; ++y) {
        const uint8_t* row = bytes + static_cast<size_t>(y) * rowBytes;
        int first = -1, last = -1;
        for (int x = 0; x < widthPixels; ++x) {
            const uint8_t alpha = row[static_cast<size_t>(x) * 4 + 3];
            opaque = opaque && alpha == 255;
            if (alpha == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    blank = top < 0;
    coveredRect = blank ? Rect() : Rect(static_cast<float>(left), static_cast<float>(top),
                                        static_cast<float>(right - left + 1), static_cast<float>(bottom - top + 1));
    return true;
}

void Texture2D::applyFilter(GLint filter) {
    if (name == 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture2D::setAntiAliasTexParameters() {
    antiAliased = true;
    applyFilter(GL_LINEAR);
}

void Texture2D::setAliasTexParameters() {
    antiAliased = false;
    applyFilter(GL_NEAREST);
}

}  // namespace engine
