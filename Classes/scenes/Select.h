#pragma once

#include "ParentScene.h"

namespace engine {
class Scene;
}

/// The dog selection: two dogs, the back and more-games bar. A tapped dog becomes the play state's model
/// id. The bar's back goes home at once; the back key asks first.
class Select : public ParentScene {
public:
    static constexpr const char* kSceneName = "Select";
    static constexpr int kTagFirstDog = 200;  // dog n carries tag 199 + n

    /// A new scene whose only child is a new Select; nullptr when the screen cannot be built.
    static engine::Scene* scene();
    static Select* create();

    bool init() override;
    void onEnter() override;
    void onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* event) override;
    engine::Node* getMainAction() const override;
    void backAction() override;

    /// Both dog buttons: the first accepted tap picks the dog.
    void onModel(engine::Ref* sender);
};
