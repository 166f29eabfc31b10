/*
 * Gives a plain node the size of the visible area, read from the stage once, during init.
 */
#include "engine/scene/Layer.h"

#include "engine/base/Create.h"
#include "engine/scene/Stage.h"

namespace engine {

Layer* Layer::create() {
    return createWith(new Layer(), &Layer::init);
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Stage::getInstance().getVisibleSize());
    return true;
}

}  // namespace engine
