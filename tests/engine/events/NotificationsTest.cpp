/*
 * Registers nodes with the shared notification centre, posts to them and reads a journal of who
 * was called and whether a sender came along. An observation is keyed by target and name and may
 * be limited to one sender. Handlers may remove observers, themselves included, while a post is
 * being delivered. Freeing a node ends its observations too.
 */
#include "engine/events/Notifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "tests/engine/scene/SceneFixture.h"

using engine::Notifications;
using engine::Ref;

namespace {

class Observer : public engine::Node {
public:
    // Ownership goes to the autorelease pool, so a test that lets the pool drain while using an
    // observer has to retain it.
    static Observer* create(std::vector<std::string>* journal, const std::string& name) {
        auto* observer = new Observer(journal, name);
        observer->init();
        observer->autorelease();
        return observer;
    }
    ~Observer() override { Notifications::getInstance().removeAllObservers(this); }
    // The journal entry is written before any removal, so an observer that removes itself still
    // shows up once.
    void onNotice(Ref* sender) {
        journal->push_back(getName() + (sender ? " from sender" : " from nobody"));
        if (victim) Notifications::getInstance().removeAllObservers(victim);
    }
    // Whoever is set here loses all its observations when this observer is called; it may be the
    // observer itself. Null means nobody.
    Observer* victim = nullptr;

private:
    Observer(std::vector<std::string>* journal, const std::string& name) : journal(journal) { setName(name); }
    std::vector<std::string>* journal;
};

class NotificationsTest : public scenetest::StageTest {
protected:
    // One centre serves the whole process, so observations left behind would reach into the next
    // test.
    Notifications& centre = Notifications::getInstance();
    std::vector<std::string> journal;
};

TEST_F(NotificationsTest, ObserversHearThePostsOfTheirNameAndExpectedSender) {
    Observer* any = Observer::create(&journal, "any");
    Observer* picky = Observer::create(&journal, "picky");
    Observer* sender = Observer::create(&journal, "sender");
    Observer* stranger = Observer::create(&journal, "stranger");
    centre.addObserver(any, &Observer::onNotice, "photo_saved");
    centre.addObserver(any, &Observer::onNotice, "photo_saved");  // a second time is ignored
    centre.addObserver(picky, &Observer::onNotice, "photo_saved", sender);

    // The stranger's post reaches just the observer that named no sender. The sender's post
    // reaches both, in the order they were added, and the last post has no observer. That gives
    // three entries; a counted duplicate would make it five.
    centre.postNotification("photo_saved", stranger);
    centre.postNotification("photo_saved", sender);
    centre.postNotification("other_name");
    EXPECT_EQ(journal, (std::vector<std::string>{"any from sender", "any from sender", "picky from sender"}));
    centre.removeAllObservers(any);
    centre.removeAllObservers(picky);
}

TEST_F(NotificationsTest, RemovalDuringAPostIsSafe) {
    Observer* first = Observer::create(&journal, "first");
    Observer* second = Observer::create(&journal, "second");
    first->victim = second;
    centre.addObserver(first, &Observer::onNotice, "event_come_to_background");
    centre.addObserver(second, &Observer::onNotice, "event_come_to_background");
    // Here second is still registered when the post starts and loses its place while first is
    // being called.
    centre.postNotification("event_come_to_background");
    EXPECT_EQ(journal, (std::vector<std::string>{"first from nobody"})) << "removed before its turn, not called";

    first->victim = first;  // removing itself from inside its own handler
    // The first of these posts adds the second journal entry and removes the observer; the next
    // finds nobody, so the size stays at 2.
    centre.postNotification("event_come_to_background");
    centre.postNotification("event_come_to_background");
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(NotificationsTest, RemoveAllObserversCountsWhatItRemoved) {
    Observer* target = Observer::create(&journal, "target");
    centre.addObserver(target, &Observer::onNotice, "event_come_to_background");
    centre.addObserver(target, &Observer::onNotice, "event_come_to_foreground");
    // The count covers all names of the target, here two, and a repeated call finds nothing and
    // returns 0.
    EXPECT_EQ(centre.removeAllObservers(target), 2);
    EXPECT_EQ(centre.removeAllObservers(target), 0);
    centre.postNotification("event_come_to_foreground");
    EXPECT_TRUE(journal.empty());
}

TEST_F(NotificationsTest, AFreedNodeNoLongerObserves) {
    // A plain node that never removes its observation itself: freeing it must.
    engine::Node* node = engine::Node::create();
    centre.addObserverFunction(node, [this](Ref*) { journal.push_back("freed node called"); }, "event_come_to_background");
    // The pool holds the node's only reference, so the drain destroys it. A post reaching the old
    // observation would write to the journal.
    engine::AutoreleasePool::getInstance().drain();
    centre.postNotification("event_come_to_background");
    EXPECT_TRUE(journal.empty());
}

}  // namespace
