/*
 * Builds small node trees and checks their geometry, child order, ownership and life on the stage.
 * Geometry is compared with hand-computed points, and ownership with exact reference counts. Nodes
 * from create() start with one reference that belongs to the autorelease pool, so draining the
 * pool, directly or by running a frame, frees those that no parent or other holder keeps. Several
 * tests depend on when that happens.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/MoveTo.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "tests/engine/scene/SceneFixture.h"
#include "tests/support/AssertionWatch.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

// Rotation brings in rounding, so points are compared with a small tolerance. Both whole points go
// into the message, since a failure is reported at this helper's line and not the caller's.
void expectNear(Vec2 got, Vec2 expected) {
    EXPECT_NEAR(got.x, expected.x, 1e-4) << "got " << got << ", expected " << expected;
    EXPECT_NEAR(got.y, expected.y, 1e-4) << "got " << got << ", expected " << expected;
}

class NodeTest : public scenetest::StageTest {};

TEST_F(NodeTest, TransformPutsTheAnchorOnThePositionAndTurnsClockwise) {
    struct Case {
        const char* what;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Vec2 local;      // a point of a 100 x 50 content
        Vec2 inParent;   // where it lands with the node at (200, 300)
    };
    // The point is taken relative to the anchor, scaled, turned, then moved to the position.
    // Scaled case: (100, 50) - (50, 25) = (50, 25), times (2, 3) is (100, 75), giving (300, 375).
    // In the last case (10, 0) becomes (20, 0), then (0, -20), giving (200, 280); turning before
    // scaling would give 290.
    const Case cases[] = {
        {"plain", {0, 0}, 1, 1, 0, {10, 5}, {210, 305}},
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {50, 25}, {200, 300}},
        {"scaled about the anchor", {0.5f, 0.5f}, 2, 3, 0, {100, 50}, {300, 375}},
        {"quarter turn clockwise: right of the anchor goes below it", {0.5f, 0.5f}, 1, 1, 90, {60, 25}, {200, 290}},
        {"scale then turn", {0, 0}, 2, 1, 90, {10, 0}, {200, 280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* node = Node::create();
        node->setContentSize(Size(100, 50));
        node->setPosition(200, 300);
        node->setAnchorPoint(c.anchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        expectNear(node->getNodeToParentTransform().apply(c.local), c.inParent);
    }
}

TEST_F(NodeTest, BoundingBoxIsInTheParentSpace) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 300);
    node->setScale(2);
    // Scaled to 200 x 100 around the centre (200, 300), the box starts at (100, 250).
    EXPECT_EQ(node->getBoundingBox(), Rect(100, 250, 200, 100));
    node->setRotation(90);
    Rect turned = node->getBoundingBox();
    // A quarter turn swaps width and height around the same centre, so 100 x 200 starts at (150,
    // 200).
    EXPECT_NEAR(turned.getMinX(), 150, 1e-3);
    EXPECT_NEAR(turned.getMinY(), 200, 1e-3);
    EXPECT_NEAR(turned.size.width, 100, 1e-3);
    EXPECT_NEAR(turned.size.height, 200, 1e-3);
}

TEST_F(NodeTest, WorldConversionsGoThroughEveryAncestor) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->setPosition(100, 0);
    middle->setPosition(10, 20);
    middle->setScale(2);
    leaf->setPosition(5, 5);
    root->addChild(middle);
    middle->addChild(leaf);
    // The middle node's scale applies to the leaf's position as well as to the point: 2 * (5 + 1)
    // = 12, which gives (122, 32). The next line takes that point back, so the two conversions
    // must be exact inverses.
    expectNear(leaf->convertToWorldSpace(Vec2(1, 1)), Vec2(100 + 10 + 2 * (5 + 1), 20 + 2 * (5 + 1)));
    expectNear(leaf->convertToNodeSpace(Vec2(122, 32)), Vec2(1, 1));
}

TEST_F(NodeTest, ChildrenSortByZOrderAndKeepInsertionOrderAmongEquals) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    parent->addChild(d, -1);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, a, c}));
    // The value is the one `a` already has, so setting an equal order must not be treated as doing
    // nothing.
    a->setLocalZOrder(1);  // reordering puts it above its equals
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, c, a}));
    d->setLocalZOrder(5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, c, a, d}));
}

TEST_F(NodeTest, ChildByTagFindsTheFirstWithThatTag) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    parent->addChild(first, 0, 350);
    parent->addChild(second, 0, 350);
    EXPECT_EQ(parent->getChildByTag(350), first);
    EXPECT_EQ(parent->getChildByTag(351), nullptr);
    // One call removes one child, even though both carry the tag.
    parent->removeChildByTag(350);
    EXPECT_EQ(parent->getChildByTag(350), second);
}

TEST_F(NodeTest, AddingAChildThatHasAParentIsRefused) {
    Node* one = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    one->addChild(child);
    // Must exist before the refused call in order to record its assertion.
    testsupport::ExpectedAssertions expected;
    other->addChild(child);
    EXPECT_EQ(expected.lastMessage(), "child already has a parent");
    // The refusal must leave both sides as they were: the child stays with its first parent and
    // the other gains nothing.
    EXPECT_EQ(child->getParent(), one);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST_F(NodeTest, ParentAndUserObjectRetainWhatTheyHold) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* payload = Node::create();
    parent->addChild(child);
    child->setUserObject(payload);
    int marker = 7;
    // User data is a bare pointer that is handed back as given. Unlike the user object it is not
    // reference counted, so `marker` has to outlive its use.
    child->setUserData(&marker);
    EXPECT_EQ(child->getReferenceCount(), 2u);    // its creator's (pooled) and the parent's
    EXPECT_EQ(payload->getReferenceCount(), 2u);  // its creator's and the user-object slot's
    EXPECT_EQ(child->getUserData(), &marker);
    // Clearing the slot gives up its reference, leaving the payload with the pool's.
    child->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), 1u);
    parent->removeChild(child);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), nullptr);
}

// A component outlives the node it was attached to only if someone else holds it, and then has no owner.
TEST_F(NodeTest, ComponentsAreHeldByTheirNodeAndForgetItWhenItGoes) {
    class Tagged : public engine::Component {};
    // The new object starts with one reference and the RefPtr adds another, so the release below
    // takes the count from 2 to 1.
    engine::RefPtr<engine::Component> component(new Tagged());
    component->release();  // the RefPtr holds the only reference now
    Node* first = Node::create();
    first->addComponent(component);
    EXPECT_EQ(component->getOwner(), first);
    EXPECT_EQ(component->getReferenceCount(), 2u);
    // Held by a RefPtr because it must survive the drain below, which is meant to free `first`.
    engine::RefPtr<Node> second = Node::create();
    {
        testsupport::ExpectedAssertions expected;
        second->addComponent(component);  // refused: it belongs to the first
        EXPECT_EQ(expected.count(), 1);
    }
    EXPECT_TRUE(second->getComponents().empty());
    engine::AutoreleasePool::getInstance().drain();  // the first node goes
    // The component outlives its node here, so the node has to clear this pointer as it goes or it
    // would dangle. With no owner left, the component can be attached again.
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_EQ(component->getReferenceCount(), 1u);
    second->addComponent(component);
    second->removeComponent(component);
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_TRUE(second->getComponents().empty());
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersAndWithoutKeepsThem) {
    engine::Scene* scene = engine::Scene::create();
    scenetest::showScene(scene);
    int ticks = 0;
    // The node joins the running scene before it gets an action and a timer. Interval 0 makes the
    // timer due in every frame, so a single frame on the stage would show up in `ticks`.
    auto prepare = [&](Node* node) {
        scene->addChild(node);
        node->runAction(engine::MoveTo::create(1, Vec2(10, 10)));
        node->scheduleCallback("tick", [&ticks](float) { ++ticks; }, 0);
    };
    Node* cleaned = Node::create();
    Node* kept = Node::create();
    prepare(cleaned);
    prepare(kept);
    // Removal drops the parent's reference and the frames run below drain the pool, so the test
    // needs references of its own to keep both nodes alive.
    cleaned->retain();
    kept->retain();
    scene->removeChild(cleaned, true);
    scene->removeChild(kept, false);
    EXPECT_EQ(cleaned->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(cleaned->isCallbackScheduled("tick"));
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(kept->isCallbackScheduled("tick"));
    scenetest::runFrames(3);
    // `kept` still has its timer scheduled, so zero ticks means that the timer is paused while the
    // node is off the stage.
    EXPECT_EQ(ticks, 0) << "a node off the stage runs no timers";
    cleaned->release();
    kept->release();
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenTheParentSaysSo) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(255);
    // Cascading is off at first, so the parent's 128 does not reach the child. Enabling it below
    // must update children that are already attached.
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), (engine::Color3B{255, 0, 128}));
    child->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64. The child's own value
    // stays 128, which is what it shows again once removed.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);
    parent->removeChild(child);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "off its parent a node shows its own opacity";
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    // The nodes write here through a pointer even while being freed, so the journal has to outlive
    // them; the frame run below frees them in time.
    std::vector<std::string> journal;
    engine::Scene* scene = engine::Scene::create();
    scenetest::showScene(scene);
    auto* outer = scenetest::JournalNode::create(&journal, "outer");
    outer->addChild(scenetest::JournalNode::create(&journal, "inner"));
    scene->addChild(outer);
    // The subtree was built before it joined the running scene, so entering has to be passed down
    // to the inner node at once.
    EXPECT_TRUE(outer->getChildren()[0]->isRunning());
    outer->removeFromParent();
    scenetest::runFrames(1);  // drains the pool: nothing else holds them
    // The parent comes before its child in all three stages: entering, leaving and being freed.
    EXPECT_EQ(journal, (std::vector<std::string>{"outer enter", "inner enter", "outer exit", "inner exit",
                                                 "outer freed", "inner freed"}));
}

}  // namespace
