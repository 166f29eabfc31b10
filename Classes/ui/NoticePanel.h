#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/scene/Node.h"

namespace engine {
class Image;
class Label;
class Sprite;
class TouchListener;
}  // namespace engine

/// A message told to the player inside the game, over whatever screen runs: a small panel in the
/// dialog's art with the text and, for a photo, its small picture. Unlike a question it stops nothing:
/// the frame loop runs on, the screen's buttons beside it keep working, and it goes by itself after
/// kShowSeconds or at a tap on it. A new notice replaces the one showing. Main-thread only.
class NoticePanel : public engine::Node {
public:
    /// Above the questions (2000) and the item picker (5000): a notice belongs to no one screen layer.
    static constexpr int kZOrder = 9000;
    static constexpr int kTag = 9000;
    /// Long enough to be seen by a child who was looking at the dog, short enough not to be in the way.
    static constexpr float kShowSeconds = 4.0f;
    /// The panel's size and where its centre is (design units, kept at its distance from the bottom edge):
    /// above the show screen's buttons and the dress-up shelf, clear of every screen's bars.
    static constexpr float kWidth = 440;
    static constexpr float kHeight = 200;
    static constexpr float kCentreX = 320;
    static constexpr float kCentreY = 270;
    /// Where its centre is while a question is open (kept at its distance from the top edge): above the
    /// question's panel, which a question opening later clears of the notice instead.
    static constexpr float kAboveQuestionY = 820;

    /// A notice of `message` (already in the player's language) with a small copy of `picture` (upright
    /// RGBA, as a photo is read back) when there is one; nullptr when the panel's art cannot be loaded.
    static NoticePanel* create(const std::string& message, engine::Image* picture);
    /// Puts a new notice on the running scene, taking off the one showing. False (nothing shown) when no
    /// scene runs, as before the first screen or after a launch that failed; true, with nothing shown,
    /// once the game is ending (the alert is in the log).
    static bool showOnRunningScene(const std::string& message, engine::Image* picture);
    /// The notice on the running scene, or nullptr.
    static NoticePanel* onRunningScene();

    void onEnter() override;
    /// Takes the notice off its scene; safe from inside its own touch handler.
    void dismiss();

    engine::Label* getTextLabel() const { return textLabel; }
    /// The photo's small picture, or nullptr when the notice has none.
    engine::Sprite* getPictureSprite() const { return pictureSprite; }
    /// What a tap on the small picture does besides taking the notice off (opening the photo).
    void setPictureAction(std::function<void()> action) { pictureAction = std::move(action); }

protected:
    NoticePanel() = default;

private:
    bool initWithMessage(const std::string& message, engine::Image* picture);
    void addPicture(engine::Image* picture);
    void fitText(float left, float right);

    engine::Label* textLabel = nullptr;        // children: the node tree keeps them
    engine::Sprite* pictureSprite = nullptr;
    engine::TouchListener* tapListener = nullptr;  // the dispatcher keeps it
    std::function<void()> pictureAction;
};
