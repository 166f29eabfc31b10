#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

using namespace engine;

namespace {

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
        RefPtr<Tracked> moved = std::move(holder);
        EXPECT_FALSE(holder);
        EXPECT_EQ(2u, object->getReferenceCount());
    }
    EXPECT_EQ(1u, object->getReferenceCount());
    object->release();
    EXPECT_EQ(0, alive);
}
