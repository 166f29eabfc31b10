/*
 * Makes a node as large as the stage's window size, which is read once, in init().
 */
#include "engine/scene/Scene.h"

#include "engine/base/Create.h"
#include "engine/scene/Stage.h"

namespace engine {

Scene* Scene::create() {
    return createWith(new Scene(), &Scene::init);
}

bool Scene::init() {
    if (!Node::init()) return false;
    setContentSize(Stage::getInstance().getWinSize());
    return true;
}

}  // namespace engine
