/*
 * Checks that UserManager holds exactly one reference to the sprite or category it was given last,
 * and gives it back when another object or null replaces it. The instance is shared by the whole
 * process, so the tests that store objects finish by storing null.
 */
#include "UserManager.h"

#include <gtest/gtest.h>

#include "Db/Salon.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace {

class UserManagerTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }  // no stage runs here
};

TEST_F(UserManagerTest, StoringASpriteKeepsItAliveAndCountsEachReferenceOnce) {
    UserManager* state = UserManager::getInstance();
    engine::RefPtr<engine::Sprite> dog = engine::Sprite::create();
    // The starting count is measured, not assumed, because the autorelease pool may hold a
    // reference beside the RefPtr. The checks then look only at the difference.
    const unsigned held = dog->getReferenceCount();

    state->setModel(dog);
    EXPECT_EQ(dog->getReferenceCount(), held + 1);
    state->setModel(dog);
    EXPECT_EQ(dog->getReferenceCount(), held + 1) << "the same sprite twice";
    state->setModel(nullptr);
    EXPECT_EQ(dog->getReferenceCount(), held);
    EXPECT_EQ(state->getModel(), nullptr);
}

TEST_F(UserManagerTest, ANewCategoryReplacesAndReleasesTheOld) {
    UserManager* state = UserManager::getInstance();
    engine::RefPtr<Salon> first = new Salon();
    engine::RefPtr<Salon> second = new Salon();
    // A new object starts with a count of 1 and the RefPtr adds another. Giving up the first
    // leaves 1, so a stored category shows 2 and a replaced one falls back to 1.
    first->release();  // the RefPtrs hold the only references
    second->release();

    state->setSalon(first);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    state->setSalon(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(state->getSalon(), second.get());
    state->setSalon(nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

TEST_F(UserManagerTest, PlainFieldsStoreWhatTheyAreGiven) {
    UserManager* state = UserManager::getInstance();
    state->setModelid(2);
    state->setIsNoTouch(1);
    EXPECT_EQ(state->getModelid(), 2);
    EXPECT_EQ(state->getIsNoTouch(), 1);
    // The singleton outlives this test, so the flag is set back to 0.
    state->setIsNoTouch(0);
}

}  // namespace
