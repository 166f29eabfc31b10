/*
 * Fits the fixed design area into the device's frame and shifts points to match. setupVisibleRect
 * fills one shared record, which the getters and the point functions then only read, so it has to
 * run before them.
 */
#include "VisibleRect.h"

#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

namespace {

struct Adaptation {
    engine::Size frameSize;
    engine::Size designSize;
    engine::Size realDesignSize;
    engine::Vec2 offset;
    float realDesignScale = 0;
    float hdDesignScale = 0;
};

// All zeros until setup; with a zero offset the point functions return points unchanged.
Adaptation adaptation;

// Frames this large along either side are high-resolution devices (pixels).
constexpr float kHdFrameSide = 2000.0f;

}  // namespace

void VisibleRect::setupVisibleRect(const engine::Size& frameSize, const engine::Size& designSize) {
    adaptation.frameSize = frameSize;
    adaptation.designSize = designSize;
    adaptation.hdDesignScale = isHighResolutionFrame(frameSize) ? 0.5f : 1.0f;

    float scaleX = frameSize.width / designSize.width;
    float scaleY = frameSize.height / designSize.height;
    // The smaller ratio keeps the whole design area visible. A 1536 x 2048 frame on 640 x 960
    // gives 2.4 and 2.133; 2.133 wins, the real size is 720 x 960 and the offset (40, 0). Neither
    // size may have a zero side, as the divisions need them.
    float scale = scaleX > scaleY ? scaleY : scaleX;
    adaptation.realDesignScale = scale;
    adaptation.realDesignSize = engine::Size(frameSize.width / scale, frameSize.height / scale);
    adaptation.offset = engine::Vec2((adaptation.realDesignSize.width - designSize.width) / 2,
                                     (adaptation.realDesignSize.height - designSize.height) / 2);
}

const engine::Size& VisibleRect::getRealDesignSize() { return adaptation.realDesignSize; }
const engine::Size& VisibleRect::getDesignSize() { return adaptation.designSize; }
const engine::Size& VisibleRect::getFrameSize() { return adaptation.frameSize; }
const engine::Vec2& VisibleRect::getOffset() { return adaptation.offset; }
float VisibleRect::getRealDesignScale() { return adaptation.realDesignScale; }
float VisibleRect::getHdDesignScale() { return adaptation.hdDesignScale; }

bool VisibleRect::isHighResolutionFrame(const engine::Size& frameSize) {
    return frameSize.width >= kHdFrameSide || frameSize.height >= kHdFrameSide;
}

engine::Vec2 VisibleRect::getTargetPoint(const engine::Vec2& point, bool top, bool bottom, bool left) {
    const engine::Vec2& offset = adaptation.offset;
    float x = point.x + offset.x;
    float y = point.y + offset.y;
    // The centring shift is already in y, so a second one reaches the edge. With an offset of
    // 88.9, y 900 becomes 1077.8, still 60 below the real top of 1137.8.
    if (top) {
        y = y + offset.y;
    } else if (bottom) {
        y = y - offset.y;
    }
    // Takes the centring shift back out, leaving the x that was passed in.
    if (left) x = x - offset.x;
    return {x, y};
}

void VisibleRect::setPosition(engine::Node* node, engine::Vec2 point, bool top, bool bottom, bool left,
                              bool right) {
    PAW_ASSERT(node, "VisibleRect::setPosition without a node");
    if (!node) return;
    engine::Vec2 target = getTargetPoint(point, top, bottom, left);
    // Adds the shift a second time: with an offset of 40, x 600 becomes 680, still 40 from the
    // right edge at 720. With left set as well, the two cancel and the point stays centred.
    if (right) target.x = target.x + adaptation.offset.x;
    node->setPosition(target);
}

void VisibleRect::reset() { adaptation = Adaptation{}; }
