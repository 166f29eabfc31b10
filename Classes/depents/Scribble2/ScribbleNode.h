#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "depents/Scribble2/Scribble.h"
#include "engine/base/RefPtr.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

/// A canvas that a brush paints named target pictures into, or erases them from. The canvas picture is
/// centred on the node's position; canvas points are measured from its lower-left corner.
class ScribbleNode : public engine::Node {
public:
    /// A node with a canvas of `size` (truncated to whole pixels); nullptr when the canvas cannot be made.
    static ScribbleNode* create(engine::Size size);
    static ScribbleNode* create(int width, int height);
    /// A node painting into `canvas`, which may share its framebuffer with other nodes' canvases (see
    /// RenderTarget::createSharing); nullptr when `canvas` is null.
    static ScribbleNode* create(engine::RenderTarget* canvas);

    ~ScribbleNode() override;

    using engine::Node::init;
    virtual bool init(engine::Size size);
    bool initWithCanvas(engine::RenderTarget* canvas);

    /// Loads `file` as the brush (through the texture cache) and sets the mode. False, changing nothing, when
    /// `file` is empty or its picture cannot be loaded (the latter also asserts "brush is null"). Warns
    /// that this is costly the first time this canvas is given `file`, not at every stroke.
    bool useBrush(const std::string& file, Scribble::BrushType type);
    bool useBrush(Scribble::BrushType type);
    /// Registers the picture `name` as a target placed at `point` (canvas coordinates); an existing target
    /// of that name keeps its place.
    bool addTarget(const std::string& name, engine::Vec2 point);
    bool addTarget(const std::string& name);
    /// Registers (if needed) and selects a target; the form with a point also moves it there.
    bool useTarget(const std::string& name);
    bool useTarget(const std::string& name, engine::Vec2 point);
    /// A fully transparent canvas shown opaque and untinted.
    bool resetCanvas();

    /// Stamps at a world point; along a segment of world points; at each world point of a list.
    void paint(engine::Vec2 point);
    void paint(engine::Vec2 from, engine::Vec2 to);
    void paint(const std::vector<engine::Vec2>& points);

    engine::RenderTarget* getCanvas() const { return renderCanvas; }
    Scribble* getScribble() const { return scribbleCore.get(); }

protected:
    ScribbleNode();

    std::map<std::string, engine::RefPtr<engine::Sprite>> targetMap;
    std::set<std::string> brushesWarnedAbout;
    engine::RefPtr<engine::RenderTarget> renderCanvas;
    engine::Size canvasSize;
    std::unique_ptr<Scribble> scribbleCore;
};

/// A scribble node that paints along its own touches. The game makes none; touch painting stays off
/// until a subclass enables it.
class ScribbleTouchNode : public ScribbleNode {
public:
    static ScribbleTouchNode* create(engine::Size size);
    ~ScribbleTouchNode() override;

    bool init(engine::Size size) override;
    bool isEnabled() const { return touchEnabled; }

    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);

protected:
    ScribbleTouchNode() = default;
    bool touchEnabled = false;
    engine::RefPtr<engine::TouchListener> touchListener;
};
