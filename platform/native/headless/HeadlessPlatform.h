#pragma once

#include "platform/native/headless/HeadlessGlContext.h"
#include "platform/runner/Platform.h"

namespace platform {

/// The backend for tests and CI: an EGL surfaceless context, no window, no input of its own (the script
/// is the only input), and a clock that moves only by whole frames so that a run repeats exactly.
class HeadlessPlatform : public Platform {
public:
    /// The output is the size asked for, else the design's.
    bool createContext(int outputWidth, int outputHeight, int designWidth, int designHeight) override;
    int getOutputWidth() const override { return outputWidth; }
    int getOutputHeight() const override { return outputHeight; }

    double now() const override { return clock; }
    void waitUntil(double) override {}
    void advanceClock(double seconds) override { clock += seconds; }
    bool hasFixedStep() const override { return true; }

    void pollEvents(std::vector<InputEvent>&) override {}
    /// Nobody sees the output, but it ends as a buffer swap does: the drawing queued for it is done
    /// before the next frame starts. Only handed on (a flush), a software rasterizer keeps taking new
    /// bins for passes still in flight, up to tens of MB that a window's run, waiting at each swap,
    /// never holds; not handed on at all, the queue grows until something reads the pixels back.
    void present(const std::function<void()>& draw) override;
    void destroyContext() override { context.destroy(); }

private:
    HeadlessGlContext context;
    int outputWidth = 0;
    int outputHeight = 0;
    double clock = 0;  // seconds
};

}  // namespace platform
