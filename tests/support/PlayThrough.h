#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "tests/support/ScreenPoint.h"

namespace testsupport {

/// The game's road written as script lines for one frame shape and one dog: each leg starts on the
/// screen the previous one left and waits only as long as the game needs before its next touch (the
/// buttons' one-second lock, a shelf's scroll). Every position comes from the layout through
/// ScreenShape, none from trying.
///
/// With a shot prefix, the legs also take screenshots named prefix + what they show (see each leg).
class PlayThrough {
public:
    PlayThrough(ScreenShape shape, int dog, std::string shotPrefix = "");

    /// How long each tool stays in hand, in seconds: 0 (the default) moves on at once, frame by frame;
    /// a longer hold spreads the moves over it, as a child's slow stroke lets a tool's loop sound play.
    void setHoldSeconds(double seconds) { holdSeconds = seconds; }
    /// How much longer the player stays on each screen the road reaches before the next touch, in
    /// seconds (0 by default): time for the sounds of a screen change to fade.
    void setLingerSeconds(double seconds) { lingerSeconds = seconds; }

    const ScreenShape& shape() const { return screen; }
    int dog() const { return model; }

    /// The first frames after launch, on the home screen. Shot: home.
    std::string launch() const;
    /// Home's play, then this dog on the select screen. Shots: select, spa (the dog still dirty).
    std::string homeToSpa() const;
    /// One grooming step: the tool the shelf offers picked up, dragged over five check points and let
    /// go, then the shelf's scroll to the next tool.
    std::string groomStep() const;
    /// The seven steps in shelf order. Shots: groomed (after the dryer, before the spray's stars),
    /// finished (after the spray).
    std::string groomAll() const;
    /// The spa's next button.
    std::string spaToDress() const;
    /// One item of each of the five categories, the shelf swiped to its second page for the last two.
    /// Shot: dressed.
    std::string dressOneOfEach() const;
    /// Dress-up's next button.
    std::string dressToShow() const;
    /// The background button pressed until every background has been shown once. Shots: show-1 to show-4.
    std::string everyBackground() const;
    /// The photo button, and the wait for the file.
    std::string photo() const;
    /// The show's back button: the dress-up scene again, the dog in its outfit.
    std::string showToDress() const;
    /// The folding list's home entry (spa and dress-up) and OK on its question.
    std::string listToHome() const;
    /// The show's home button and OK on its question.
    std::string showToHome() const;
    /// From home to home: every leg above in order.
    std::string road() const;

    /// The item picked in `category` (its place in the picker, 1-based).
    static int itemOf(int category);

    // Where things are, in scene coordinates.
    engine::Vec2 dogPoint(engine::Vec2 inDog) const;  // a point of the dog picture (origin lower-left)
    engine::Vec2 toolIcon() const;
    engine::Vec2 dressCategory(int category) const;  // on its shelf page
    engine::Vec2 pickerItem(int place) const;        // first row of the picker
    engine::Vec2 pickerClose() const;
    engine::Vec2 dialogOk() const;
    engine::Vec2 dialogCancel() const;
    engine::Vec2 leftBack() const;   // the left bar's back (and list) button
    engine::Vec2 leftMore() const;   // the left bar's more-games button beside it
    engine::Vec2 listMusic() const;  // the folding list's entries
    engine::Vec2 listHome() const;
    engine::Vec2 listReset() const;
    engine::Vec2 rightNext() const;
    engine::Vec2 rightBack() const;
    engine::Vec2 showHome() const;
    engine::Vec2 showBackground() const;
    engine::Vec2 showPhoto() const;
    engine::Vec2 homeSound() const;  // home's sound switch
    engine::Vec2 homeAlbum() const;  // home's album button

    /// "tap X Y\n".
    static std::string tap(engine::Vec2 point);
    /// "wait S\n".
    static std::string wait(double seconds);
    /// A screenshot named prefix + `name`; nothing without a shot prefix.
    std::string shot(const std::string& name) const;

private:
    std::string swipeDressShelf() const;

    ScreenShape screen;
    int model;
    std::string prefix;
    double holdSeconds = 0;
    double lingerSeconds = 0;
};

}  // namespace testsupport
