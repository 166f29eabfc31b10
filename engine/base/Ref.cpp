/*
 * Counts references from 1 and deletes the object when release reaches 0. Constructor and
 * destructor keep the total of live objects.
 */
#include "engine/base/Ref.h"

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"

namespace engine {

namespace {
long liveRefs = 0;  // main-thread only, like the objects counted
}

Ref::Ref() { ++liveRefs; }

Ref::~Ref() { --liveRefs; }

long Ref::getLiveCount() { return liveRefs; }

void Ref::retain() {
    PAW_ASSERT(referenceCount > 0, "retain of an object already freed");
    ++referenceCount;
}

void Ref::release() {
    PAW_ASSERT(referenceCount > 0, "release of an object already freed");
    // The assertion only logs; without this return the unsigned count would wrap below 0.
    if (referenceCount == 0) return;
    if (--referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().add(this);
    return this;
}

}  // namespace engine
