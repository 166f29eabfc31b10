/*
 * Follows reference counts through the autorelease pool, RefPtr and createWith by counting live
 * objects. A new object starts with one reference; autorelease hands that one to the pool, and a
 * drain releases it. The pool is shared, so the tests drain what they put in.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Create.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

using namespace engine;

namespace {

// Raises the caller's counter while it lives, so the counter has to outlive the object.
struct Tracked : Ref {
    explicit Tracked(int* alive) : alive(alive) { ++*alive; }
    ~Tracked() override { --*alive; }
    int* alive;
};

}  // namespace

TEST(Ref, AutoreleasedObjectIsFreedByTheDrainUnlessRetained) {
    int alive = 0;
    auto* kept = new Tracked(&alive);
    auto* dropped = new Tracked(&alive);
    kept->autorelease();
    dropped->autorelease();
    // Now two references: the pool's and this one. The drain takes the first, leaving 1.
    kept->retain();
    EXPECT_EQ(2u, kept->getReferenceCount());

    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(1, alive);
    EXPECT_EQ(1u, kept->getReferenceCount());
    kept->release();
    EXPECT_EQ(0, alive);
}

TEST(Ref, AutoreleaseDuringDrainWaitsForTheNextDrain) {
    int alive = 0;
    struct Reautoreleasing : Tracked {
        using Tracked::Tracked;
        // Runs in the middle of the drain: the count goes to 2 with the new object, then back to 1
        // when the base destructor runs.
        ~Reautoreleasing() override { (new Tracked(alive))->autorelease(); }
    };
    (new Reautoreleasing(&alive))->autorelease();
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(1, alive);
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(0, alive);
}

TEST(RefPtr, HoldsOneReferenceAndSurvivesSelfAssignment) {
    int alive = 0;
    auto* object = new Tracked(&alive);
    {
        RefPtr<Tracked> holder = object;
        EXPECT_EQ(2u, object->getReferenceCount());
        holder = object;
        holder = holder;  // same object again: must not free it on the way
        EXPECT_EQ(2u, object->getReferenceCount());
        // A move hands the reference over, so the count stays at 2 and the source is left empty.
        RefPtr<Tracked> moved = std::move(holder);
        EXPECT_FALSE(holder);
        EXPECT_EQ(2u, object->getReferenceCount());
    }
    EXPECT_EQ(1u, object->getReferenceCount());
    object->release();
    EXPECT_EQ(0, alive);
}

// Two-phase creation: the set-up's result decides between the pool and deletion; the arguments reach it.
TEST(Ref, CreateWithKeepsWhatSetsUpAndDeletesWhatFails) {
    struct Counted : Tracked {
        using Tracked::Tracked;
        bool setUp(int wanted, int* seen) {
            *seen = wanted;
            return wanted > 0;
        }
    };
    int alive = 0;
    int seen = 0;
    Counted* made = createWith(new Counted(&alive), &Counted::setUp, 7, &seen);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(seen, 7);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(made));
    EXPECT_EQ(made->getReferenceCount(), 1u);

    // Zero makes setUp return false. It still ran, as seen shows, but the caller gets null and the
    // object is deleted at once, without waiting for a drain.
    EXPECT_EQ(createWith(new Counted(&alive), &Counted::setUp, 0, &seen), nullptr);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(alive, 1) << "the failed object was not deleted";
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(alive, 0);
}
