#pragma once

#include "ParentScene.h"

namespace engine {
class Scene;
}

/// The title screen: the dog, play, the album, more games and the sound switch, with the home music. The back key
/// asks whether to leave the game.
class Home : public ParentScene {
public:
    static constexpr const char* kSceneName = "Home";
    static constexpr int kTagPlay = 0;
    static constexpr int kTagAlbum = 1;

    /// A new scene whose only child is a new Home; nullptr when the screen cannot be built.
    static engine::Scene* createScene();
    static Home* create();

    bool init() override;
    void onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* event) override;
    engine::Node* getMainAction() const override;

    /// The play button: on to the dog selection, and the album button: on to the photos; once per
    /// second at most.
    void onMenu(engine::Ref* sender);
};
