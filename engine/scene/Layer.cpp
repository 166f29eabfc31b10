#include "engine/scene/Layer.h"

#include "engine/scene/Stage.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Stage::getInstance().getVisibleSize());
    return true;
}

}  // namespace engine
