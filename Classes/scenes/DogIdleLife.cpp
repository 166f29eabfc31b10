#include "DogIdleLife.h"

#include <string>
#include <vector>

#include "ParentScene.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Delay.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/scene/Sprite.h"

namespace {

const std::string kBlinkTimer = "dog idle life: blink";
const std::string kWagTimer = "dog idle life: wag";
// The blink's delayed opening runs on the screen under this tag, so that stopping can cut it short.
constexpr int kOpenEyesActionTag = 0x1d1e;
constexpr int kTailTurnActionTag = 0x7a11;

struct DogPoints {
    engine::Vec2 closeEyes;  // on the dog, in the dog sprite's own coordinates
    engine::Vec2 tail;
};
constexpr DogPoints kPointsOfDog[] = {{{255, 587.5f}, {249, 86}}, {{259.5f, 581}, {79.5f, 189}}};

// How far each tail frame is turned from the resting one about the tail's root, clockwise, as the frames
// are drawn; dog 2's tail points the other way and swings the other way.
constexpr float kTailFrameDegrees[DogIdleLife::kTailFrames] = {0, 15, 0, -13};

const DogPoints& pointsOf(int modelId) {
    const bool known = modelId >= 1 && modelId <= 2;
    PAW_ASSERT(known, "no dog with this model id");
    // Model 2 reads index 1, so its eyes sit at (259.5, 581); model 7 falls back to index 0,
    // though picture names still use 7.
    return kPointsOfDog[known ? modelId - 1 : 0];
}

std::string closeEyesPicture(int modelId) { return "common/close_eyes_" + std::to_string(modelId) + ".png"; }

std::string tailPicture(int modelId, int frame) {
    return "common/tail_" + std::to_string(modelId) + "_" + std::to_string(frame) + ".png";
}

}  // namespace

void DogIdleLife::dress(ParentScene* screen, engine::Sprite* dog, int model) {
    host = screen;
    modelId = model;
    PAW_ASSERT(dog, "no dog to dress");
    // Host and model are already stored, so start still works after this return.
    if (!dog) return;
    const DogPoints& points = pointsOf(model);

    closeEyesSprite = engine::Sprite::create(closeEyesPicture(model));
    closeEyesSprite->setTag(kTagCloseEyes);
    closeEyesSprite->setPosition(points.closeEyes);
    closeEyesSprite->setVisible(false);
    dog->addChild(closeEyesSprite, kCloseEyesZOrder);

    tailSprite = engine::Sprite::create(tailPicture(model, 1));
    tailSprite->setTag(kTagTail);
    tailSprite->setPosition(points.tail);
    dog->addChild(tailSprite, kTailZOrder);
}

void DogIdleLife::adopt(ParentScene* screen, engine::Sprite* dog, int model) {
    host = screen;
    modelId = model;
    // The cast yields null when the tagged child is missing or is not a sprite, and blink,
    // openEyes and wagTail check for that.
    closeEyesSprite = dog ? dynamic_cast<engine::Sprite*>(dog->getChildByTag(kTagCloseEyes)) : nullptr;
    tailSprite = dog ? dynamic_cast<engine::Sprite*>(dog->getChildByTag(kTagTail)) : nullptr;
}

void DogIdleLife::start() {
    PAW_ASSERT(host, "idle life started before it was given a dog and a screen");
    if (!host) return;
    host->scheduleCallback(kBlinkTimer, [this](float) { blink(); }, kBlinkEverySeconds);
    host->scheduleCallback(kWagTimer, [this](float) { wagTail(); }, kWagEverySeconds);
    host->schedule(&ParentScene::petSound, kBarkEverySeconds);
}

void DogIdleLife::stop() {
    if (!host) return;
    host->unscheduleCallback(kBlinkTimer);
    host->unscheduleCallback(kWagTimer);
    host->unschedule(&ParentScene::petSound);
    // A blink cut short would leave the eyes shut, and the dog may go on to the next screen that way.
    if (host->getActionByTag(kOpenEyesActionTag)) {
        // A pending opening shows that a blink shut the eyes; eyes closed without one stay as they
        // are.
        host->stopActionByTag(kOpenEyesActionTag);
        openEyes();
    }
}

void DogIdleLife::blink() {
    if (blinkVeto && blinkVeto()) return;
    if (!closeEyesSprite || !host) return;
    closeEyesSprite->setVisible(true);
    // A second blink restarts the delay: with blinks at 0 s and 0.06 s the eyes open at 0.16 s,
    // not at 0.1 s.
    host->stopActionByTag(kOpenEyesActionTag);
    engine::Action* open = host->runAction(engine::Sequence::create(
        engine::Delay::create(kEyesClosedSeconds), engine::CallFunc::create([this] { openEyes(); })));
    open->setTag(kOpenEyesActionTag);
}

void DogIdleLife::openEyes() {
    if (closeEyesSprite) closeEyesSprite->setVisible(false);
}

void DogIdleLife::wagTail() {
    if (!tailSprite) return;
    engine::Animation* wag = engine::Animation::create();
    // A frame that cannot be loaded is left out; the texture cache has logged its name.
    for (int frame = 1; frame <= kTailFrames; ++frame) wag->addSpriteFrameWithFile(tailPicture(modelId, frame));
    if (wag->getFrames().empty()) return;
    wag->setDelayPerUnit(kTailFrameSeconds);
    wag->setRestoreOriginalFrame(true);
    tailSprite->runAction(engine::Animate::create(wag));

    // What the tail wears (the spa's mud and lather) is drawn on the resting tail and turns with each frame.
    const float side = modelId == 2 ? -1.0f : 1.0f;
    for (engine::Node* worn : tailSprite->getChildren()) {
        auto turnTo = [worn](float degrees) { return engine::CallFunc::create([worn, degrees] { worn->setRotation(degrees); }); };
        worn->stopActionByTag(kTailTurnActionTag);
        std::vector<engine::FiniteTimeAction*> steps;
        for (float degrees : kTailFrameDegrees) {
            steps.push_back(turnTo(side * degrees));
            steps.push_back(engine::Delay::create(kTailFrameSeconds));
        }
        steps.push_back(turnTo(0));
        worn->runAction(engine::Sequence::createWithActions(steps))->setTag(kTailTurnActionTag);
    }
}
