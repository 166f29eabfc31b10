/*
 * Keeps pages side by side in the container and shows one by moving the container left by
 * scrollOffset. currentPage is the destination and changes as soon as a scroll starts, while
 * reportedPage changes to match on arrival, which is how arrive knows whether to call the handler.
 * scrollToPage and dragEnded only set up the animation; update moves it along each frame and calls
 * arrive at the end.
 */
#include "engine/ui/PagedView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"
#include "engine/base/Create.h"

namespace engine {

PagedView* PagedView::create() {
    return createWith(new PagedView(), &PagedView::init);
}

bool PagedView::init() {
    // Has to run first: it creates the container that setScrollOffset and insertPage use.
    if (!ScrollArea::init()) return false;
    setAnchorPoint({0, 0});
    scheduleUpdate();
    return true;
}

void PagedView::setContentSize(Size size) {
    ScrollArea::setContentSize(size);
    layoutPages();
    // Page offsets depend on the width: page 2 moves from 600 to 800 when the width goes from 300
    // to 400. A running scroll needs no jump, since update works out its target from the current
    // width.
    if (!scrolling) setScrollOffset(currentPage * size.width);
}

void PagedView::addPage(Layout* page) { insertPage(page, static_cast<int>(pages.size())); }

void PagedView::insertPage(Layout* page, int index) {
    PAW_ASSERT(page, "PagedView::insertPage: page is null");
    if (!page) return;
    index = std::clamp(index, 0, static_cast<int>(pages.size()));
    bool hadPages = !pages.empty();
    pages.insert(pages.begin() + index, RefPtr<Layout>(page));
    getContainer()->addChild(page);
    // A page put at or before the current one pushes it right: with page 1 in view, inserting at 0
    // makes it page 2. The very first page is excluded, or currentPage would become 1 with only
    // page 0 present.
    if (hadPages && index <= currentPage) {
        ++currentPage;
        reportedPage = currentPage;
    }
    layoutPages();
    if (!scrolling) setScrollOffset(currentPage * getContentSize().width);
}

void PagedView::removeAllPages() {
    for (auto& page : pages) getContainer()->removeChild(page);
    pages.clear();
    currentPage = 0;
    reportedPage = 0;
    scrolling = false;
    setScrollOffset(0);
}

Layout* PagedView::getPage(int index) const {
    if (index < 0 || index >= static_cast<int>(pages.size())) return nullptr;
    return pages[index].get();
}

void PagedView::scrollToPage(int index) {
    if (index < 0 || index >= static_cast<int>(pages.size())) return;
    currentPage = index;
    float target = index * getContentSize().width;
    // Nothing to animate, but currentPage may still differ from the page last reported, so arrive
    // is called here.
    if (scrollOffset == target) {
        scrolling = false;
        arrive();
        return;
    }
    scrolling = true;
    scrollFrom = scrollOffset;
    scrollElapsed = 0;
}

void PagedView::update(float dt) {
    // A finger on the content takes precedence over the animation.
    if (!scrolling || isDragging()) return;
    scrollElapsed += dt;
    float target = currentPage * getContentSize().width;
    float progress = std::min(1.0f, scrollElapsed / kScrollSeconds);
    // Eases out: quick at first, settling gently onto the page.
    float eased = 1 - (1 - progress) * (1 - progress);
    // Halfway through the time, eased is 0.75, so a scroll from 0 to 300 is already at 225.
    setScrollOffset(scrollFrom + (target - scrollFrom) * eased);
    if (progress >= 1) {
        // Cleared before arrive, because the handler may start another scroll that must not be
        // switched off.
        scrolling = false;
        arrive();
    }
}

bool PagedView::shouldStartDrag(Vec2 totalMove) const {
    // A move of (10, 6) starts a drag; (10, 12) does not, being mostly vertical.
    return std::fabs(totalMove.x) >= kDragStartDistance && std::fabs(totalMove.x) >= std::fabs(totalMove.y);
}

void PagedView::dragMoved(Vec2 delta) {
    scrolling = false;
    // Three pages of width 300 allow offsets up to 600. With no pages the product is not positive,
    // so max gives 0.
    float last = std::max(0.0f, (static_cast<float>(pages.size()) - 1) * getContentSize().width);
    setScrollOffset(std::clamp(scrollOffset - delta.x, 0.0f, last));
}

void PagedView::dragEnded(Vec2 totalMove) {
    int target = currentPage;
    // A move of -40 goes to the next page and +40 to the previous one; anything between returns to
    // the current page. The clamp below keeps the first and last pages in range.
    if (totalMove.x <= -kTurnDistance) target = currentPage + 1;
    if (totalMove.x >= kTurnDistance) target = currentPage - 1;
    target = std::clamp(target, 0, std::max(0, static_cast<int>(pages.size()) - 1));
    if (pages.empty()) return;
    currentPage = target;
    scrolling = true;
    scrollFrom = scrollOffset;
    scrollElapsed = 0;
}

void PagedView::layoutPages() {
    float width = getContentSize().width;
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i]->setAnchorPoint({0, 0});
        pages[i]->setPosition(static_cast<float>(i) * width, 0);
    }
}

void PagedView::setScrollOffset(float offset) {
    scrollOffset = offset;
    getContainer()->setPosition(-offset, 0);
}

void PagedView::arrive() {
    if (currentPage == reportedPage) return;
    // Updated before the call, so a handler that leads back here does not get the same page
    // reported twice.
    reportedPage = currentPage;
    if (!eventHandler) return;
    RefPtr<PagedView> keepAlive(this);
    // Calling a copy lets the handler replace eventHandler while it is running.
    EventHandler call = eventHandler;
    call(this, EventType::PageTurning);
}

}  // namespace engine
