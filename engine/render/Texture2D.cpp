/*
 * Creates GL textures from pixel data or from picture bytes decoded in strips, and rebuilds them
 * after a lost GL context. Both paths go through allocate(), which makes the GL texture and resets
 * what is known of its contents; noteTexels() then works out opacity, blankness and the covered
 * rectangle from the rows. The source recorded after creation decides how remakeGl() refills a
 * texture that forgetGl() dropped. The drawing filter is tracked apart from the texture's own
 * sampling choice, so a temporary change can be undone.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"

namespace engine {
namespace {
constexpr const char* kTag = "texture";
// Goes up in allocate() when a name is generated and down wherever one is deleted, in the
// destructor and forgetGl(). It is a plain counter, which relies on main-thread use.
long liveGlTextures = 0;
}

Texture2D::~Texture2D() {
    // Leaves the registry first, so that it holds no pointer to a destroyed texture. After
    // forgetGl() the name is 0 and there is nothing to delete.
    if (registered) GlObjects::remove(this);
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
    // createWithImageInPlace() changes the pixels it is given, so a copy takes that change instead
    // of the caller's image.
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
    Texture2D* texture =
        createWith(new Texture2D(), &Texture2D::initWithPixels, image.getData(), image.getWidth(), image.getHeight());
    // Made again from this copy after a lost context: nothing else holds these pixels.
    if (texture) {
        texture->source = Source::Pixels;
        // Costs ordinary memory for as long as the texture lives: at four bytes a texel, 512 x 512
        // pixels keep 1 MiB.
        texture->keptPixels.assign(image.getData(), image.getData() + image.getDataLength());
    }
    return texture;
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

// Runs at creation and again from remakeGl(). An oversized request fails before a GL name exists;
// after a failed upload the name stays in the object for the destructor to delete. Null pixels
// reserve storage that the caller must fill.
bool Texture2D::allocate(int widthPixels, int heightPixels, const void* premultipliedRgba, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A GL reporting 16384 is held to 4096, one reporting 2048 keeps 2048, and an answer of 0
    // falls back to 4096.
    maxSize = maxSize > 0 ? std::min(maxSize, static_cast<GLint>(kLargestSide)) : static_cast<GLint>(kLargestSide);
    if (widthPixels > maxSize || heightPixels > maxSize) {
        error = std::to_string(widthPixels) + "x" + std::to_string(heightPixels) + " pixels: the GL allows at most " +
                std::to_string(maxSize) + " per side";
        return false;
    }
    // Asks for errors left by earlier calls, so that they are not blamed on this upload by the
    // check below.
    checkGlError("before texture upload");
    glGenTextures(1, &name);
    if (name != 0) ++liveGlTextures;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // RGBA rows are always a multiple of four bytes, 12 for a width of 3, so this alignment adds
    // no padding between rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, widthPixels, heightPixels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 premultipliedRgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (checkGlError("texture upload")) {
        error = std::to_string(widthPixels) + "x" + std::to_string(heightPixels) + " pixels";
        return false;
    }
    // remakeGl() comes through here again, and the flag keeps the texture from being registered
    // twice.
    if (!registered) {
        GlObjects::add(this, GlObjects::Phase::Texture);
        registered = true;
    }
    pixelsWide = widthPixels;
    pixelsHigh = heightPixels;
    antiAliased = true;
    appliedFilter = GL_LINEAR;
    // Opaque and blank start out true and noteTexels() disproves them row by row, so they mean
    // nothing until it has seen the rows or remakeGl() has restored them.
    opaque = true;
    blank = true;
    coveredRect = Rect();
    return true;
}

// Adds to what earlier strips found, so it may be called once for the whole picture or once per
// strip. It needs pixelsWide from allocate() and tightly packed rows. In a picture 4 wide whose
// only visible row is row 2, with alphas 0, 255, 255, 0, first is 1 and last is 2, which gives the
// rectangle x 1, y 2, 2 wide, 1 high.
void Texture2D::noteTexels(const uint8_t* premultipliedRgba, int firstRow, int rowCount) {
    // Premultiplied, a texel with alpha 0 is all zeros, so the alpha bytes alone tell all three.
    const size_t rowBytes = static_cast<size_t>(pixelsWide) * 4;
    int left = pixelsWide, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < rowCount; ++y) {
        const uint8_t* row = premultipliedRgba + static_cast<size_t>(y) * rowBytes;
        int first = -1, last = -1;
        for (int x = 0; x < pixelsWide; ++x) {
            const uint8_t alpha = row[static_cast<size_t>(x) * 4 + 3];
            opaque = opaque && alpha == 255;
            if (alpha == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        if (top < 0) top = firstRow + y;
        bottom = firstRow + y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    // A fully transparent strip leaves blank and the rectangle as they were; the loop has already
    // cleared opaque.
    if (top < 0) return;
    const Rect covered(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left + 1),
                       static_cast<float>(bottom - top + 1));
    // While blank, the old rectangle stands for no texels, so the first visible strip replaces it
    // instead of being joined to it.
    coveredRect = blank ? covered : coveredRect.unionWithRect(covered);
    blank = false;
}

bool Texture2D::initWithPixels(const void* premultipliedRgba, int widthPixels, int heightPixels) {
    std::string error;
    if (!allocate(widthPixels, heightPixels, premultipliedRgba, error)) {
        Log::error(kTag, "cannot upload %s", error.c_str());
        return false;
    }
    noteTexels(static_cast<const uint8_t*>(premultipliedRgba), 0, heightPixels);
    return true;
}

// Each strip goes into the texture as it is decoded. The GL keeps its own copy of a texture (in ordinary
// memory on a machine without a graphics card), so a picture decoded whole first was in memory twice
// for the length of the upload: 4 MB more at every screen's background.
class Texture2D::StripUpload : public PictureRows {
public:
    explicit StripUpload(Texture2D& texture) : texture(texture) {}

    bool begin(int width, int height, std::string& error) override {
        // The contents are the strips' to give: every row comes from one.
        if (!texture.allocate(width, height, nullptr, error)) {
            error = "cannot upload " + error;
            return false;
        }
        return true;
    }
    // Premultiplies in the decoder's buffer, so rgba is changed on return. begin() must have run,
    // since it sets the width and the GL name used here. GL errors are not checked per strip but
    // once after the last, by whoever started the decoding.
    bool take(int firstRow, int rowCount, uint8_t* rgba, std::string&) override {
        const size_t length = static_cast<size_t>(texture.pixelsWide) * static_cast<size_t>(rowCount) * 4;
        Image::premultiplyPixels(rgba, length);
        texture.noteTexels(rgba, firstRow, rowCount);
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, texture.pixelsWide, rowCount, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindTexture(GL_TEXTURE_2D, 0);
        return true;
    }

private:
    Texture2D& texture;
};

bool Texture2D::initWithEncodedData(const uint8_t* bytes, size_t length, const std::string& fullPath,
                                    const std::string& nameForLog, int rowsPerStrip) {
    StripUpload upload(*this);
    if (!Image::decodeInStrips(bytes, length, fullPath, nameForLog, upload, rowsPerStrip)) return false;
    if (checkGlError("texture upload")) {
        Log::error(kTag, "cannot upload %s", nameForLog.c_str());
        return false;
    }
    return true;
}

Texture2D* Texture2D::createWithEncodedData(const uint8_t* bytes, size_t length, const std::string& fullPath,
                                            const std::string& nameForLog, int rowsPerStrip) {
    return createWith(new Texture2D(), &Texture2D::initWithEncodedData, bytes, length, fullPath, nameForLog,
                      rowsPerStrip);
}

// Leaves no texture bound on unit 0, so a caller that relied on a binding there must bind again.
void Texture2D::applyFilter(GLint filter) {
    if (name == 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    appliedFilter = filter;
}

void Texture2D::setPixelsPerUnit(float density) {
    PAW_ASSERT(density > 0, "a texture's pixels per unit must be positive");
    // The density divides the pixel size in getContentSize(), so zero must not get in; a bad value
    // leaves the old one. 512 pixels at density 2 measure 256 units.
    if (density > 0) pixelsPerUnit = density;
}

void Texture2D::setAntiAliasTexParameters() {
    antiAliased = true;
    applyFilter(GL_LINEAR);
}

// Leaves antiAliased alone, which is how a later call with false finds the texture's own sampling
// again.
void Texture2D::sampleNearestForNow(bool nearest) { applyFilter(nearest || !antiAliased ? GL_NEAREST : GL_LINEAR); }

void Texture2D::sampleNearestWhileBound(bool nearest) {
    const GLint filter = nearest || !antiAliased ? GL_NEAREST : GL_LINEAR;
    // Comparing with the filter the GL already has means several nearest draws in a row set it
    // only once. The calls below act on whatever is bound, so this texture must be.
    if (name == 0 || filter == appliedFilter) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    appliedFilter = filter;
}

void Texture2D::setAliasTexParameters() {
    antiAliased = false;
    applyFilter(GL_NEAREST);
}

void Texture2D::rememberFile(const std::string& fileName) {
    source = Source::File;
    sourceFile = fileName;
}

// Keeps the size, flags, source and kept pixels, which remakeGl() needs. The zero name makes a
// second call harmless and tells remakeGl() there is work to do.
void Texture2D::forgetGl() {
    if (name == 0) return;
    glDeleteTextures(1, &name);
    --liveGlTextures;
    name = 0;
}

bool Texture2D::remakeGl() {
    if (name != 0) return true;
    // What the upload finds out is the same the second time; what the owner said since (blank, the
    // sampling) is kept.
    const bool wasAntiAliased = antiAliased, wasOpaque = opaque, wasBlank = blank;
    const Rect wasCovered = coveredRect;
    const int width = pixelsWide, height = pixelsHigh;
    bool made = false;
    std::string error;
    switch (source) {
    case Source::Pixels:
        made = allocate(width, height, keptPixels.data(), error);
        break;
    case Source::File: {
        auto data = Files::getInstance().getDataFromFile(sourceFile);
        const Files::Found found = Files::getInstance().locate(sourceFile);
        StripUpload upload(*this);
        // The order matters: missing data is never passed to the decoder, and the GL is asked for
        // errors only after every strip went in.
        made = data && Image::decodeInStrips(data->data(), data->size(), found.path, sourceFile, upload, 0) &&
               !checkGlError("texture upload");
        if (!made) error = sourceFile;
        break;
    }
    case Source::Empty: {
        std::vector<uint8_t> zeros(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        made = allocate(width, height, zeros.data(), error);
        break;
    }
    }
    // allocate() has reset these, and the Pixels and Empty cases do not run noteTexels(), so
    // without this a rebuilt picture would count as blank and opaque.
    antiAliased = wasAntiAliased;
    opaque = wasOpaque;
    blank = wasBlank;
    coveredRect = wasCovered;
    if (!made) {
        Log::error(kTag, "cannot make the texture again after a lost GL context: %s", error.c_str());
        return false;
    }
    // The new GL texture starts with linear filtering, so only a texture set to blocky sampling
    // needs a change.
    if (!antiAliased) applyFilter(GL_NEAREST);
    return true;
}

}  // namespace engine
