#include "tests/support/PlayThrough.h"

#include <cstdio>

namespace testsupport {
namespace {

// The buttons of a screen ignore presses for this long after one is accepted.
constexpr double kButtonLock = 1.0;
// A frame more than the lock, so the next press lands after it has cleared.
constexpr double kAfterLock = kButtonLock + 1.0 / 60;
// A shelf's page turn takes 0.3 s.
constexpr double kShelfTurn = 0.35;
// A screen opened by a tap takes no touch that begins within 0.4 s of it (a double tap's second touch
// must not press a button of the new screen); the tap's own frame counts.
constexpr double kNewScreenSettles = 0.4;

// The dog picture's lower-left corner: the picture (394 x 712) is centred on (271, 551).
const engine::Vec2 kDogCorner(271 - 197, 551 - 356);
// The ten check points lie in two columns over the dog, five from bottom to top in each, 140 apart;
// a step is done once four are touched.
constexpr float kCheckColumn = 190;
constexpr float kCheckBottom = 80;
constexpr float kCheckSpacing = 140;
constexpr int kChecksInAColumn = 5;

// The popup (612 x 560) is centred on (320, 480); its table starts 10 units in and fills from the top.
const engine::Vec2 kPopupCorner(320 - 306, 480 - 280);
constexpr float kTableTop = 10 + 524;
constexpr float kRowHeight = 130;
constexpr float kSlotWidth = 148;

std::string line(const char* command, engine::Vec2 point) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.2f %.2f\n", command, point.x, point.y);
    return text;
}

}  // namespace

PlayThrough::PlayThrough(ScreenShape shape, int dog, std::string shotPrefix)
    : screen(shape), model(dog), prefix(std::move(shotPrefix)) {}

std::string PlayThrough::tap(engine::Vec2 point) { return line("tap", point); }

std::string PlayThrough::wait(double seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "wait %.3f\n", seconds);
    return text;
}

std::string PlayThrough::shot(const std::string& name) const {
    return prefix.empty() ? std::string() : "shot " + prefix + name + ".png\n";
}

int PlayThrough::itemOf(int category) { return (category - 1) % 4 + 1; }

engine::Vec2 PlayThrough::dogPoint(engine::Vec2 inDog) const { return screen.scene(kDogCorner + inDog); }

engine::Vec2 PlayThrough::toolIcon() const {
    // The icon (150 x 150) stands on the shelf's bottom edge, centred on the page; the shelf starts at
    // the screen's left edge, 30 units above the design area's bottom, in front of the dog.
    return screen.scene({0, 30}, kLeft) + engine::Vec2(screen.visibleSize().width / 2, 75);
}

engine::Vec2 PlayThrough::dressCategory(int category) const {
    // Three buttons on the first page, two on the second, each centred in an equal share of the width.
    const bool firstPage = category <= 3;
    const int buttons = firstPage ? 3 : 2;
    const int slot = firstPage ? category : category - 3;
    const int slotWidth = static_cast<int>(screen.visibleSize().width / static_cast<float>(buttons) + 0.001f);
    const float x = static_cast<float>((slot - 1) * slotWidth + slotWidth / 2);
    return screen.scene({0, 25}, kLeft) + engine::Vec2(x, 70);
}

engine::Vec2 PlayThrough::pickerItem(int place) const {
    return screen.scene(kPopupCorner + engine::Vec2(10 + 74 + kSlotWidth * static_cast<float>(place - 1),
                                                    kTableTop - kRowHeight / 2));
}

engine::Vec2 PlayThrough::pickerClose() const { return screen.scene(kPopupCorner + engine::Vec2(592, 534)); }
engine::Vec2 PlayThrough::dialogOk() const { return screen.scene({320, 360}); }
engine::Vec2 PlayThrough::dialogCancel() const { return screen.scene({320, 460}); }
engine::Vec2 PlayThrough::leftBack() const { return screen.scene({60, 900}, kTop | kLeft); }
engine::Vec2 PlayThrough::leftMore() const { return screen.scene({160, 900}, kTop | kLeft); }
engine::Vec2 PlayThrough::listMusic() const { return screen.scene({60, 805}, kTop | kLeft); }
engine::Vec2 PlayThrough::listHome() const { return screen.scene({60, 720}, kTop | kLeft); }
engine::Vec2 PlayThrough::listReset() const { return screen.scene({60, 636}, kTop | kLeft); }
engine::Vec2 PlayThrough::rightNext() const { return screen.scene({580, 900}, kTop | kRight); }
engine::Vec2 PlayThrough::rightBack() const { return screen.scene({480, 900}, kTop | kRight); }
// The show's buttons lie on the stage in front of the dog.
engine::Vec2 PlayThrough::showHome() const { return screen.scene({140, 80}); }
engine::Vec2 PlayThrough::showBackground() const { return screen.scene({320, 80}); }
engine::Vec2 PlayThrough::showPhoto() const { return screen.scene({500, 80}); }
// The program has no more-games page on the desktop or the web, so the sound switch and the album stand
// as a pair under play.
engine::Vec2 PlayThrough::homeSound() const { return screen.scene({187, 80}); }
engine::Vec2 PlayThrough::homeAlbum() const { return screen.scene({453, 80}); }

