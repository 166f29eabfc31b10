#include "ParentalGate.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "VisibleRect.h"
#include "engine/base/Create.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/Translation.h"
#include "engine/particles/Random.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "ui/QuestionFit.h"

namespace {

constexpr const char* kFont = "Marker Felt.ttf";
constexpr float kQuestionFontSize = 36;
constexpr float kAnswerFontSize = 44;
constexpr float kLineWidth = 400;  // design units
constexpr float kQuestionY = 300;  // panel coordinates, as the buttons below
constexpr float kQuestionMargin = 20;
constexpr float kSmallestQuestionSize = 24;
constexpr float kAnswersY = 180;
constexpr float kAnswerSpacing = 140;
constexpr float kCancelY = 70;
const engine::Color3B kAnswerColour{74, 44, 42};  // the art's outline cocoa, dark on the lemon button

// Two-digit numbers whose sum a grown-up finds at a glance and a small child cannot work out.
constexpr int kSmallest = 12;
constexpr int kLargest = 39;
// The wrong answers lie this far from the right one: near enough that only adding tells them apart.
constexpr int kWrongOffsets[] = {-11, -10, -2, -1, 1, 2, 10, 11};
constexpr int kWrongOffsetCount = static_cast<int>(sizeof kWrongOffsets / sizeof kWrongOffsets[0]);

int drawBelow(int bound) {
    return static_cast<int>(engine::Random::getInstance().nextUint64() % static_cast<uint64_t>(bound));
}

}  // namespace

const char* ParentalGate::questionFormat() { return "For grown-ups: what is %d + %d?"; }

ParentalGate* ParentalGate::create(std::function<void()> onPassed) {
    auto* gate = new ParentalGate();
    gate->passed = std::move(onPassed);
    return engine::createWith(gate, &ParentalGate::init);
}

bool ParentalGate::init() {
    if (!ParentLayer::init()) return false;
    chooseQuestion();

    panel = engine::Sprite::create("dialog_bg.png");
    if (!panel->getTexture()) {
        engine::Log::error("gate", "no panel picture dialog_bg.png; nothing leads out of the game");
        return false;
    }
    const engine::Size design = VisibleRect::getDesignSize();
    VisibleRect::setPosition(panel, engine::Vec2(design.width / 2, design.height / 2));
    addChild(panel);
    const float middle = panel->getContentSize().width / 2;

    questionLabel = engine::Label::create("", kFont, kQuestionFontSize);
    questionLabel->setLineWidth(kLineWidth);
    questionLabel->setHorizontalAlignment(engine::Label::HAlignment::Center);
    questionLabel->setVerticalAlignment(engine::Label::VAlignment::Center);
    questionLabel->setPosition(middle, kQuestionY);
    panel->addChild(questionLabel);

    auto press = [this](engine::Ref* sender) { onAction(sender); };
    std::vector<engine::MenuItemImage*> items;
    for (int index = 0; index < kAnswerCount; ++index) {
        engine::MenuItemImage* answer =
            engine::MenuItemImage::create("dialog_btn_answer.png", "dialog_btn_answer.png", press);
        answer->setTag(kFirstAnswerTag + index);
        answer->setPosition(middle + kAnswerSpacing * static_cast<float>(index - 1), kAnswersY);
        engine::Label* number = engine::Label::create(std::to_string(answers[index]), kFont, kAnswerFontSize);
        number->setColor(kAnswerColour);
        const engine::Size size = answer->getContentSize();
        number->setPosition(size.width / 2, size.height / 2);
        answer->addChild(number);
        items.push_back(answer);
    }
    engine::MenuItemImage* cancel =
        engine::MenuItemImage::create("dialog_btn_cancel.png", "dialog_btn_cancel.png", press);
    cancel->setTag(kTagCancel);
    cancel->setPosition(middle, kCancelY);
    cancelButton = cancel;
    items.push_back(cancel);

    buttonMenu = engine::Menu::createWithItems(items);
    buttonMenu->setPosition(0, 0);
    buttonMenu->setAnchorPoint(engine::Vec2(0, 0));
    panel->addChild(buttonMenu);
    return true;
}

void ParentalGate::chooseQuestion() {
    first = kSmallest + drawBelow(kLargest - kSmallest + 1);
    second = kSmallest + drawBelow(kLargest - kSmallest + 1);
    rightAnswer = first + second;
    const int one = drawBelow(kWrongOffsetCount);
    const int other = (one + 1 + drawBelow(kWrongOffsetCount - 1)) % kWrongOffsetCount;
    answers[0] = rightAnswer;
    answers[1] = rightAnswer + kWrongOffsets[one];
    answers[2] = rightAnswer + kWrongOffsets[other];
    // In order, as a grown-up reads numbers; where the right one stands follows from the wrong ones.
    std::sort(answers, answers + kAnswerCount);
}

int ParentalGate::getAnswer(int index) const {
    return index >= 0 && index < kAnswerCount ? answers[index] : 0;
}

void ParentalGate::onEnter() {
    ParentLayer::onEnter();
    // Translated when it is shown, as the dialog's questions are. The numbers take the places of the
    // text's "%d" in order, by hand: a catalogue's text is never a format for printf.
    std::string text = engine::translate(questionFormat());
    const int numbers[] = {first, second};
    size_t at = 0;
    for (int number : numbers) {
        at = text.find("%d", at);
        if (at == std::string::npos) break;
        const std::string digits = std::to_string(number);
        text.replace(at, 2, digits);
        at += digits.size();
    }
    questionLabel->setString(text);
    // What the grown-up reads, as every screen's texts are traced: the question and the three answers.
    engine::Trace::getInstance().write("gate", {{"question", text},
                                                {"answers", std::to_string(answers[0]) + " " + std::to_string(answers[1]) +
                                                                " " + std::to_string(answers[2])}});
    const engine::Node* answer = buttonMenu->getChildByTag(kFirstAnswerTag);
    fitQuestionInRoom(questionLabel, {kQuestionY, answer->getBoundingBox().getMaxY() + kQuestionMargin,
                                      panel->getContentSize().height - kQuestionMargin, kQuestionFontSize,
                                      kSmallestQuestionSize});
    swallowTouchesBelow();
}

engine::Node* ParentalGate::getMainAction() const {
    return buttonMenu ? buttonMenu->getChildByTag(kFirstAnswerTag) : nullptr;
}

bool ParentalGate::answerBackKey() {
    if (cancelButton) onAction(cancelButton);
    return true;
}

void ParentalGate::onAction(engine::Ref* sender) {
    if (isMenuLocked) return;
    isMenuLocked = true;
    playTapSound();
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    const int index = tag - kFirstAnswerTag;
    const bool right = index >= 0 && index < kAnswerCount && answers[index] == rightAnswer;
    // Taken before the gate goes: its parent may hold the last reference to it.
    std::function<void()> onPassed = right ? std::move(passed) : nullptr;
    close();
    if (onPassed) onPassed();
}

void ParentalGate::close() {
    // Kept alive until the frame's end: the press is still being delivered through its menu.
    retain();
    autorelease();
    removeFromParent();
}
