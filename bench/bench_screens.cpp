// A frame of each screen of the game, as the running game draws it (timers, actions, the scene visit and
// the renderer, glFinish), against the plainest raw-GL loop drawing the same textured quads: every
// visible sprite of the screen, gathered from the scene graph in drawing order (without what the engine
// knows adds nothing: blank pictures, transparent margins), one draw call per run of quads with the same
// texture, each texture sampled as the engine's frame left it; and against one full-frame quad, blended,
// the least a frame can cost. The kinds of frame alternate, 600 of each per screen, so all see the same
// machine load. Figures: median and worst frame, the median against the 16.7 ms frame budget, the raw
// floor and the full-frame quad (sampled smoothly, and nearest). The spa's rinsing drag is measured the
// same way against its brush strokes.
//
// A still screen is not drawn at all in the game; here every frame is drawn, which is what a frame costs
// when something moves. --frame=WxH (640x960) sets the frame; --output=WxH shows the frame letterboxed on
// an output of that size, as a window full screen does (the present counted in the frame, the quad
// drawn at the output's size); --frames=N (600) the frames of each kind a repetition.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ControlManager.h"
#include "GameApplication.h"
#include "UserManager.h"
#include "depents/Scribble2/ScribbleNode.h"
#include "scenes/ParentScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/scene/View.h"
#include "engine/ui/Layout.h"
#include "scenes/Spa.h"
#include "RawQuadProgram.h"
#include "platform/runner/FramePresenter.h"
#include "platform/runner/Letterbox.h"
#include "platform/native/headless/HeadlessGlContext.h"

namespace {

int kFrameWidth = 640;
int kFrameHeight = 960;
int outputWidth = 0, outputHeight = 0;  // 0: the frame is the output
int kFramesPerScreen = 600;  // --frames=N
constexpr double kFrameBudgetSeconds = 1.0 / 60;
constexpr double kStep = 1.0 / 60;


/// The floor: the screen's sprites as plain quads, uploaded each frame as the engine does, drawn with
/// one program and premultiplied blending, one draw call per run of quads sharing a texture.
class RawScreen {
public:
    explicit RawScreen(engine::Node* root) : frame(gatherAll(root)) {}

    size_t quadCount() const { return frame.quadCount(); }

    void drawFrame(float designWidth, float designHeight) {
        frame.begin(kFrameWidth, kFrameHeight, designWidth, designHeight);
        for (const Batch& batch : batches) frame.draw(batch.texture, batch.firstQuad, batch.quadCount);
    }

private:
    struct Batch {
        GLuint texture;
        size_t firstQuad;
        size_t quadCount;
    };

    std::vector<float> gatherAll(engine::Node* root) {
        gather(root, 255);
        return std::move(vertices);
    }

