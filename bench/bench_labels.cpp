// The confirmation dialog's label (font 36, line width 380, centred): creating it with its question, and
// drawing a frame of five such labels into a 640 x 960 framebuffer. The floor is the same frame drawn from
// glyph quads built beforehand against the already filled atlas: what the labels' own work adds shows as
// the ratio to it.
#include "RatioReport.h"

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/ui/GlyphTextures.h"
#include "engine/ui/Label.h"
#include "platform/native/headless/HeadlessGlContext.h"

using namespace engine;

namespace {

// The set-up loop and the modulo in BM_CreateDialogLabel both use a literal 5, so adding or
// removing a question means changing them too.
const char* const kQuestions[] = {
    "Are you sure you want to exit this game?",
    "Are you sure you want to return to the main menu?",
    "Are you sure you want to reset and start over?",
    "Are you sure you want to choose another character? Your current progress will be lost.",
    "Are you sure you want to reset and start over?",
};

// The text is set last, once width and alignment are in place. The result is a plain pointer: a
// caller that needs it beyond the next pool drain must hold it in a RefPtr.
Label* makeDialogLabel(const char* question) {
    Label* label = Label::create("", "Marker Felt.ttf", 36);
    label->setLineWidth(380);
    label->setHorizontalAlignment(Label::HAlignment::Center);
    label->setVerticalAlignment(Label::VAlignment::Center);
    label->setString(question);
    return label;
}

// Builds the state the benchmarks share. The order matters: the GL context comes before anything
// that creates GL objects, and the asset root before the labels load their font.
struct Fixture {
    Fixture() {
        Log::setMinimumLevel(LogLevel::Error);
        context.create();
        Files::getInstance().setAssetRoot(PAWVELLA_ASSET_DIR);
        frame = FrameBuffer::create(640, 960);
        // Stays bound from here on, so the benchmarks clear and draw into it without binding it
        // again.
        frame->bind();
        auto projection = Renderer::orthographic(640, 960);
        Renderer::getInstance().setProjection(projection.data());
        for (int i = 0; i < 5; ++i) {
            RefPtr<Label> label = makeDialogLabel(kQuestions[i]);
            // Centres at y = 120, 300, 480, 660 and 840, all within the 960 height.
            label->setPosition(320, 120 + 180 * i);
            labels.push_back(label);
        }
        // The floor's quads: what the five labels queue, captured once.
        Renderer& renderer = Renderer::getInstance();
        for (auto& label : labels) {
            label->visit(renderer);
            // The labels have no parent, so the transform to the parent is already the one to the
            // world.
            AffineTransform toWorld = label->getNodeToParentTransform();
            appendQuads(label, toWorld);
        }
        // Flushes what the visits queued, so the first measured frame does not draw it as well.
        renderer.render();
        // One texture serves the quads of all five labels because they share font and size.
        atlas = GlyphTextures::getInstance().textureFor(labels[0]->getFont());
        // The labels outlive the drain through the references in the vector.
        AutoreleasePool::getInstance().drain();
    }

    void appendQuads(Label* label, const AffineTransform& toWorld) {
        float w = static_cast<float>(GlyphTextures::getInstance().textureFor(label->getFont())->getPixelsWide());
        float h = static_cast<float>(GlyphTextures::getInstance().textureFor(label->getFont())->getPixelsHigh());
        for (const auto& glyph : label->getLayout().getQuads()) {
            auto corner = [&](float x, float y, float u, float v) {
                Vec2 p = toWorld.apply(Vec2(x, y));
                return QuadVertex{p.x, p.y, u, v, 1, 1, 1, 1};
            };
            const Rect& r = glyph.rect;
            const Rect& a = glyph.atlasRect;
            Quad quad;
            // World y grows upwards while atlas v grows downwards, so the top corners take the
            // atlas minimum y. With an atlas 512 high and a glyph at y 64 to 96, the top gets v =
            // 0.125 and the bottom 0.1875.
            quad.topLeft = corner(r.getMinX(), r.getMaxY(), a.getMinX() / w, a.getMinY() / h);
            quad.bottomLeft = corner(r.getMinX(), r.getMinY(), a.getMinX() / w, a.getMaxY() / h);
            quad.topRight = corner(r.getMaxX(), r.getMaxY(), a.getMaxX() / w, a.getMinY() / h);
            quad.bottomRight = corner(r.getMaxX(), r.getMinY(), a.getMaxX() / w, a.getMaxY() / h);
            quads.push_back(quad);
        }
    }

    // Declared first so that it is destroyed last, after the members that hold GL objects.
    platform::HeadlessGlContext context;
    RefPtr<FrameBuffer> frame;
    std::vector<RefPtr<Label>> labels;
    std::vector<Quad> quads;
    RefPtr<Texture2D> atlas;
};

// Built on the first call. Each benchmark calls it before its loop, which keeps the set-up out of
// the timing.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void finishFrame() {
    Renderer::getInstance().render();
    // Waits until the GL has finished, so the time covers the drawing and not just its submission.
    glFinish();
}

void BM_CreateDialogLabel(benchmark::State& state) {
    fixture();
    size_t question = 0;
    for (auto _ : state) {
        Label* label = makeDialogLabel(kQuestions[question++ % 5]);
        benchmark::DoNotOptimize(label);
        // Inside the timed loop, so releasing the label counts too and labels do not pile up over
        // the iterations.
        AutoreleasePool::getInstance().drain();
    }
}
BENCHMARK(BM_CreateDialogLabel);

void BM_DrawFiveLabels(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (auto& label : f.labels) label->visit(Renderer::getInstance());
        finishFrame();
    }
    state.counters["draw_calls"] = Renderer::getInstance().getDrawCallsLastFrame();
}
BENCHMARK(BM_DrawFiveLabels);

void BM_FloorDrawPrebuiltGlyphQuads(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        // Goes through the same renderer as the labels, leaving their visit as the difference
        // between the two frames.
        for (const Quad& quad : f.quads) Renderer::getInstance().addQuad(quad, f.atlas, nullptr, BlendFunc::premultiplied());
        finishFrame();
    }
    state.counters["quads"] = static_cast<double>(f.quads.size());
}
BENCHMARK(BM_FloorDrawPrebuiltGlyphQuads);

}  // namespace

int main(int argc, char** argv) {
    // The benchmark names must match the functions registered above, so renaming one means editing
    // this table.
    return benchratio::runWithRatios(argc, argv, {
        {"draw five labels / floor", "BM_DrawFiveLabels", "BM_FloorDrawPrebuiltGlyphQuads", 1.5, true},
        {"create the dialog label / floor frame", "BM_CreateDialogLabel", "BM_FloorDrawPrebuiltGlyphQuads", 1.0, true},
    });
}
