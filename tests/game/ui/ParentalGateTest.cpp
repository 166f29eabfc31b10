/*
 * Opens the gate from the home screen's more-games button and checks that a right answer alone
 * leads on to the page. openGate builds a fresh home and taps the button, gate looks for the
 * dialog among the home's children, and buttonCentre and rightTag turn the question's answers into
 * places to tap. Results are read from the device's count of opened pages, from the trace and from
 * the drawn frame. One test creates gates directly, without a scene, to check many questions
 * quickly.
 */
#include "ui/ParentalGate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "PlayerLanguage.h"
#include "SoundSetting.h"
#include "scenes/Home.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Trace.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "tests/game/support/GameTest.h"

namespace {

using engine::Vec2;

// The home screen of a phone whose system side has a more-games page (the fixture's device), which counts
// its openings.
class ParentalGateTest : public gametest::GameTest {
protected:
    // A fatal failure here makes GoogleTest skip the test's body, so the tests can count on a
    // launched game.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(launch(640, 960));
    }

    // A fresh home screen (no button lock from the last press), its more-games button tapped.
    ParentalGate* openGate() {
        show(Home::createScene());
        Home* home = screen<Home>();
        if (!home) return nullptr;
        // Found first, tapped after: the tap opens the gate among the screen's children.
        std::vector<engine::Vec2> buttons;
        for (engine::Node* child : home->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                engine::Node* more = menu->getChildByTag(ParentScene::kTagMoreGames);
                // The button's position is in its menu's coordinates, while a tap needs a scene
                // point.
                if (more) buttons.push_back(menu->convertToWorldSpace(more->getPosition()));
            }
        }
        for (engine::Vec2 button : buttons) tap(button);
        // Lets the frame be drawn with the gate in it before a test looks at pixels. The result is
        // null when no gate came up, so callers check it first.
        step();
        return gate();
    }
    ParentalGate* gate() const {
        Home* home = screen<Home>();
        if (!home) return nullptr;
        for (engine::Node* child : home->getChildren()) {
            if (auto* found = dynamic_cast<ParentalGate*>(child)) return found;
        }
        return nullptr;
    }
    static Vec2 buttonCentre(ParentalGate* gate, int tag) {
        engine::Node* button = gate->getButtonMenu()->getChildByTag(tag);
        return button->getParent()->convertToWorldSpace(button->getPosition());
    }
    // Finds the right answer by value and returns its button's tag: at index 2 that is
    // kFirstAnswerTag + 2. -1 means that no answer matches the sum.
    static int rightTag(ParentalGate* gate) {
        for (int index = 0; index < ParentalGate::kAnswerCount; ++index) {
            if (gate->getAnswer(index) == gate->getRightAnswer()) return ParentalGate::kFirstAnswerTag + index;
        }
        return -1;
    }
    // Pixels of the dark cocoa the numbers are written in, within the middle of an answer button.
    int numberPixels(Vec2 centre) const {
        // The starting size is only a placeholder; the height used below is asked for after the
        // frame has been read into the image.
        engine::RefPtr<engine::Image> shown = engine::Image::create(1, 1);
        if (!frame->readPixels(shown)) return 0;
        int found = 0;
        // Covers 61 x 41 pixels around the centre, 2501 in all. The frame's rows count from the
        // top, hence the flipped y. A frame that cannot be read counts as no number pixels.
        for (int dy = -20; dy <= 20; ++dy) {
            for (int dx = -30; dx <= 30; ++dx) {
                const engine::Color4B pixel = shown->getPixel(static_cast<int>(centre.x) + dx,
                                                              shown->getHeight() - 1 - static_cast<int>(centre.y) - dy);
                found += pixel.r < 110 && pixel.g < 80 && pixel.b < 80 ? 1 : 0;
            }
        }
        return found;
    }

    // A reference to the device's own counter, so setting it to 0 in a test resets the device as
    // well.
    int& pagesOpened = device.pagesOpened;
};