    // The engine's drawing order: children below zero, the node, then the others; hidden subtrees skipped.
    void gather(engine::Node* node, int parentOpacity) {
        if (!node->isVisible()) return;
        const int opacity = parentOpacity * node->getOpacity() / 255;
        const auto& children = node->getChildren();
        auto child = children.begin();
        for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child) gather(*child, opacity);
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) addSprite(sprite, opacity);
        for (; child != children.end(); ++child) gather(*child, opacity);
    }

    void addSprite(engine::Sprite* sprite, int opacity) {
        engine::Texture2D* texture = sprite->getTexture();
        // What the engine leaves out costs the floor nothing either: a blank picture, and the transparent
        // frame around what a picture shows (beyond the texel smooth sampling reaches).
        if (!texture || texture->isBlank()) return;
        const engine::Size content = sprite->getContentSize();
        const engine::Rect& whole = sprite->getTextureRect();
        engine::Rect rect = whole;
        const engine::Rect& covered = texture->getCoveredRect();
        if (covered.size.width > 0 && !sprite->isFlippedX() && !sprite->isFlippedY()) {
            const float left = std::max(covered.getMinX() - 1, whole.getMinX());
            const float right = std::min(covered.getMaxX() + 1, whole.getMaxX());
            const float top = std::max(covered.getMinY() - 1, whole.getMinY());
            const float bottom = std::min(covered.getMaxY() + 1, whole.getMaxY());
            if (right <= left || bottom <= top) return;
            rect = engine::Rect(left, top, right - left, bottom - top);
        }
        const float unitsX = content.width / whole.size.width, unitsY = content.height / whole.size.height;
        const float x0 = (rect.getMinX() - whole.getMinX()) * unitsX, x1 = (rect.getMaxX() - whole.getMinX()) * unitsX;
        const float y0 = (whole.getMaxY() - rect.getMaxY()) * unitsY, y1 = (whole.getMaxY() - rect.getMinY()) * unitsY;
        const engine::AffineTransform toWorld = sprite->getNodeToWorldTransform();
        const float u0 = rect.origin.x / static_cast<float>(texture->getPixelsWide());
        const float v0 = rect.origin.y / static_cast<float>(texture->getPixelsHigh());
        const float u1 = (rect.origin.x + rect.size.width) / static_cast<float>(texture->getPixelsWide());
        const float v1 = (rect.origin.y + rect.size.height) / static_cast<float>(texture->getPixelsHigh());
        const float alpha = static_cast<float>(opacity) / 255.0f;
        const struct {
            float x, y, u, v;
        } corners[4] = {{x0, y1, u0, v0}, {x0, y0, u0, v1}, {x1, y1, u1, v0}, {x1, y0, u1, v1}};
        for (const auto& corner : corners) {
            const engine::Vec2 world = toWorld.apply(engine::Vec2(corner.x, corner.y));
            vertices.insert(vertices.end(), {world.x, world.y, corner.u, corner.v, alpha, alpha, alpha, alpha});
        }
        const size_t quad = vertices.size() / 32 - 1;
        if (batches.empty() || batches.back().texture != texture->getName()) batches.push_back({texture->getName(), quad, 0});
        ++batches.back().quadCount;
    }

    std::vector<float> vertices;  // only while gathering
    std::vector<Batch> batches;
    benchfloor::RawQuadFrame frame;
};

/// Every frame drawn, changed or not: a still screen would otherwise cost nothing to measure. Written so
/// that it also builds against a stage that draws every frame anyway, to measure an older build.
template <class AnyStage>
void drawEveryFrame(AnyStage& stage) {
    if constexpr (requires { stage.setRedrawEveryFrame(true); }) stage.setRedrawEveryFrame(true);
}

/// The least a frame can cost: one textured quad over the whole output, blended, with the raw program,
/// its picture sampled smoothly; or nearest, as the engine samples a picture shown at its own size on
/// whole pixels (the least such a frame can cost).
class FullFrameQuad {
public:
    FullFrameQuad(int width, int height, bool nearest = false)
        : target(engine::FrameBuffer::create(width, height)), quad(corners(width, height)) {
        engine::RefPtr<engine::Image> picture = engine::Image::create(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) picture->setPixel(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255});
        }
        texture = engine::Texture2D::createWithImage(picture);
        if (nearest) texture->setAliasTexParameters();
        this->width = width;
        this->height = height;
    }
    void drawFrame() {
        target->bind();
        quad.begin(width, height, static_cast<float>(width), static_cast<float>(height));
        quad.draw(texture->getName(), 0, 1);
        target->unbind();
    }

private:
    static std::vector<float> corners(int width, int height) {
        const auto w = static_cast<float>(width), h = static_cast<float>(height);
        return {0, h, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, w, h, 1, 0, 1, 1, 1, 1, w, 0, 1, 1, 1, 1, 1, 1};
    }
    engine::RefPtr<engine::FrameBuffer> target;
    engine::RefPtr<engine::Texture2D> texture;
    benchfloor::RawQuadFrame quad;
    int width = 0, height = 0;
};

/// The game launched once per process, on a headless context and a frame buffer of the frame size.
class Game {
public:
    static Game& get() {
        static Game game;
        return game;
    }
    bool isReady() const { return ready; }

