/*
 * Exercises a horizontally paged view: page order, swipes, scrolling from code, presses on buttons
 * within pages, a move to another scene, and clipping. SetUp places the view in the running scene
 * with three tagged pages, and onPageEvent records the current index whenever a page turn is
 * reported. A turn takes several frames, so the tests start it with a swipe or scrollToPage and
 * call settle before they read the index, the offset or pagesTurnedTo.
 */
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/scene/Stage.h"
#include "engine/ui/PagedView.h"
#include "tests/engine/ui/UiTest.h"
#include "tests/support/GlTest.h"

using namespace engine;

namespace {

// A shelf like the dress-up scene's: 640 x 140 at (0, 100), three pages of 640 x 300 tagged 1 to 3.
class PagedViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = PagedView::create();
        view->setContentSize({640, 140});
        // Clearing a view that has no pages yet must leave it ready to take new ones.
        view->removeAllPages();
        view->setPosition(0, 100);
        view->addEventListener(this, &PagedViewTest::onPageEvent);
        for (int p = 1; p <= 3; ++p) {
            Layout* page = Layout::create();
            page->setContentSize({640, 300});
            page->setTag(p);
            view->insertPage(page, p - 1);
        }
        scene->addChild(view);
    }

    void onPageEvent(Ref* sender, PagedView::EventType type) {
        EXPECT_EQ(sender, view);
        EXPECT_EQ(type, PagedView::EventType::PageTurning);
        // The index is read inside the handler, so the tests also require the view to update it
        // before it reports the turn.
        pagesTurnedTo.push_back(view->getCurrentPageIndex());
    }

    // Sixty frames of 1/60 s, one second of engine time. A page turn or spring-back that took
    // longer would still be moving when the tests look.
    void settle() { runFrames(60); }

    PagedView* view = nullptr;
    std::vector<int> pagesTurnedTo;
};

TEST_F(PagedViewTest, PagesAreInsertedInOrder) {
    ASSERT_EQ(view->getPageCount(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(view->getPage(i)->getTag(), i + 1);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
}

TEST_F(PagedViewTest, HorizontalSwipeTurnsOnePageOnlyWithTouchHandlingOn) {
    struct Case {
        const char* name;
        bool touchEnabled;
        Vec2 from, to;
        int expectedPage;
    };
    // The view covers x 0..640 and y 100..240, so swipes at y 170 start inside it and those at y
    // 400 miss it. The vertical swipe moves 110 up but only 10 sideways, which must not turn a
    // page.
    const std::vector<Case> cases = {
        {"swipe left, handling on", true, {500, 170}, {100, 170}, 1},
        {"swipe left, handling off", false, {500, 170}, {100, 170}, 0},
        {"short swipe springs back", true, {500, 170}, {480, 170}, 0},
        {"vertical swipe", true, {300, 120}, {310, 230}, 0},
        {"swipe right on the first page", true, {100, 170}, {500, 170}, 0},
        {"swipe outside the view", true, {500, 400}, {100, 400}, 0},
    };
    for (const Case& c : cases) {
        // Returns to the first page, because an earlier case may have ended on page 1. The list is
        // cleared only after settling, or the event of this return would count towards the case.
        view->scrollToPage(0);
        settle();
        pagesTurnedTo.clear();
        view->setTouchEnabled(c.touchEnabled);
        swipe(c.from, c.to);
        settle();
        EXPECT_EQ(view->getCurrentPageIndex(), c.expectedPage) << c.name;
        EXPECT_FLOAT_EQ(view->getScrollOffset(), 640.0f * static_cast<float>(c.expectedPage)) << c.name;
        EXPECT_EQ(pagesTurnedTo, c.expectedPage ? std::vector<int>{c.expectedPage} : std::vector<int>{}) << c.name;
    }
}

TEST_F(PagedViewTest, SwipeStartingOnAButtonTurnsThePageAndCancelsThePress) {
    Button* button = Button::create("item.png");
    // With the view at y 100 the button's centre lies at world (320, 170), exactly where the swipe
    // begins.
    button->setPosition(320, 70);
    view->getPage(0)->addChild(button);
    std::vector<Button::TouchEventType> events;
    button->addTouchEventListener([&](Ref*, Button::TouchEventType type) { events.push_back(type); });

    swipe({320, 170}, {20, 170});
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    // Stops the test here if nothing was reported, since front() and back() need a list that is
    // not empty.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Button::TouchEventType::Began);
    EXPECT_EQ(events.back(), Button::TouchEventType::Cancelled) << "a drag is not a press";
}

TEST_F(PagedViewTest, ButtonsOnPagesOutOfViewCannotBePressed) {
    // Page 2's button at x 320 of its page sits at x 960: on a screen wider than the view it would be
    // under the finger, but outside the view's area.
    Button* button = Button::create("item.png");
    button->setPosition(320, 70);
    view->getPage(1)->addChild(button);
    view->setContentSize({300, 140});
    std::vector<Button::TouchEventType> events;
    button->addTouchEventListener([&](Ref*, Button::TouchEventType type) { events.push_back(type); });
    // The point (50, 25) is the middle of the 100 x 50 picture in the button's own space.
    Vec2 onButton = button->convertToWorldSpace({50, 25});
    // The narrowed view ends at x 300. If the button stood further left, the test would no longer
    // be about a place outside the view.
    ASSERT_GT(onButton.x, 300.0f);
    down(onButton);
    up(onButton);
    EXPECT_TRUE(events.empty());
}

TEST_F(PagedViewTest, ScrollToPageTurnsOnceAndIgnoresMissingIndices) {
    // Turning touch handling off must not stop page changes made from code.
    view->setTouchEnabled(false);
    view->scrollToPage(2);
    EXPECT_TRUE(pagesTurnedTo.empty()) << "reported once the page is in view";
    settle();
    EXPECT_EQ(pagesTurnedTo, std::vector<int>{2});
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 1280.0f);

    // 3 is the first index past the three pages, 7 lies well beyond and -1 below. None may move
    // the view from page 2, whose offset is 2 x 640 = 1280.
    for (int missing : {3, 7, -1}) {
        view->scrollToPage(missing);
        settle();
        EXPECT_EQ(view->getCurrentPageIndex(), 2) << missing;
        EXPECT_FLOAT_EQ(view->getScrollOffset(), 1280.0f) << missing;
    }
    view->scrollToPage(2);
    settle();
    // The list was not cleared since the first scroll, so its single entry also shows that the
    // missing indices reported nothing.
    EXPECT_EQ(pagesTurnedTo, std::vector<int>{2}) << "no event without a change of page";
}

TEST_F(PagedViewTest, AViewHandedToTheNextSceneStillTurnsItsPages) {
    // The extra reference keeps the view alive while the old scene ends and until the next one
    // takes it in.
    RefPtr<PagedView> kept = view;
    RefPtr<Scene> next = Scene::create();
    Stage::getInstance().replaceScene(next);
    runFrames(1);  // the old scene ends and lets its nodes go
    view->removeFromParent();
    next->addChild(view);
    view->scrollToPage(2);
    settle();
    EXPECT_EQ(pagesTurnedTo, std::vector<int>{2});
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 1280.0f);
}

