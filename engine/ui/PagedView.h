#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollArea.h"

namespace engine {

/// A row of pages (layouts) of which one fills the view: page i sits i view widths to the right of the
/// first. Its pages are clipped to its content size. With its own touch handling on, a horizontal swipe
/// of kTurnDistance or more turns one page; with it off, it moves only when code scrolls it. Anchor
/// (0, 0). Main-thread only.
class PagedView : public ScrollArea {
public:
    enum class EventType { PageTurning = 0 };
    using EventHandler = std::function<void(Ref* sender, EventType type)>;

    /// A swipe this long (design units) turns a page; a shorter one springs back.
    static constexpr float kTurnDistance = 40.0f;
    /// How long a scroll to a page takes, in seconds.
    static constexpr float kScrollSeconds = 0.3f;

    /// An empty paged view of size 0 with touch handling on; autoreleased.
    static PagedView* create();

    bool init() override;
    void setContentSize(Size size) override;

    /// Appends a page.
    void addPage(Layout* page);
    /// Inserts a page before `index` (an index past the end appends); the page in view stays in view.
    void insertPage(Layout* page, int index);
    void removeAllPages();
    size_t getPageCount() const { return pages.size(); }
    /// The page at `index`, or nullptr.
    Layout* getPage(int index) const;

    /// Scrolls (over kScrollSeconds) to the page at `index`; an index with no page is ignored.
    void scrollToPage(int index);
    /// The page in view, or the one being scrolled to; 0 with no pages.
    int getCurrentPageIndex() const { return currentPage; }

    /// Replaces the page-event handler, called with this view as sender once a scroll or swipe has
    /// brought another page into view.
    void addEventListener(EventHandler handler) { eventHandler = std::move(handler); }
    /// The same with a target (not retained) and `void T::onPageEvent(Ref* sender, PagedView::EventType)`.
    template <class T>
    void addEventListener(T* target, void (T::*handler)(Ref*, EventType)) {
        eventHandler = [target, handler](Ref* sender, EventType type) { (target->*handler)(sender, type); };
    }

    /// How far the pages are scrolled, in design units (page i is in view at i * width).
    float getScrollOffset() const { return scrollOffset; }
    bool isScrolling() const { return scrolling; }
    bool hasFrameWork() const override { return scrolling; }

    void update(float dt) override;

protected:
    PagedView() = default;

    bool shouldStartDrag(Vec2 totalMove) const override;
    void dragMoved(Vec2 delta) override;
    void dragEnded(Vec2 totalMove) override;

private:
    void layoutPages();
    void setScrollOffset(float offset);
    void arrive();

    std::vector<RefPtr<Layout>> pages;
    EventHandler eventHandler;
    int currentPage = 0;
    int reportedPage = 0;  // the page in view when the handler was last told (or at the start)
    float scrollOffset = 0;
    bool scrolling = false;
    float scrollFrom = 0;
    float scrollElapsed = 0;
};

}  // namespace engine