    void frame() {
        frameBuffer->bind();
        engine::Stage::getInstance().mainLoop(kStep);
        frameBuffer->unbind();
        if (output) {
            const platform::Letterbox box = platform::Letterbox::fit(kFrameWidth, kFrameHeight, outputWidth, outputHeight);
            presenter.draw(*frameBuffer, box, output->getName(), outputWidth, outputHeight);
        }
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

private:
    Game() {
        if (!context.create() || !context.makeCurrent()) return;
        engine::Files& files = engine::Files::getInstance();
        files.setAssetRoot(PAWVELLA_ASSET_DIR);
        char folder[] = "/tmp/pawvella-bench-XXXXXX";
        if (!mkdtemp(folder)) return;
        files.setWritablePath(folder);
        engine::Settings::getInstance().reload();
        engine::View* view = engine::View::create("bench");
        view->setFrameSize(kFrameWidth, kFrameHeight);
        engine::Stage::getInstance().setOpenGLView(view);
        frameBuffer = engine::FrameBuffer::create(kFrameWidth, kFrameHeight);
        if (outputWidth > 0) {
            output = engine::FrameBuffer::create(outputWidth, outputHeight);
            if (!output || !presenter.init()) return;
        }
        application = new GameApplication();  // lives as long as the process, as in the game
        ready = frameBuffer && application->applicationDidFinishLaunching();
        drawEveryFrame(engine::Stage::getInstance());
        frames(2);
    }

    platform::HeadlessGlContext context;
    engine::RefPtr<engine::FrameBuffer> frameBuffer;
    engine::RefPtr<engine::FrameBuffer> output;
    platform::FramePresenter presenter;
    GameApplication* application = nullptr;
    bool ready = false;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void runScreen(benchmark::State& state, const std::function<void()>& open) {
    Game& game = Game::get();
    if (!game.isReady()) {
        state.SkipWithError("the game could not launch headless");
        return;
    }
    open();
    game.frames(60);  // the screen's entrance (drops, first timers) is over
    engine::Stage& stage = engine::Stage::getInstance();
    const engine::Size design = stage.getWinSize();
    RawScreen raw(stage.getRunningScene());
    engine::RefPtr<engine::FrameBuffer> rawTarget = engine::FrameBuffer::create(kFrameWidth, kFrameHeight);
    FullFrameQuad fullQuad(outputWidth > 0 ? outputWidth : kFrameWidth, outputWidth > 0 ? outputHeight : kFrameHeight);
    FullFrameQuad nearestQuad(outputWidth > 0 ? outputWidth : kFrameWidth, outputWidth > 0 ? outputHeight : kFrameHeight, true);

    using Clock = std::chrono::steady_clock;
    std::vector<double> engineFrames, rawFrames, quadFrames, nearestQuadFrames;
    for (auto _ : state) {
        engineFrames.clear();
        rawFrames.clear();
        quadFrames.clear();
        nearestQuadFrames.clear();
        for (int i = 0; i < kFramesPerScreen; ++i) {
            const auto quadStart = Clock::now();
            fullQuad.drawFrame();
            glFinish();
            const auto nearestStart = Clock::now();
            nearestQuad.drawFrame();
            glFinish();
            quadFrames.push_back(std::chrono::duration<double>(nearestStart - quadStart).count());
            nearestQuadFrames.push_back(std::chrono::duration<double>(Clock::now() - nearestStart).count());
            const auto start = Clock::now();
            game.frame();
            glFinish();
            const auto middle = Clock::now();
            rawTarget->bind();
            raw.drawFrame(design.width, design.height);
            rawTarget->unbind();
            glFinish();
            const auto end = Clock::now();
            engineFrames.push_back(std::chrono::duration<double>(middle - start).count());
            rawFrames.push_back(std::chrono::duration<double>(end - middle).count());
        }
    }
    const double engineMedian = median(engineFrames);
    const double rawMedian = median(rawFrames);
    state.counters["quads"] = static_cast<double>(raw.quadCount());
    state.counters["draw_calls"] = engine::Renderer::getInstance().getDrawCallsLastFrame();
    state.counters["median_ms"] = engineMedian * 1e3;
    state.counters["worst_ms"] = *std::max_element(engineFrames.begin(), engineFrames.end()) * 1e3;
    state.counters["raw_median_ms"] = rawMedian * 1e3;
    state.counters["raw_worst_ms"] = *std::max_element(rawFrames.begin(), rawFrames.end()) * 1e3;
    state.counters["median_over_budget"] = engineMedian / kFrameBudgetSeconds;
    state.counters["median_over_raw"] = rawMedian > 0 ? engineMedian / rawMedian : 0;
    const double quadMedian = median(quadFrames);
    state.counters["full_quad_median_ms"] = quadMedian * 1e3;
    state.counters["median_over_full_quad"] = quadMedian > 0 ? engineMedian / quadMedian : 0;
    const double nearestMedian = median(nearestQuadFrames);
    state.counters["median_over_nearest_quad"] = nearestMedian > 0 ? engineMedian / nearestMedian : 0;
}

// One drag event of the rinsing shower through the real handler (three coat canvases stroked, the check
// points counted, the spray moved) plus the frame that shows it, against the three brush strokes alone on
// the same canvases along the same segment, and against a frame of the spa with the tool held still. The
// three alternate, 600 of each.
void BM_SpaRinseDrag(benchmark::State& state) {
    Game& game = Game::get();
    if (!game.isReady()) {
        state.SkipWithError("the game could not launch headless");
        return;
    }
    UserManager::getInstance()->setModelid(1);
    ControlManager::getInstance()->goSpa();
    game.frames(60);
    engine::Stage& stage = engine::Stage::getInstance();
    Spa* spa = dynamic_cast<Spa*>(stage.getRunningScene()->getChildren().front());
    if (!spa) {
        state.SkipWithError("no spa");
        return;
    }
    spa->getToolShelf()->scrollToPage(Spa::kRinse - 1);
    game.frames(30);
    engine::Node* icon = spa->getToolShelf()->getPage(Spa::kRinse - 1)->getChildByTag(400 + Spa::kRinse);
    const engine::Rect box = icon->getBoundingBox();
    engine::EventDispatcher& dispatcher = stage.getEventDispatcher();
    dispatcher.dispatchTouchBegan(0, icon->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()}));
    game.frame();