TEST_F(PagedViewTest, RemoveAllPagesEmptiesTheView) {
    view->scrollToPage(1);
    settle();
    view->removeAllPages();
    EXPECT_EQ(view->getPageCount(), 0u);
    // Page 1 was current before, so the index has to be reset along with the pages.
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    // Index 0 does not exist in an empty view either, so this must do nothing.
    view->scrollToPage(0);
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
}

TEST_F(PagedViewTest, PagesAreClippedToTheViewArea) {
    // A 40 x 20 view at (10, 30) in a 64 x 64 render target (one pixel per unit), its first page covered
    // by an opaque layer four times its size and its second page by another colour.
    RefPtr<PagedView> small = PagedView::create();
    small->setContentSize({40, 20});
    small->setPosition(10, 30);
    Layout* first = Layout::create();
    first->addChild(ColorLayer::create({255, 0, 0, 255}, 80, 40));
    Layout* second = Layout::create();
    // The second page has its own colour to make misplaced pages show: green inside the area
    // counts as insideWrong, and any pixel beyond it as outside.
    second->addChild(ColorLayer::create({0, 255, 0, 255}, 80, 40));
    small->addPage(first);
    small->addPage(second);

    RefPtr<RenderTarget> target = RenderTarget::create(64, 64);
    ASSERT_TRUE(target);
    target->beginWithClear(0, 0, 0, 0);
    small->visit(Renderer::getInstance());
    target->end();
    Renderer::getInstance().render();
    RefPtr<Image> picture = target->newImage();
    ASSERT_TRUE(picture);

    int outside = 0, insideWrong = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Color4B pixel = picture->getPixel(x, 63 - y);  // y from the bottom, like the design space
            // Half-open ranges: columns 10 to 49 and rows 30 to 49, which is 40 x 20 = 800 pixels.
            bool inside = x >= 10 && x < 50 && y >= 30 && y < 50;
            if (inside && !(pixel == Color4B{255, 0, 0, 255})) ++insideWrong;
            if (!inside && pixel.a != 0) ++outside;
        }
    }
    EXPECT_EQ(insideWrong, 0) << "the view shows its first page over its whole area";
    EXPECT_EQ(outside, 0) << "nothing is drawn outside the view";
}

}  // namespace
