// One drag event of the rinsing tool: three 394 x 712 coat canvases each stroked along a 100-unit segment
// with the 64-unit brush, first batched (one pass over each canvas per stroke), then with one pass and one
// flush per stamp, in the same run. The per-stamp figure is the floor the batched one is measured against.
#include "RatioReport.h"

#include <cmath>
#include <string>
#include <vector>

#include "depents/Scribble2/Scribble.h"
#include "depents/Scribble2/ScribbleNode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "platform/native/headless/HeadlessGlContext.h"

using namespace engine;

namespace {

struct Fixture {
    Fixture() {
        Log::setMinimumLevel(LogLevel::Error);
        context.create();
        char pattern[] = "/tmp/pawvella-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        folder += "/";
        Image* brush = Image::create(64, 64);
        Image* coat = Image::create(394, 712);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                brush->setPixel(x, y, std::hypot(x - 31.5f, y - 31.5f) < 32 ? Color4B{255, 255, 255, 255} : Color4B{});
        for (int y = 0; y < 712; ++y)
            for (int x = 0; x < 394; ++x)
                coat->setPixel(x, y, Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 120, 255});
        brush->saveToFile(folder + "brush.png");
        coat->saveToFile(folder + "coat.png");
        Files::getInstance().setAssetRoot(folder);
        for (int i = 0; i < 3; ++i) {
            ScribbleNode* node = ScribbleNode::create(394, 712);
            node->retain();
            node->setPosition(Vec2(197, 356));
            node->useTarget("coat.png");
            node->useBrush("brush.png", Scribble::ePaint);
            canvases.push_back(node);
        }
        AutoreleasePool::getInstance().drain();
    }
    platform::HeadlessGlContext context;
    std::string folder;
    std::vector<ScribbleNode*> canvases;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

const Vec2 kFrom(150, 300);
const Vec2 kTo(250, 300);  // 100 units: seven stamps with the 64-unit brush

void BM_RinseDragBatched(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (ScribbleNode* node : f.canvases) node->paint(kFrom, kTo);
        glFinish();
    }
    state.counters["stamps_per_canvas"] = static_cast<double>(Scribble::interpolate(kFrom, kTo, 16).size());
}

void BM_RinseDragOnePassPerStamp(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<Vec2> points = Scribble::interpolate(kFrom, kTo, 16);
    for (auto _ : state) {
        for (ScribbleNode* node : f.canvases) node->getScribble()->paintEachStampSeparately(node->getCanvas(), points);
        glFinish();
    }
}

}  // namespace

BENCHMARK(BM_RinseDragOnePassPerStamp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RinseDragBatched)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    return benchratio::runWithRatios(argc, argv,
        {{"batched drag vs one pass per stamp (speed-up)", "BM_RinseDragBatched", "BM_RinseDragOnePassPerStamp", 3.0, false}});
}
