#pragma once

#include <functional>

#include "ParentLayer.h"

namespace engine {
class Label;
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace engine

/// The grown-ups' check before anything that leads out of the game (the more-games page): a dimmed screen
/// and a panel asking for the sum of two two-digit numbers, with three numbered answers and Cancel. The
/// right answer closes the gate and calls `onPassed`; a wrong one or Cancel (or the back key) only closes
/// it. A small child who cannot add such numbers gets through one time in three by guessing, and then
/// only after finding the more-games button again. Main-thread only.
class ParentalGate : public ParentLayer {
public:
    enum Tag { kTagCancel = 11, kFirstAnswerTag = 20 };  // the answers carry 20, 21, 22 from the left
    static constexpr int kAnswerCount = 3;

    /// A gate with a fresh question; `onPassed` runs once, after a right answer. Autoreleased; nullptr when
    /// the panel cannot be built.
    static ParentalGate* create(std::function<void()> onPassed);

    bool init() override;
    void onEnter() override;
    /// The back key presses Cancel.
    bool answerBackKey() override;
    engine::Node* getMainAction() const override;

    /// The press handler of the answers and of Cancel.
    void onAction(engine::Ref* sender);

    /// The sum asked for, and the number each answer button shows (index 0 is the leftmost).
    int getRightAnswer() const { return rightAnswer; }
    int getAnswer(int index) const;
    engine::Label* getQuestionLabel() const { return questionLabel; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }

    /// The question in English, with %d for the two numbers (the gate shows it translated).
    static const char* questionFormat();

private:
    ParentalGate() = default;
    void chooseQuestion();
    void close();

    std::function<void()> passed;
    engine::Sprite* panel = nullptr;  // children of the layer: the node tree keeps them
    engine::Menu* buttonMenu = nullptr;
    engine::Label* questionLabel = nullptr;
    engine::Node* cancelButton = nullptr;
    int first = 0;
    int second = 0;
    int rightAnswer = 0;
    int answers[kAnswerCount] = {};
};
