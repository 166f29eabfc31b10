#include "ControlManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "scenes/Home.h"
#include "scenes/Select.h"

namespace {

// A factory that could not build its screen gives nullptr; the running scene then stays.
void showScene(engine::Scene* scene, const char* screen) {
    if (!scene) {
        engine::Log::error("navigation", "cannot build the %s screen; staying on the current one", screen);
        return;
    }
    engine::Stage& stage = engine::Stage::getInstance();
    if (stage.getRunningScene()) {
        stage.replaceScene(scene);
    } else {
        stage.runWithScene(scene);
    }
}

}  // namespace

ControlManager* ControlManager::getInstance() {
    static ControlManager* instance = new ControlManager();
    return instance;
}

void ControlManager::goHome() { showScene(Home::createScene(), "Home"); }

void ControlManager::goSelect() { showScene(Select::scene(), "Select"); }

void ControlManager::rtnSelect() { showScene(Select::scene(), "Select"); }
