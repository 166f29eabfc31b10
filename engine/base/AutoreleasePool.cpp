/*
 * Keeps a plain list of pointers, each owed one release; an object added twice is released twice.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) { objects.push_back(object); }

void AutoreleasePool::drain() {
    std::vector<Ref*> draining;
    // Emptying `objects` first lets a destructor autorelease more without disturbing the loop
    // below.
    draining.swap(objects);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

}  // namespace engine