std::string PlayThrough::launch() const { return wait(0.3) + shot("home"); }

std::string PlayThrough::homeToSpa() const {
    const engine::Vec2 dog = model == 1 ? engine::Vec2(160, 320) : engine::Vec2(480, 640);
    return tap(screen.scene({320, 320})) + wait(kNewScreenSettles + lingerSeconds) + shot("select") +
           tap(screen.scene(dog)) + wait(kNewScreenSettles + lingerSeconds) + shot("spa");
}

std::string PlayThrough::groomStep() const {
    // Every tool is held the same way: from the shelf up one column of check points, a move onto each,
    // so every step touches five; the shelf always offers the next tool in the same place.
    std::string script = line("down", toolIcon());
    for (int point = 0; point < kChecksInAColumn; ++point) {
        script += line("move", dogPoint({kCheckColumn, kCheckBottom + kCheckSpacing * static_cast<float>(point)}));
        if (holdSeconds > 0) script += wait(holdSeconds / kChecksInAColumn);
    }
    script += line("up", dogPoint({kCheckColumn, kCheckBottom + kCheckSpacing * (kChecksInAColumn - 1)}));
    return script + wait(kShelfTurn);
}

std::string PlayThrough::groomAll() const {
    std::string script;
    for (int tool = 1; tool <= 7; ++tool) {
        script += groomStep();
        // The dryer has put the dry coat back and the spray's stars are still to come.
        if (tool == 6) script += shot("groomed");
    }
    return script + shot("finished");
}

std::string PlayThrough::spaToDress() const { return tap(rightNext()) + wait(kNewScreenSettles + lingerSeconds); }

std::string PlayThrough::swipeDressShelf() const {
    // From the gap between the first two buttons, so no button takes the touch, a page's width leftwards.
    const engine::Vec2 from = screen.scene({0, 25}, kLeft) +
                              engine::Vec2(screen.visibleSize().width / 3, 70);
    std::string script = line("down", from);
    for (int step = 1; step <= 6; ++step) script += line("move", from - engine::Vec2(30.0f * step, 0));
    return script + line("up", from - engine::Vec2(180, 0)) + wait(kShelfTurn);
}

std::string PlayThrough::dressOneOfEach() const {
    std::string script;
    for (int category = 1; category <= 5; ++category) {
        if (category == 4) script += swipeDressShelf();
        script += tap(dressCategory(category)) + wait(0.1) + tap(pickerItem(itemOf(category))) + wait(0.1);
    }
    // The last item's sparkle has faded.
    return script + wait(1.0) + shot("dressed");
}

std::string PlayThrough::dressToShow() const { return tap(rightNext()) + wait(kNewScreenSettles + lingerSeconds); }

std::string PlayThrough::everyBackground() const {
    std::string script = shot("show-1");
    for (int background = 2; background <= 4; ++background) {
        script += tap(showBackground()) + wait(0.1) + shot("show-" + std::to_string(background)) +
                  wait(kAfterLock - 0.1 - 2.0 / 60);
    }
    return script;
}

std::string PlayThrough::photo() const {
    // The file is written 0.1 s after the press; the back button waits for the press's lock.
    return tap(showPhoto()) + wait(kAfterLock - 2.0 / 60);
}

std::string PlayThrough::showToDress() const { return tap(leftBack()) + wait(kNewScreenSettles); }

std::string PlayThrough::listToHome() const { return tap(listHome()) + wait(0.1) + tap(dialogOk()) + wait(kNewScreenSettles); }

std::string PlayThrough::showToHome() const { return tap(showHome()) + wait(0.1) + tap(dialogOk()) + wait(kNewScreenSettles); }

std::string PlayThrough::road() const {
    return homeToSpa() + groomAll() + spaToDress() + dressOneOfEach() + dressToShow() + everyBackground() +
           photo() + showToDress() + listToHome();
}

}  // namespace testsupport
