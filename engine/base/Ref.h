#pragma once

namespace engine {

/// Base of every reference-counted engine object. A new object starts with one reference, owned by its
/// creator; `autorelease` hands that reference to the pool, which drops it after the current frame.
/// Main-thread only.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    /// Drops one reference; the object deletes itself when the count reaches 0.
    void release();
    /// Puts one reference into the current autorelease pool; returns this for chaining.
    Ref* autorelease();
    /// The number of references held, for tests and assertions.
    unsigned int getReferenceCount() const { return referenceCount; }
    /// How many reference-counted objects exist right now: the leak check of long runs reads it.
    static long getLiveCount();

protected:
    Ref();

private:
    unsigned int referenceCount = 1;
};

}  // namespace engine
