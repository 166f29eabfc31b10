#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GL.h"
#include "engine/render/GlObjects.h"

namespace engine {

class Image;

/// A GL texture holding premultiplied RGBA8. Edges are clamped (GLES 2.0 needs that for any size that is
/// not a power of two) and there are no mipmaps. Needs a current GL context; main-thread only.
/// After a lost GL context it is made again with what it held (`GlObjects`): a picture of a file is
/// decoded again from the file (`rememberFile`), one made from pixels keeps a copy of them, an empty one
/// comes back transparent black (its owner puts back what was drawn into it).
class Texture2D : public Ref, private GlObjects::Owner {
public:
    /// The longest side any texture may have, whatever larger the GL reports: what the GPUs of the
    /// tablets and phones the game runs on allow, where a software rasteriser allows far more.
    static constexpr int kLargestSide = 4096;
    /// How many GL texture names this process holds right now (the leak check of long runs).
    static long getLiveGlTextureCount();
    ~Texture2D() override;

    /// Uploads a premultiplied copy of `image` (the image itself is left as it is). Autoreleased;
    /// nullptr + a log line when the image is empty, too large for the GL or the upload fails.
    static Texture2D* createWithImage(Image* image);
    /// The same, premultiplying `image` itself (it is left premultiplied): one picture's worth of memory
    /// less at the upload, for a caller that drops the image afterwards.
    static Texture2D* createWithImageInPlace(Image& image);
    /// Decodes PNG or JPEG bytes straight into a new texture, premultiplied strip by strip (`rowsPerStrip`
    /// rows, 0 for the codec's choice), so the whole picture is never in memory beside the texture.
    /// `fullPath` names the file the bytes came from. Autoreleased; nullptr + one log line naming
    /// `nameForLog` when the picture cannot be decoded or uploaded, with no texture left behind.
    static Texture2D* createWithEncodedData(const uint8_t* bytes, size_t length, const std::string& fullPath,
                                            const std::string& nameForLog, int rowsPerStrip = 0);
    /// A widthPixels x heightPixels texture of transparent black, for render targets. nullptr + log on failure.
    static Texture2D* createEmpty(int widthPixels, int heightPixels);

    GLuint getName() const { return name; }
    int getPixelsWide() const { return pixelsWide; }
    int getPixelsHigh() const { return pixelsHigh; }
    /// The size in design units: the pixel size over the pixels per unit.
    Size getContentSize() const {
        return Size(static_cast<float>(pixelsWide) / pixelsPerUnit, static_cast<float>(pixelsHigh) / pixelsPerUnit);
    }
    /// The whole picture as a rectangle of its pixels, origin at the top-left (a sprite's texture rectangle).
    Rect getPixelRect() const { return Rect(0, 0, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)); }
    /// How densely the picture is drawn: 1 (the default) shows one pixel per design unit, 2 a picture drawn
    /// twice as fine at the same size on screen. Set by whoever loads it, before it is shown; positive.
    void setPixelsPerUnit(float density);
    float getPixelsPerUnit() const { return pixelsPerUnit; }

    /// Smooth sampling, GL_LINEAR (the default).
    void setAntiAliasTexParameters();
    /// Blocky sampling, GL_NEAREST (pixel art, exact read-back tests).
    void setAliasTexParameters();
    bool isAntiAliased() const { return antiAliased; }
    /// Blocky sampling for a draw that reads the picture texel for pixel, where it gives the colours
    /// smooth sampling gives for less work; `false` puts the texture's own sampling back.
    void sampleNearestForNow(bool nearest);
    /// The same for the texture bound now on the active unit, where a renderer has it: no binding, and
    /// no GL call at all when the sampling asked for is the one the texture has already.
    void sampleNearestWhileBound(bool nearest);
    /// Always true: every texture made here holds premultiplied colour.
    bool hasPremultipliedAlpha() const { return true; }
    /// True when every texel is fully opaque (known from the upload): drawn whole at full opacity it
    /// replaces what lies under it, so it needs no blending.
    bool isOpaque() const { return opaque; }
    /// True while the texture is known to hold only transparent black, which premultiplied drawing
    /// leaves no trace of: an empty texture, or a render target's picture since its last clear.
    bool isBlank() const { return blank; }
    /// Whoever draws into the texture says what it holds now: false once anything may have been drawn.
    void setBlank(bool onlyTransparentBlack) { blank = onlyTransparentBlack; }
    /// The smallest rectangle holding every texel that is not fully transparent, in pixels with the origin
    /// at the picture's top-left (as texture rectangles are), known from the upload: where a picture that
    /// is mostly empty frame really shows something. Empty for a texture uploaded blank; what is drawn
    /// into a render target's texture later does not change it.
    const Rect& getCoveredRect() const { return coveredRect; }

    /// The texture shows the file `name` (found through `Files`): after a lost GL context it is decoded
    /// from there again, so no copy of its pixels is kept.
    void rememberFile(const std::string& name);

private:
    Texture2D() = default;
    class StripUpload;
    bool initWithPixels(const void* premultipliedRgba, int widthPixels, int heightPixels);
    bool initWithEncodedData(const uint8_t* bytes, size_t length, const std::string& fullPath,
                             const std::string& nameForLog, int rowsPerStrip);
    // Makes the GL texture of that size, its contents to come; false + the reason in `error`.
    bool allocate(int widthPixels, int heightPixels, const void* premultipliedRgba, std::string& error);
    // Notes what rows firstRow to firstRow + rowCount - 1, premultiplied, say of opaque, blank and covered.
    void noteTexels(const uint8_t* premultipliedRgba, int firstRow, int rowCount);
    void applyFilter(GLint filter);
    void forgetGl() override;
    bool remakeGl() override;

    enum class Source { Empty, Pixels, File };

    GLuint name = 0;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    float pixelsPerUnit = 1.0f;
    bool antiAliased = true;
    GLint appliedFilter = GL_LINEAR;  // what the GL has for this texture now
    bool opaque = false;
    bool blank = false;
    Rect coveredRect;
    bool registered = false;
    Source source = Source::Empty;
    std::vector<uint8_t> keptPixels;  // premultiplied, for a texture made from pixels
    std::string sourceFile;           // for a picture of a file
};

}  // namespace engine
