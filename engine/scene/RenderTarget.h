#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GlObjects.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

/// An off-screen picture of integer pixel size (RGBA8, premultiplied) that nodes are drawn into between
/// begin() and end(). Its sprite, a child, shows the picture centred on the render target's origin. It
/// keeps its picture across the app going to the background: it saves the pixels on
/// "event_come_to_background" and puts them back on "event_come_to_foreground". A GL context lost
/// without warning takes the picture with it (nothing can be read back then): the picture comes back
/// as of its last `keepCopy()`, or transparent black without one. Needs a GL context.
class RenderTarget : public Node, private GlObjects::Owner {
public:
    static constexpr const char* kBackgroundNotification = "event_come_to_background";
    static constexpr const char* kForegroundNotification = "event_come_to_foreground";

    /// Transparent black; autoreleased. nullptr + a log line when the framebuffer cannot be made.
    static RenderTarget* create(int widthPixels, int heightPixels);
    /// `count` pictures of one size in one framebuffer, side by side, each drawn into, cleared, read
    /// back and shown as if it were alone: its drawing stays inside its own rectangle. Drawing into
    /// several of them in a row then never leaves the framebuffer, which costs a software rasteriser a
    /// whole pass each time, and sprites showing them draw in one batch. Their sampling (smooth or
    /// blocky) is the shared texture's, and each one's sprite is hidden while its picture is blank.
    /// Autoreleased each; empty + a log line when the framebuffer cannot be made.
    static std::vector<RefPtr<RenderTarget>> createSharing(int widthPixels, int heightPixels, int count);
    ~RenderTarget() override;

    /// Queues: bind the framebuffer, keeping its content, with a projection of its own size in which
    /// one design unit is one pixel and (0, 0) is the picture's lower-left corner.
    void begin();
    /// begin() and a clear to the colour (0..1 per channel, premultiplied).
    void beginWithClear(float red, float green, float blue, float alpha);
    /// Clears the whole picture to the colour: beginWithClear + end.
    void clear(float red, float green, float blue, float alpha);
    /// Queues the unbind. The picture is complete once the renderer has rendered what was queued.
    void end();
    /// Replaces the picture with `node` and its visible children drawn now, over transparent black, as
    /// if the node had no parent (its position counts from the picture's lower-left corner). Carries
    /// out the renderer's queue, so the picture is complete on return: call it outside a frame's
    /// drawing (a button handler, a timer). Main-thread only.
    void drawNow(Node* node);

    Sprite* getSprite() const { return sprite.get(); }
    int getPixelsWide() const { return width; }
    int getPixelsHigh() const { return height; }
    /// The picture read back, upright (row 0 = top), premultiplied; autoreleased. nullptr + log on a GL error.
    Image* newImage();
    /// Writes the picture to `path` (".png" or ".jpg"); false + a log line on failure.
    bool saveToFile(const std::string& path);

    /// Keeps a copy of the picture in memory, read back now if it changed since the last copy, which is
    /// what the picture comes back as after a lost GL context. For a picture drawn into by strokes the
    /// end of each stroke is the moment: one read-back of its rectangle per stroke, none while painting.
    void keepCopy();

    /// Linear (smooth) or nearest (blocky) sampling of the picture (and of those sharing its framebuffer).
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    /// The lifecycle handlers (the notification centre calls them): keep the pixels in memory, and
    /// put them back into the framebuffer (made again when the GL context lost it).
    void onComeToBackground(Ref* sender);
    void onComeToForeground(Ref* sender);

private:
    // The framebuffer behind one or more pictures side by side, made again whole after a lost context.
    struct Sheet : Ref {
        RefPtr<FrameBuffer> frameBuffer;
        int pictures = 1;
        bool antiAliased = true;
    };

    RenderTarget() = default;
    bool initIn(Sheet* shared, int leftPixel, int widthPixels, int heightPixels);
    // The picture is being drawn into (or was cleared to transparent black): the next frame shows it.
    void changedPicture(bool blank);
    // The sprite shows this picture's rectangle of the sheet's current texture.
    void showPicture();
    FrameBuffer* frameBuffer() const { return sheet->frameBuffer.get(); }
    // Uploads `picture` (upright, premultiplied, this picture's size) into this picture's rectangle.
    void putBack(const Image& picture);
    void forgetGl() override {}
    bool remakeGl() override;

    RefPtr<Sheet> sheet;
    // This picture's rectangle in the framebuffer: from this column, the framebuffer's full height.
    int left = 0;
    int width = 0;
    int height = 0;
    RefPtr<Sprite> sprite;
    RefPtr<Image> savedPicture;
    RefPtr<Image> keptCopy;
    bool changedSinceCopy = true;
};

}  // namespace engine