TEST_F(ParentalGateTest, OnlyTheRightAnswerOpensTheMoreGamesPage) {
    enum class Press { Right, FirstWrong, SecondWrong, Cancel, BackKey };
    struct Case {
        const char* what;
        Press press;
        int pages;
    };
    const Case cases[] = {
        {"the right answer", Press::Right, 1},     {"one wrong answer", Press::FirstWrong, 0},
        {"the other wrong answer", Press::SecondWrong, 0}, {"Cancel", Press::Cancel, 0},
        {"the back key", Press::BackKey, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run in one test on one device, so the count and the trace of the previous case
        // must be cleared before this one.
        pagesOpened = 0;
        engine::Trace::getInstance().clearLines();
        // Taken before the gate opens, as the measure both for the dimming and for the home
        // screen's return afterwards.
        const engine::Color4B homeCorner = framePixel(5, 5);
        ParentalGate* open = openGate();
        ASSERT_NE(open, nullptr) << "the more-games button asks a grown-up first";
        EXPECT_EQ(pagesOpened, 0);
        EXPECT_TRUE(traced("system").empty()) << "nothing leaves the game before the answer";
        EXPECT_EQ(traced("effect", "button_game.mp3").size(), 1u);
        EXPECT_EQ(open->getLocalZOrder(), ParentScene::kDialogZOrder);
        // The player sees the dimmed home and a number on every answer.
        EXPECT_LT(framePixel(5, 5).g, homeCorner.g / 2);
        for (int index = 0; index < ParentalGate::kAnswerCount; ++index) {
            EXPECT_GT(numberPixels(buttonCentre(open, ParentalGate::kFirstAnswerTag + index)), 20) << "answer " << index;
        }

        int wrong[2] = {}, wrongs = 0;
        for (int index = 0; index < ParentalGate::kAnswerCount; ++index) {
            // Collects the tags of the wrong answers in order: with the right one at index 1 they
            // are kFirstAnswerTag and kFirstAnswerTag + 2.
            if (ParentalGate::kFirstAnswerTag + index != rightTag(open)) wrong[wrongs++] = ParentalGate::kFirstAnswerTag + index;
        }
        ASSERT_EQ(wrongs, 2);
        switch (c.press) {
        case Press::Right: tap(buttonCentre(open, rightTag(open))); break;
        case Press::FirstWrong: tap(buttonCentre(open, wrong[0])); break;
        case Press::SecondWrong: tap(buttonCentre(open, wrong[1])); break;
        case Press::Cancel: tap(buttonCentre(open, ParentalGate::kTagCancel)); break;
        case Press::BackKey: pressBack(); break;
        }
        // The gate is looked for only after a step, which gives it time to leave the screen.
        step();
        EXPECT_EQ(gate(), nullptr) << "every answer closes the gate";
        EXPECT_EQ(pagesOpened, c.pages);
        // Matches a piece of the traced line, so the page's opening is checked on the game's side
        // as well as by the device's count.
        EXPECT_EQ(traced("system", "\"call\":\"showMoreGame\"").size(), static_cast<size_t>(c.pages));
        EXPECT_EQ(runningSceneName(), "Home");
        EXPECT_EQ(framePixel(5, 5), homeCorner) << "the home screen is shown as before";
    }
}

TEST_F(ParentalGateTest, TouchesBesideTheButtonsOpenNothingAndReachNothingBelow) {
    ParentalGate* open = openGate();
    ASSERT_NE(open, nullptr);
    // The sound switch's place, the panel beside Cancel, a corner.
    for (Vec2 point : {Vec2(187, 80), buttonCentre(open, ParentalGate::kTagCancel) + Vec2(160, 0), Vec2(10, 10)}) {
        tap(point);
    }
    step();
    // The same pointer, not just some gate: the taps neither closed it nor opened another.
    EXPECT_EQ(gate(), open);
    EXPECT_EQ(runningSceneName(), "Home");
    EXPECT_TRUE(SoundSetting::isSoundOn()) << "the switch below took no touch";
    EXPECT_EQ(pagesOpened, 0);
}

TEST_F(ParentalGateTest, EachQuestionIsASumOfTwoTwoDigitNumbersWithOneRightAnswerAmongThree) {
    // Repeated because the question can differ from one gate to the next; one round would check a
    // single sum.
    for (int round = 0; round < 40; ++round) {
        engine::RefPtr<ParentalGate> open = ParentalGate::create([] {});
        ASSERT_TRUE(open);
        std::set<int> answers;
        int right = 0;
        for (int index = 0; index < ParentalGate::kAnswerCount; ++index) {
            // The set drops duplicates, so a size of 3 proves that the answers differ.
            answers.insert(open->getAnswer(index));
            right += open->getAnswer(index) == open->getRightAnswer() ? 1 : 0;
            if (index > 0) {
                EXPECT_LT(open->getAnswer(index - 1), open->getAnswer(index)) << "in order";
            }
        }
        EXPECT_EQ(answers.size(), 3u) << "three different numbers";
        EXPECT_EQ(right, 1);
        // Both ends are allowed. The range is tighter than two-digit numbers alone would give,
        // which is 20 to 198.
        EXPECT_GE(open->getRightAnswer(), 24);
        EXPECT_LE(open->getRightAnswer(), 78);
    }
}

// The question is the grown-up's language, with the two numbers in it, on the panel above the answers.
TEST_F(ParentalGateTest, TheQuestionIsInThePlayersLanguageWithItsNumbers) {
    std::vector<const char*> locales{"C"};
    locales.insert(locales.end(), std::begin(gametest::PlayerLanguage::kShipped),
                   std::end(gametest::PlayerLanguage::kShipped));
    for (const char* locale : locales) {
        SCOPED_TRACE(locale);
        // Must come before openGate, because the question is put into words while the gate is
        // being made.
        gametest::PlayerLanguage language(locale);
        ParentalGate* open = openGate();
        ASSERT_NE(open, nullptr);
        const std::string shown = open->getQuestionLabel()->getString();
        // A "%d" left in the text means that a number was never filled in.
        EXPECT_EQ(shown.find("%d"), std::string::npos) << shown;
        if (std::string(locale) != "C") {
            EXPECT_EQ(shown.find("grown-ups"), std::string::npos) << shown << ": still in English";
        }
        // The two numbers, in order, and their sum is the right answer.
        int first = 0, second = 0;
        // Parsing starts at the first digit, so the words before it do not matter: from "17 + 25 =
        // ?" sscanf reads 17 and 25 and returns 2, and the right answer must be 42.
        const size_t digits = shown.find_first_of("0123456789");
        ASSERT_NE(digits, std::string::npos) << shown;
        ASSERT_EQ(std::sscanf(shown.c_str() + digits, "%d + %d", &first, &second), 2) << shown;
        EXPECT_EQ(first + second, open->getRightAnswer()) << shown;
        engine::Node* panel = open->getQuestionLabel()->getParent();
        const engine::Rect question = open->getQuestionLabel()->getBoundingBox();
        engine::Node* answer = open->getButtonMenu()->getChildByTag(ParentalGate::kFirstAnswerTag);
        EXPECT_LE(question.getMaxY(), panel->getContentSize().height - 20) << shown;
        // The question's bottom edge must not be below the top edge of the answers. The two boxes
        // can be compared like this as long as the button menu shares the panel's origin.
        EXPECT_GE(question.getMinY(), answer->getBoundingBox().getMaxY()) << shown;
        // Closes the gate while its language is still in force, leaving the next round a clean
        // start.
        tap(buttonCentre(open, ParentalGate::kTagCancel));
        step();
    }
}

}  // namespace
