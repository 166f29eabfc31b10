#pragma once

#include <string>

#include "DogIdleLife.h"
#include "ParentScene.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/PagedView.h"

namespace engine {
class ParticleSystem;
class Scene;
class Sprite;
}  // namespace engine
class DotLayer;
class ScribbleNode;

/// The grooming screen: the chosen dog under its four coat layers (dirt, water, lather, foam), ten
/// hidden check points on it, and a shelf that offers one tool at a time. The dog blinks, wags and barks.
class Spa : public ParentScene {
public:
    static constexpr const char* kSceneName = "Spa";
    static constexpr int kTagFirstTool = 401;  // tool n carries tag 400 + n, its page n
    static constexpr int kToolCount = 7;
    static constexpr int kTagFirstCheckPoint = 451;  // check point k carries tag 450 + k
    static constexpr int kCheckPointCount = 10;

    /// A new scene whose only child is a new Spa; nullptr when the screen cannot be built.
    static engine::Scene* scene();
    static Spa* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    /// On to dressing up, whether grooming is finished or not.
    void nextAction() override;

    virtual int getselToolIndex() const { return selToolIndex; }
    virtual void setselToolIndex(int index) { selToolIndex = index; }
    virtual engine::Sprite* getSelTool() const { return selTool; }
    /// Retains the new picture and releases the previous one.
    virtual void setSelTool(engine::Sprite* tool);

    void initModel();
    void initModelWashing();
    /// The blink timer: shuts the eyes for 0.1 s, unless a tool is held (the eyes are shut then anyway).
    void modelCloseEye(float elapsedSeconds);
    void modelOpenEye();
    void playTail(float elapsedSeconds);

    void initPageView();
    void pageViewEvent(engine::Ref* sender, engine::PagedView::EventType type);

    void onToolTouchBegan(engine::Ref* sender);
    void onToolTouchMoved(engine::Ref* sender);
    void onToolTouchEnded(engine::Ref* sender);

    bool getIsToolHeld() const { return isToolHeld; }
    int getStepCount() const { return stepCount; }
    int getCheckCount() const { return checkCount; }
    engine::Sprite* getTableSprite() const { return tableSprite; }
    engine::Sprite* getModelSprite() const { return modelSprite; }
    engine::Sprite* getCloseEyesSprite() const { return closeEyesSprite; }
    engine::Sprite* getTailSprite() const { return tailSprite; }
    engine::PagedView* getToolShelf() const { return toolShelf; }
    DotLayer* getDotLayer() const { return dotLayer; }
    ScribbleNode* getDirtyScribble() const { return dirtyScribble; }
    ScribbleNode* getWaterScribble() const { return waterScribble; }
    ScribbleNode* getShowergelScribble() const { return showergelScribble; }
    ScribbleNode* getBubblesScribble() const { return bubblesScribble; }

private:
    Spa() = default;

    void addCheckObj(int k, engine::Vec2 point);
    /// One coat layer on the dog, its canvas centred on `position` (the dog's space); nullptr when no
    /// canvas could be made.
    ScribbleNode* addCoat(engine::Vec2 position);
    void placeBottomRow(float lift);

    // Node fields point into the scene graph, which keeps the nodes alive.
    bool isToolHeld = false;
    bool isSprayBusy = false;
    int stepCount = 0;
    int checkCount = 0;
    engine::Sprite* tableSprite = nullptr;
    engine::Sprite* modelSprite = nullptr;
    engine::Sprite* closeEyesSprite = nullptr;
    engine::Sprite* tailSprite = nullptr;
    engine::PagedView* toolShelf = nullptr;
    DotLayer* dotLayer = nullptr;
    engine::ParticleSystem* showerParticle = nullptr;
    engine::ParticleSystem* perfumeParticle = nullptr;
    engine::ParticleSystem* dryerParticle = nullptr;
    int selToolIndex = 0;
    engine::RefPtr<engine::Sprite> selTool;
    ScribbleNode* dirtyScribble = nullptr;
    ScribbleNode* waterScribble = nullptr;
    ScribbleNode* showergelScribble = nullptr;
    ScribbleNode* bubblesScribble = nullptr;
    std::string dirtyName;
    std::string waterName;
    std::string showergelName;
    std::string bubblesName;
    DogIdleLife idleLife;
};
