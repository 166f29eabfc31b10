#pragma once

#include <functional>
#include <set>
#include <type_traits>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Layer.h"
#include "ui/DialogDelegate.h"

namespace engine {
class KeyboardListener;
class TouchListener;
class Event;
class Ref;
class Scene;
class Sprite;
}  // namespace engine
class DialogLayer;
class ParentLayer;
class Salon;

/// The base of every screen: its background, its key hook, the action hooks the side bars call, the
/// one-second button lock, and the left and right button bars with the folding list menu. Each screen is
/// the only child of a fresh scene (made by `createSceneOf`); it is its dialogs' delegate through
/// DialogDelegate.
class ParentScene : public engine::Layer, public DialogDelegate {
public:
    /// The layouts of the left bar, named by their buttons from the top-left corner: "and" puts the second
    /// button to the right of the first, "above" puts the first above the second.
    enum class LeftBar {
        kBack = 1,
        kBackAndMoreGames = 2,
        kFoldingList = 3,  // list button and more games; the list folds out music, home and reset
        kHomeAboveMoreGames = 4,
        kBackAboveMoreGames = 6,
    };
    /// The layouts of the right bar.
    enum class RightBar {
        kNext = 1,
        kBack = 2,
        kNextAndBack = 3,  // next in the corner, back to its left
    };

    // Tags of the bar buttons and containers; other screens find nodes by them.
    enum Tag {
        kTagBack = 100,
        kTagNext = 101,
        kTagHome = 102,
        kTagMusic = 103,
        kTagMoreGames = 104,
        kTagSave = 107,
        kTagList = 108,
        kTagReset = 109,
        kTagClick = 110,
        kTagLeftStrip = 350,
        kTagFoldingList = 351,
        kTagRightBar = 352,
        kTagListBg = 353,
    };
    /// Dialogs sit above both bars and everything a screen adds.
    static constexpr int kDialogZOrder = 2000;

    ~ParentScene() override;

    /// A fresh scene whose only child is a new `Screen` (its `create()`), named `Screen::kSceneName`, the
    /// name the trace's scene lines and the navigator's log show; nullptr when the screen cannot be built.
    template <class Screen>
    static engine::Scene* createSceneOf() {
        static_assert(std::is_base_of_v<ParentScene, Screen>, "a screen is a ParentScene");
        return wrapInScene(Screen::create(), Screen::kSceneName);
    }
    /// The same for a screen made already by one of its own factories; nullptr for nullptr.
    template <class Screen>
    static engine::Scene* createSceneWith(Screen* screen) {
        static_assert(std::is_base_of_v<ParentScene, Screen>, "a screen is a ParentScene");
        return wrapInScene(screen, Screen::kSceneName);
    }

    bool init() override;
    void onEnter() override;
    /// Stops watching touches (watchTouches).
    void onExit() override;

    /// Called on every key release while the screen is on stage; does nothing here.
    virtual void onKeyReleasedCallBack(engine::KeyCode keyCode, engine::Event* event);
    /// The button the keyboard focus starts on: the screen's main action (nullptr here: the first
    /// button in reading order).
    virtual engine::Node* getMainAction() const;
    /// Where a button pressed with Space held moves, in world (design) units, as a finger dragging it
    /// would (a tool over the coat); empty here: the press stays where it began.
    virtual std::vector<engine::Vec2> getPathWhileHeld(engine::Node* button) const;
    /// The full-screen background, centred on the design area, behind everything (z-order -1).
    virtual void initLoadBg(const char* file);
    virtual void backAction();
    virtual void nextAction();
    virtual void resetAction();
    virtual void saveAction();
    /// Here: stops observing every notification. Screens with their own dialogs override it.
    /// Every screen leads home the same way when the player confirms the main-menu question.
    void dialogGoHome() override;
    void dialogOk(int type) override;

    /// Locks the buttons and clears the lock 1.0 s later; every call starts its own clearing.
    void stopMenuTouch();
    void enableMenu();
    /// Whether a press of the button tagged `action` is carried out. The same action taken less than 1.0 s
    /// ago is a doubled tap: it gets the plain tap sound and is not carried out twice. Any other button
    /// is answered at once, so a child tapping from one button to the next never meets a dead one.
    bool takePress(int action);

