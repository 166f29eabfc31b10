#pragma once

#include "DogIdleLife.h"
#include "ParentScene.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"

namespace engine {
class Menu;
class Scene;
}  // namespace engine

/// The last screen: the dressed dog from the dress scene on a stage of four backgrounds, with a photo
/// button that saves the stage, without its buttons, to the album.
class Show1 : public ParentScene {
public:
    static constexpr const char* kSceneName = "Show1";
    static constexpr int kTagBackgroundButton = 111;
    static constexpr int kTagPhotoButton = kTagSave;
    static constexpr int kBackgroundCount = 4;
    /// Between the capture and the save, so the button's own frame stays smooth.
    static constexpr float kSaveDelaySeconds = 0.1f;

    /// A new scene whose only child is a new Show1; nullptr when the screen cannot be built.
    static engine::Scene* scene();
    static Show1* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* event) override;
    engine::Node* getMainAction() const override;
    /// Back to the dress scene with the dog in the outfit it wears here.
    void backAction() override;

    /// The background and photo buttons, once per second at most.
    void onMenu(engine::Ref* sender);
    void modelCloseEye(float elapsedSeconds);
    void modelOpenEye();
    void playTail(float elapsedSeconds);
    /// The timer after a capture: reads the picture back upright and hands it to the album.
    void savePhoto(float elapsedSeconds);
    /// "saveImageEnd" from this scene's save: lets go of the capture.
    void saveOk(engine::Ref* sender);

    int getBackgroundIndex() const { return backgroundIndex; }
    engine::Menu* getBottomMenu() const { return bottomMenu; }
    engine::RenderTarget* getCaptureTarget() const { return captureTarget.get(); }
    engine::Image* getCapturedImage() const { return capturedImage.get(); }

protected:
    Show1() = default;

private:
    void nextBackground();
    void capture();
    void releaseCapture();
    /// Saves a capture whose save is still to come, at once: the screen or the game is going.
    void saveNowIfDue(engine::Ref* sender = nullptr);

    bool modelAdded = false;
    engine::Menu* bottomMenu = nullptr;  // owned by the node tree
    engine::RefPtr<engine::RenderTarget> captureTarget;
    engine::RefPtr<engine::Image> capturedImage;
    DogIdleLife idleLife;
    int backgroundIndex = 0;
    // A capture whose save has not started yet: an earlier save's end must not take its picture.
    bool captureWaitingForSave = false;
};
