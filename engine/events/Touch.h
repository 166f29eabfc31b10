#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

/// One finger on the screen, from touch-down to touch-up. Locations are in design (world) units.
class Touch : public Ref {
public:
    /// A touch that starts at `location`; autoreleased.
    static Touch* create(int id, Vec2 location);

    int getId() const { return id; }
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    /// The movement since the previous phase, in design units.
    Vec2 getDelta() const { return location - previousLocation; }

    /// Moves the touch on; the old location becomes the previous one (the dispatcher calls this).
    void moveTo(Vec2 newLocation);

private:
    Touch(int id, Vec2 location) : id(id), location(location), previousLocation(location), startLocation(location) {}

    int id;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

}  // namespace engine