    // Up and down the dog's back, 30 units an event: a brisk scrub, two stamps per canvas per stroke.
    const engine::Vec2 low = spa->getModelSprite()->convertToWorldSpace({230, 300});
    const engine::Vec2 high = low + engine::Vec2(0, 30);
    const engine::Vec2 strokeOffset(-100, 60);
    ScribbleNode* coats[] = {spa->getBubblesScribble(), spa->getDirtyScribble(), spa->getWaterScribble()};

    FullFrameQuad fullQuad(outputWidth > 0 ? outputWidth : kFrameWidth, outputWidth > 0 ? outputHeight : kFrameHeight);
    FullFrameQuad nearestQuad(outputWidth > 0 ? outputWidth : kFrameWidth, outputWidth > 0 ? outputHeight : kFrameHeight, true);
    using Clock = std::chrono::steady_clock;
    std::vector<double> dragFrames, strokes, stillFrames, quadFrames, nearestQuadFrames;
    engine::Vec2 previous = low;
    for (auto _ : state) {
        dragFrames.clear();
        strokes.clear();
        stillFrames.clear();
        quadFrames.clear();
        nearestQuadFrames.clear();
        for (int i = 0; i < kFramesPerScreen; ++i) {
            const auto quadStart = Clock::now();
            fullQuad.drawFrame();
            glFinish();
            const auto nearestStart = Clock::now();
            nearestQuad.drawFrame();
            glFinish();
            quadFrames.push_back(std::chrono::duration<double>(nearestStart - quadStart).count());
            nearestQuadFrames.push_back(std::chrono::duration<double>(Clock::now() - nearestStart).count());
            const engine::Vec2 current = i % 2 ? low : high;
            const auto start = Clock::now();
            dispatcher.dispatchTouchMoved(0, current);
            game.frame();
            glFinish();
            const auto middle = Clock::now();
            for (ScribbleNode* coat : coats) coat->paint(current + strokeOffset, previous + strokeOffset);
            glFinish();
            const auto strokesEnd = Clock::now();
            game.frame();
            glFinish();
            const auto end = Clock::now();
            dragFrames.push_back(std::chrono::duration<double>(middle - start).count());
            strokes.push_back(std::chrono::duration<double>(strokesEnd - middle).count());
            stillFrames.push_back(std::chrono::duration<double>(end - strokesEnd).count());
            previous = current;
        }
    }
    dispatcher.dispatchTouchEnded(0, previous);
    game.frame();
    const double dragMedian = median(dragFrames);
    const double strokesMedian = median(strokes);
    state.counters["median_ms"] = dragMedian * 1e3;
    state.counters["worst_ms"] = *std::max_element(dragFrames.begin(), dragFrames.end()) * 1e3;
    state.counters["strokes_median_ms"] = strokesMedian * 1e3;
    const double stillMedian = median(stillFrames);
    state.counters["still_frame_median_ms"] = stillMedian * 1e3;
    // What the drag event adds to a frame, against what its strokes cost by themselves.
    state.counters["drag_extra_over_strokes"] = strokesMedian > 0 ? (dragMedian - stillMedian) / strokesMedian : 0;
    state.counters["median_over_budget"] = dragMedian / kFrameBudgetSeconds;
    state.counters["median_over_strokes"] = strokesMedian > 0 ? dragMedian / strokesMedian : 0;
    const double quadMedian = median(quadFrames);
    state.counters["full_quad_median_ms"] = quadMedian * 1e3;
    state.counters["median_over_full_quad"] = quadMedian > 0 ? dragMedian / quadMedian : 0;
    state.counters["still_over_full_quad"] = quadMedian > 0 ? stillMedian / quadMedian : 0;
    const double nearestMedian = median(nearestQuadFrames);
    state.counters["median_over_nearest_quad"] = nearestMedian > 0 ? dragMedian / nearestMedian : 0;
}

