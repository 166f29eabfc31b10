#pragma once

#include <string>

#include "DogIdleLife.h"
#include "ParentScene.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/PagedView.h"

namespace engine {
class ParticleSystem;
class RenderTarget;
class Scene;
class Sprite;
class Touch;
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
    /// The tools by their number n, in shelf order.
    enum Tool { kShowerHead = 1, kShampoo, kBathFlower, kRinse, kTowel, kDryer, kColourSpray };

    /// A new scene whose only child is a new Spa; nullptr when the screen cannot be built.
    static engine::Scene* scene();
    static Spa* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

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

    /// The handlers of every tool on the shelf: pick-up, each drag event, release (or cancel).
    void onToolTouchBegan(engine::Ref* sender);
    void onToolTouchMoved(engine::Ref* sender);
    void onToolTouchEnded(engine::Ref* sender);
    /// Ends the colour spray's cool-down.
    void stopAnimation();
    /// Grooming is finished: the next button pulses and stars burst from the middle.
    void spaOver();

    void onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* event) override;
    engine::Node* getMainAction() const override;
    std::vector<engine::Vec2> getPathWhileHeld(engine::Node* button) const override;
    /// Asks whether to choose another dog.
    void backAction() override;
    /// On to the dress-up screen, finished or not.
    void nextAction() override;
    /// Asks whether to start the spa again.
    void resetAction() override;
    /// Another dog on "choose another character", a fresh spa on anything else.
    void dialogOk(int type) override;

    bool getIsToolHeld() const { return isToolHeld; }
    bool getIsSprayBusy() const { return isSprayBusy; }
    engine::ParticleSystem* getShowerParticle() const { return showerParticle; }
    engine::ParticleSystem* getPerfumeParticle() const { return perfumeParticle; }
    engine::ParticleSystem* getDryerParticle() const { return dryerParticle; }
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
    /// The coat layers the tail wears, children of the tail sprite.
    enum TailCoat { kTailDirt, kTailWater, kTailGel, kTailFoam, kTailCoatCount };
    engine::Sprite* getTailCoat(TailCoat layer) const { return tailCoat[layer]; }
    /// The ghost of the tool in view that shows the child how it is used, while it shows; nullptr otherwise.
    engine::Sprite* getGestureSprite() const { return hintSprite; }

private:
    Spa() = default;

    void addCheckObj(int k, engine::Vec2 point);
    /// One coat layer on the dog, painting into `canvas`, centred on `position` (the dog's space);
    /// nullptr when there is no canvas.
    ScribbleNode* addCoat(engine::Vec2 position, engine::RenderTarget* canvas);
    void placeBottomRow(float lift);
    void dressTail();
    /// After a while without a touch, a ghost of the tool in view goes from the shelf onto the dog and rubs.
    void showGestureIfIdle();
    void endGesture();
    void showTailCoat(TailCoat layer, bool shown);

    /// What pick-up and drag share: the touch of the tool icon `sender` (nullptr when it has none), the
    /// tool's number in `tool`, and the tool held.
    engine::Touch* holdTool(engine::Ref* sender, int& tool);
    /// Counts the check points whose box holds `onDog` (the dog's space) and were not touched yet.
    void countCheckPoints(engine::Vec2 onDog);
    bool isStepDone() const;
    /// The release's bookkeeping: the step counted when done, the bark, the shelf on the next tool.
    void finishRelease();
    // Keeps each coat's picture as it is now, to come back after a lost GL context.
    void keepCoatCopies();
    void sprayPerfume(engine::Vec2 onDog);
    void playLoopEffect(const char* file);
    engine::ParticleSystem* addParticles(const char* file, engine::Vec2 at);
    void removeParticles(engine::ParticleSystem*& particles);
    void reveal(ScribbleNode* coat, const std::string& target);
    void erase(ScribbleNode* coat, const std::string& target);
    void stamp(ScribbleNode* coat, engine::Vec2 world);
    void showFullLayer(ScribbleNode* coat, const std::string& target);
    void fadeInWater();
    void holdShowerHead(engine::Sprite* tool, engine::Vec2 location);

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
    engine::Sprite* tailCoat[kTailCoatCount] = {};
    engine::Sprite* hintSprite = nullptr;
    double lastTouchAt = 0;
    std::string dirtyName;
    std::string waterName;
    std::string showergelName;
    std::string bubblesName;
    DogIdleLife idleLife;
};
