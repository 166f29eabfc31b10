// A frame of 40 sprites drawn by the engine (stage visit + renderer) against the same 40 quads drawn by
// a minimal raw-GL loop, both into the same framebuffer, glFinish after each. The frames alternate within
// one benchmark so that both see the same machine load; the counters give the ratio engine / raw and the
// engine's draw calls per frame. Target: ratio <= 1.25 and one draw call.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/scene/View.h"
#include "RawQuadProgram.h"
#include "platform/native/headless/HeadlessGlContext.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;
constexpr int kSprites = 40;
constexpr int kSpriteSize = 64;  // pixels

struct Placement {
    float x, y;  // centre, design units = pixels here
};

std::vector<Placement> placements() {
    std::vector<Placement> list;
    for (int i = 0; i < kSprites; ++i) {
        list.push_back({static_cast<float>(40 + (i % 8) * 75), static_cast<float>(60 + (i / 8) * 180)});
    }
    return list;
}

/// The floor: 40 quads from a vertex array built once, one upload and one draw call per frame.
class RawQuads {
public:
    RawQuads(GLuint texture, const std::vector<Placement>& list) : texture(texture), frame(vertices(list)) {}

    void drawFrame() {
        frame.begin(kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight);
        frame.draw(texture, 0, frame.quadCount());
    }

private:
    static std::vector<float> vertices(const std::vector<Placement>& list) {
        std::vector<float> out;
        float half = kSpriteSize / 2.0f;
        for (const Placement& p : list) {
            float corners[4][4] = {{p.x - half, p.y + half, 0, 0}, {p.x - half, p.y - half, 0, 1},
                                   {p.x + half, p.y + half, 1, 0}, {p.x + half, p.y - half, 1, 1}};
            for (auto& c : corners) out.insert(out.end(), {c[0], c[1], c[2], c[3], 1, 1, 1, 1});
        }
        return out;
    }

    GLuint texture;
    benchfloor::RawQuadFrame frame;
};

void BM_SpritesEngineVersusRaw(benchmark::State& state) {
    static platform::HeadlessGlContext context;
    if (!context.isCreated() && (!context.create() || !context.makeCurrent())) {
        state.SkipWithError("no headless GL context");
        return;
    }
    benchfloor::RawFrameTarget target(kFrameWidth, kFrameHeight);

    engine::Image* picture = engine::Image::create(kSpriteSize, kSpriteSize);
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            picture->setPixel(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 128, 200});
        }
    }
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::createWithImage(picture);

    engine::Stage& stage = engine::Stage::getInstance();
    engine::View* view = engine::View::create("bench");
    view->setFrameSize(kFrameWidth, kFrameHeight);
    view->setDesignResolutionSize(kFrameWidth, kFrameHeight);
    stage.setOpenGLView(view);
    engine::Scene* scene = engine::Scene::create();
    std::vector<Placement> list = placements();
    for (const Placement& p : list) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(p.x, p.y);
        scene->addChild(sprite);
    }
    stage.runWithScene(scene);
    // A still scene is not drawn again: every frame is drawn here, or the engine's would cost nothing.
    stage.setRedrawEveryFrame(true);
    stage.mainLoop(1.0 / 60.0);
    RawQuads raw(texture->getName(), list);

    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, rawTime{};
    for (auto _ : state) {
        auto start = Clock::now();
        stage.mainLoop(1.0 / 60.0);
        glFinish();
        auto middle = Clock::now();
        raw.drawFrame();
        glFinish();
        auto end = Clock::now();
        engineTime += middle - start;
        rawTime += end - middle;
    }
    double engineSeconds = std::chrono::duration<double>(engineTime).count();
    double rawSeconds = std::chrono::duration<double>(rawTime).count();
    double frames = static_cast<double>(state.iterations());
    state.counters["engine_us_per_frame"] = engineSeconds / frames * 1e6;
    state.counters["raw_us_per_frame"] = rawSeconds / frames * 1e6;
    state.counters["ratio_engine_over_raw"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    state.counters["draw_calls_per_frame"] = engine::Renderer::getInstance().getDrawCallsLastFrame();

    stage.setRedrawEveryFrame(false);
    stage.reset();
}

}  // namespace

BENCHMARK(BM_SpritesEngineVersusRaw)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

BENCHMARK_MAIN();