    /// Adds the left button strip and the folding list (empty unless the layout has one); a value
    /// outside the enumeration gives two empty menus.
    void addLeftBar(LeftBar kind);
    /// Adds the right bar; a value outside the enumeration gives an empty bar.
    void addRightBar(RightBar kind);
    /// The press handler of every bar button, dispatching on the sender's tag.
    void onMenuBtn(engine::Ref* sender);
    /// Enables or disables the left button strip and the right bar, where they exist.
    void allowMenuTouch(bool enabled);

    /// A new autoreleased item-category record for the dress-up scene.
    static Salon* createSalon(int iid, int x, int y, int level, int count);
    /// The dog's bark, for a repeating timer; the elapsed seconds are ignored.
    void petSound(float elapsedSeconds);

    /// The confirmation dialog open on this screen, or nullptr.
    DialogLayer* openQuestion() const;

    bool getIsMenuLocked() const { return isMenuLocked; }
    int getListState() const { return listState; }
    engine::Sprite* getBgSprite() const { return bgSprite; }
    const engine::Size& getDesignSizeOfScreen() const { return designSize; }
    const engine::Size& getRealDesignSizeOfScreen() const { return realDesignSize; }
    engine::Vec2 getListBgPos() const { return listBgPos; }
    engine::Vec2 getListBtnPos() const { return listBtnPos; }
    engine::Vec2 getMusicPos() const { return musicPos; }
    engine::Vec2 getHomePos() const { return homePos; }
    engine::Vec2 getResetPos() const { return resetPos; }

protected:
    /// Plays `file` once as an effect: not looping, pitch 1, pan 0, gain 1, the music ducked under it.
    static void playEffect(const char* file);
    /// Creates a confirmation dialog of `type` with this screen as its delegate, at z-order 2000; nothing
    /// when a question is already open.
    void openDialog(int type);
    /// Opens the grown-ups' check at z-order 2000; its right answer opens the more-games page. Nothing
    /// when a layer (a question, the picker, a gate) is already over the screen.
    void openParentalGate();
    /// The same check before anything else only a grown-up may do (deleting a photo): `onPassed` runs
    /// after a right answer.
    void openParentalGate(std::function<void()> onPassed);
    /// The first node under this screen with `tag`, depth first; nullptr when there is none.
    engine::Node* findDescendant(int tag) const;
    /// The topmost layer over this screen (a question, the picker) that is on stage, or nullptr.
    ParentLayer* topLayerOver() const;
    /// Makes `node` answer a touch that begins on it (its bounding box) with `answer`, which should sound:
    /// a child taps whatever looks alive. One answer per 0.4 s however fast the taps come, so that their
    /// sounds do not pile up over the music, and none in the screen's first 0.4 s. The touch goes on to
    /// whatever lies below.
    static void answerTapsOn(engine::Node* node, std::function<void()> answer);
    /// Calls `touched` at the start of every touch on the screen, whatever it lands on (a button, the dog,
    /// nothing), and at every key pressed, until the screen leaves the stage; the touch or key goes on as
    /// before. Call it from onEnter.
    void watchTouches(std::function<void()> touched);
    /// The dog's answer to a tap: the bark, played once.
    static void bark();

    engine::Sprite* bgSprite = nullptr;  // owned by the node tree
    engine::Size designSize;
    engine::Size realDesignSize;
    bool isMenuLocked = false;
    engine::TouchListener* touchWatch = nullptr;  // the dispatcher keeps these
    engine::KeyboardListener* keyWatch = nullptr;
    std::set<int> actionsJustTaken;  // by button tag, each for 1.0 s after it was taken
    int listState = 0;
    engine::Vec2 listBgPos;
    engine::Vec2 listBtnPos;
    engine::Vec2 musicPos;
    engine::Vec2 homePos;
    engine::Vec2 resetPos;
    unsigned int loopEffectId = 0;

private:
    static engine::Scene* wrapInScene(ParentScene* screen, const char* name);
    void toggleMusic(engine::Ref* sender);
    void toggleList();
    bool answerBackKeyWithLayer();
};