void BM_HomeFrame(benchmark::State& state) {
    runScreen(state, [] { ControlManager::getInstance()->goHome(); });
}
void BM_SelectFrame(benchmark::State& state) {
    runScreen(state, [] { ControlManager::getInstance()->goSelect(); });
}
void BM_SpaFrame(benchmark::State& state) {
    runScreen(state, [] {
        UserManager::getInstance()->setModelid(1);
        ControlManager::getInstance()->goSpa();
    });
}
void BM_DressFrame(benchmark::State& state) {
    runScreen(state, [] {
        UserManager::getInstance()->setModelid(2);
        ControlManager::getInstance()->goDress();
    });
}
void BM_ShowFrame(benchmark::State& state) {
    runScreen(state, [] {
        // The show screen takes its dog from the dress-up screen, as in play.
        UserManager::getInstance()->setModelid(1);
        ControlManager::getInstance()->goDress();
        Game::get().frames(2);
        engine::Scene* dressing = engine::Stage::getInstance().getRunningScene();
        if (auto* dress = dressing ? dynamic_cast<ParentScene*>(dressing->getChildren().front()) : nullptr) {
            dress->nextAction();
        }
    });
}

}  // namespace

BENCHMARK(BM_HomeFrame)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectFrame)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaFrame)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DressFrame)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowFrame)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpaRinseDrag)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Our options first: the benchmark library refuses any it does not know.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        int width = 0, height = 0;
        if (std::sscanf(argv[i], "--frame=%dx%d", &width, &height) == 2) {
            kFrameWidth = width;
            kFrameHeight = height;
        } else if (std::sscanf(argv[i], "--frames=%d", &width) == 1) {
            kFramesPerScreen = std::max(width, 1);
        } else if (std::sscanf(argv[i], "--output=%dx%d", &width, &height) == 2) {
            outputWidth = width;
            outputHeight = height;
            // The game's frame in such an output, as the runner makes it: the design's shape, fitted.
            platform::Letterbox::fitShape(640, 960, width, height, kFrameWidth, kFrameHeight);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
