#pragma once

namespace engine {

/// Every GL object the engine holds, for a GL context that goes away with everything in it: a browser
/// takes it from a page in the background or when the GPU resets, a driver may do the same. forgetAll()
/// lets every object's GL name go (deleting what a live context still holds); remakeAll() makes each
/// object again under a new name, with what it held, so the game carries on where it was, and the
/// objects (textures, programs, frame buffers) stay the same C++ objects: whoever points at one keeps
/// a valid pointer. Between the two, no GL call may be made: the frame loop holds still. Main thread.
class GlObjects {
public:
    /// The order things are made again in: a frame buffer needs its texture, and what an owner puts back
    /// into its pictures needs both.
    enum class Phase { Texture, FrameBuffer, Program, Content };
    static constexpr int kPhaseCount = 4;

    /// Something that holds GL objects. It adds itself when it makes them and removes itself before it
    /// goes; it is told in its phase, in no particular order among the others of that phase.
    class Owner {
    public:
        virtual ~Owner() = default;
        /// Lets every GL name go (deleted: on a lost context that costs nothing) and keeps what is
        /// needed to make them again.
        virtual void forgetGl() = 0;
        /// Makes the GL objects again with their contents; false + a log line when it cannot.
        virtual bool remakeGl() = 0;
    };

    static void add(Owner* owner, Phase phase);
    static void remove(Owner* owner);

    /// Every owner forgets its GL objects. Once until the next remakeAll().
    static void forgetAll();
    /// Every owner makes its objects again, phase by phase; true when all of them could. The stage
    /// draws its next frame whole.
    static bool remakeAll();
    /// Between forgetAll() and remakeAll().
    static bool areForgotten();
    /// How many times remakeAll() ran in this process (what a test or the trace can tell).
    static int getRemakeCount();
};

}  // namespace engine
