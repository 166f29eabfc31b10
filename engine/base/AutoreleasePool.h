#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

/// Holds the references handed over by `Ref::autorelease` and drops them when drained. The stage drains
/// it after every frame, so an object that nobody retained by then is freed. Main-thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void add(Ref* object);
    /// Releases every object added so far (objects autoreleased while draining wait for the next drain).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects.size(); }

private:
    std::vector<Ref*> objects;
};

}  // namespace engine
