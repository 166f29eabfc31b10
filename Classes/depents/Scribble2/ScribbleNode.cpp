#include "depents/Scribble2/ScribbleNode.h"

#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Stage.h"

using namespace engine;

ScribbleNode::ScribbleNode() {
    Sprite* brush = Sprite::create();
    scribbleCore = std::make_unique<Scribble>(brush);
    scribbleCore->setBrushShader();
    scribbleCore->setBrushType(Scribble::ePaint);
    scribbleCore->setTargetSolid(true);
}

ScribbleNode::~ScribbleNode() {
    // The core goes first: it holds the brush and the current target; the canvas and the map follow.
    scribbleCore.reset();
}

ScribbleNode* ScribbleNode::create(Size size) {
    // init is overloaded (the node's own and this one), so the set-up is named through a lambda.
    return engine::createWith(new ScribbleNode(), [size](ScribbleNode* node) { return node->init(size); });
}

ScribbleNode* ScribbleNode::create(int width, int height) {
    return create(Size(static_cast<float>(width), static_cast<float>(height)));
}

ScribbleNode* ScribbleNode::create(RenderTarget* canvas) {
    return engine::createWith(new ScribbleNode(), &ScribbleNode::initWithCanvas, canvas);
}

bool ScribbleNode::init(Size size) {
    if (!initWithCanvas(RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height)))) return false;
    canvasSize = size;  // targets are centred on the size asked for, not the whole pixels it was cut to
    return true;
}

bool ScribbleNode::initWithCanvas(RenderTarget* canvas) {
    if (!canvas || !Node::init()) return false;
    canvasSize = Size(static_cast<float>(canvas->getPixelsWide()), static_cast<float>(canvas->getPixelsHigh()));
    renderCanvas = canvas;
    addChild(canvas);
    return true;
}

bool ScribbleNode::useBrush(const std::string& file, Scribble::BrushType type) {
    // The spa takes its brush up again at every stroke: one warning a brush says it as well as many.
    if (brushesWarnedAbout.insert(file).second) Log::warning("scribble", "Warning: Dot use this function frequently");
    if (file.empty()) return false;
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    // A brush without a picture (its file missing or broken, which the cache has logged) must never
    // stamp: keep the previous brush and mode, and say it failed.
    if (!texture) {
        Log::error("scribble", "no brush %s: the previous brush stays", file.c_str());
        return false;
    }
    scribbleCore->setBrush(texture);
    scribbleCore->setBrushType(type);
    return true;
}

bool ScribbleNode::useBrush(Scribble::BrushType type) {
    scribbleCore->setBrushType(type);
    return true;
}

bool ScribbleNode::addTarget(const std::string& name, Vec2 point) {
    if (targetMap.count(name)) return true;
    Sprite* sprite = Sprite::create(name);
    sprite->setPosition(point);
    targetMap[name] = sprite;
    return true;
}

bool ScribbleNode::addTarget(const std::string& name) {
    return addTarget(name, Vec2(canvasSize.width / 2, canvasSize.height / 2));
}

bool ScribbleNode::useTarget(const std::string& name) {
    addTarget(name);
    scribbleCore->setTarget(targetMap[name]);
    return true;
}

bool ScribbleNode::useTarget(const std::string& name, Vec2 point) {
    addTarget(name, point);
    Sprite* sprite = targetMap[name];
    sprite->setPosition(point);
    scribbleCore->setTarget(sprite);
    return true;
}

bool ScribbleNode::resetCanvas() {
    if (!renderCanvas) return true;
    renderCanvas->getSprite()->setOpacity(255);
    renderCanvas->getSprite()->setColor(Color3B::white());
    renderCanvas->clear(0, 0, 0, 0);
    // Carried out at once, like a stamp, so the canvas is clear when this returns.
    Renderer::getInstance().render();
    return true;
}

void ScribbleNode::paint(Vec2 point) { scribbleCore->paint(renderCanvas, point); }

void ScribbleNode::paint(Vec2 from, Vec2 to) { scribbleCore->paint(renderCanvas, from, to); }

void ScribbleNode::paint(const std::vector<Vec2>& points) { scribbleCore->paint(renderCanvas, points); }

ScribbleTouchNode* ScribbleTouchNode::create(Size size) {
    // init is overloaded (the node's own and this one), so the set-up is named through a lambda.
    return engine::createWith(new ScribbleTouchNode(),
                              [size](ScribbleTouchNode* node) { return node->init(size); });
}

bool ScribbleTouchNode::init(Size size) {
    if (!ScribbleNode::init(size)) return false;
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return touchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { touchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { touchEnded(touch, event); };
    Stage::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
    touchListener = listener;
    return true;
}

ScribbleTouchNode::~ScribbleTouchNode() {
    // A fixed-priority listener is not tied to the node: it must not outlive the node it calls.
    if (touchListener) Stage::getInstance().getEventDispatcher().removeEventListener(touchListener);
}

bool ScribbleTouchNode::touchBegan(Touch* touch, Event*) {
    if (!isEnabled()) return false;
    paint(touch->getLocation());
    return true;
}

void ScribbleTouchNode::touchMoved(Touch* touch, Event*) { paint(touch->getLocation(), touch->getPreviousLocation()); }

void ScribbleTouchNode::touchEnded(Touch*, Event*) {}
