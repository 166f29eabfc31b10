#pragma once

#include "ParentLayer.h"

namespace engine {
class Label;
class Menu;
class Ref;
class Node;
class Scene;
class Sprite;
}  // namespace engine
class DialogDelegate;

/// The confirmation dialog: a dimmed screen, a panel with the question of its type, OK and Cancel.
/// Type 1 (exit) acts on OK itself; 2 (main menu) asks the delegate to lead home, every other type hands
/// OK to the delegate.
/// Set the type and the delegate before the dialog enters the stage: the question is chosen then.
class DialogLayer : public ParentLayer {
public:
    enum Tag { kTagOk = 10, kTagCancel = 11 };
    /// The questions a dialog can ask; any other type asks the reset question.
    enum Type { kExitGame = 1, kGoHome = 2, kReset = 3, kChooseAnother = 4, kGoBack = 5 };

    static DialogLayer* create();
    /// A scene holding only a dialog (kept for completeness; the game adds dialogs to its screens).
    static engine::Scene* scene();

    bool init() override;
    void onEnter() override;

    virtual int getDialogType() const;
    virtual void setDialogType(int type);
    virtual DialogDelegate* getDialogDelegate() const;
    /// Not retained: the delegate is the screen the dialog sits on.
    virtual void setDialogDelegate(DialogDelegate* delegate);

    /// The press handler of OK (tag 10) and Cancel (tag 11).
    void onAction(engine::Ref* sender);
    /// The back key presses Cancel (ignored, as a press is, within the second after an accepted one).
    bool answerBackKey() override;
    engine::Node* getMainAction() const override;

    /// The question for a dialog type, in English (the dialog shows it translated); unknown types ask the
    /// reset question.
    static const char* questionForType(int type);

    engine::Label* getTextLabel() const { return textLabel; }
    engine::Menu* getButtonMenu() const { return buttonMenu; }

private:
    void fitQuestionToPanel();

    engine::Sprite* panel = nullptr;
    engine::Node* cancelButton = nullptr;
    engine::Menu* buttonMenu = nullptr;  // children of the panel: the node tree keeps them
    engine::Label* textLabel = nullptr;
    int dialogType = 0;
    DialogDelegate* dialogDelegate = nullptr;
};
