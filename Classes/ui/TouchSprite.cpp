/*
 * Routes a sprite's own touch listener to the virtual phase methods, and supplies what those can
 * build on: a hit test and a guarded call to a handler on the shared target.
 */
#include "TouchSprite.h"

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "engine/scene/Stage.h"

TouchSprite::TouchSprite() {
    touchListener = engine::TouchListener::create();
    // These virtual calls run only when a touch is dispatched, after construction, so they reach
    // the subclass's overrides.
    touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
    touchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { onTouchMoved(touch); };
    touchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onTouchEnded(touch); };
    touchListener->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) { onTouchCancelled(touch); };
    engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener, this);
}

bool TouchSprite::initWithFile(const std::string& file) {
    if (!init()) return false;
    setTexture(file);
    return true;
}

void TouchSprite::report(const Handler& handler, engine::Touch* touch) {
    if (!isSet(handler)) return;
    // A handler may take the sprite off the stage; it must outlive the call.
    engine::RefPtr<engine::Ref> keepSelf(this);
    // The sprite does not retain its target, so a handler releasing the last other reference would
    // destroy it mid-call.
    engine::RefPtr<engine::Ref> keepTarget(listenerTarget);
    if (touch) setUserObject(touch);
    handler(listenerTarget, this);
}

bool TouchSprite::hitTest(const engine::Touch* touch) const {
    // A sprite without a parent, or a null touch, counts as a miss before any location is read.
    return getParent() && touch && engine::Node::hitTest(touch->getLocation());
}
