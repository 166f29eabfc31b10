/*
 * Every move between screens goes through show, which receives a finished scene and only then
 * touches the stage. For plain moves the scene is built by show's default argument, evaluated
 * afresh on each call. The album and dress-up variants that carry something over pass a scene they
 * have prepared themselves.
 */
#include "ControlManager.h"

#include "UserManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "scenes/Album.h"
#include "scenes/Dress.h"
#include "scenes/Home.h"
#include "scenes/Select.h"
#include "scenes/Show1.h"
#include "scenes/Spa.h"

namespace {

// A factory that could not build its screen gives nullptr; the running scene then stays, rather than
// a blank scene without a way back.
template <class Screen>
void show(engine::Scene* scene = ParentScene::createSceneOf<Screen>()) {
    if (!scene) {
        engine::Log::error("navigation", "cannot build the %s screen; staying on the current one",
                           Screen::kSceneName);
        return;
    }
    engine::Stage& stage = engine::Stage::getInstance();
    // With no running scene there is nothing to replace, so the first successful call has to start
    // the stage.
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

void ControlManager::goHome() { show<Home>(); }

void ControlManager::goSelect() { show<Select>(); }

void ControlManager::rtnSelect() { show<Select>(); }

void ControlManager::goSpa() { show<Spa>(); }

void ControlManager::goDress() { show<Dress>(); }

void ControlManager::goShow() { show<Show1>(); }

void ControlManager::goAlbum() { show<Album>(); }

void ControlManager::goAlbumShowing(const std::string& path, bool fromShow) {
    // Screen cannot be deduced from a scene pointer, so it is named; here it only supplies the
    // name for the error log.
    show<Album>(Album::createSceneShowing(path, fromShow));
}

void ControlManager::rtnDress() {
    engine::Sprite* dressed = UserManager::getInstance()->getModel();
    if (!dressed) {
        show<Dress>();
        return;
    }
    show<Dress>(Dress::createSceneWearing(dressed));
}
