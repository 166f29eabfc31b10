// The photo of the show screen, on a phone's 1080 x 1920 frame (a 640 x 1137 picture).
//
// Encode: the engine's JPEG encoding of the real captured stage against libjpeg-turbo's own tjCompress2
// at the same settings (4:4:4, the engine's quality, accurate DCT) with a compressor made once, the two
// alternating in each round so both see the same machine load. Target: ratio <= 1.2.
//
// Save frame: what the save adds to its frame (read-back upright, encode, the write handed to the worker)
// and what the capture adds to the frame of the press (the stage drawn once more into a picture), each
// against the 16.7 ms budget of a 60 frames/s game. Target: the save within the budget. An ordinary frame
// of the screen is measured in the same rounds for scale: on a software renderer the frame alone is far
// beyond a phone's. The file itself is written on the worker; each round waits for it before the next.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ControlManager.h"
#include "GameApplication.h"
#include "SystemFunctionBackend.h"
#include "UserManager.h"
#include "VisibleRect.h"
#include "app/PlatformSystemFunctions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/io/Files.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/scene/View.h"
#include "engine/ui/Menu.h"
#include "platform/native/headless/HeadlessGlContext.h"
#include "scenes/DogIdleLife.h"
#include "scenes/Show1.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrameWidth = 1080;
constexpr int kFrameHeight = 1920;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kBudgetSeconds = 1.0 / 60.0;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The show screen with a dressed dog, running on a phone-sized frame; photos go to a temporary album.
class ShowScreen {
public:
    ShowScreen() {
        engine::Log::setMinimumLevel(engine::LogLevel::Error);
        if (!context.create() || !context.makeCurrent()) return;
        char pattern[] = "/tmp/pawvella-bench-XXXXXX";
        if (!::mkdtemp(pattern)) return;
        pictures = pattern;
        PlatformSystemFunctions::getInstance().setPicturesRoot(pictures);
        SystemFunctionBackend::install(&PlatformSystemFunctions::getInstance());

        const engine::Size frameSize(kFrameWidth, kFrameHeight);
        engine::Files::getInstance().setAssetRoot(PAWVELLA_ASSET_DIR);
        engine::Files::getInstance().setSearchPaths(GameApplication::searchPathsForFrame(frameSize));
        VisibleRect::setupVisibleRect(frameSize, engine::Size(640, 960));
        engine::View* view = engine::View::create("bench");
        view->setFrameSize(kFrameWidth, kFrameHeight);
        const engine::Size& real = VisibleRect::getRealDesignSize();
        view->setDesignResolutionSize(real.width, real.height);
        engine::Stage::getInstance().setOpenGLView(view);
        frame = engine::FrameBuffer::create(kFrameWidth, kFrameHeight);

        UserManager::getInstance()->setModelid(1);
        engine::Sprite* dog = engine::Sprite::create("common/model_1.png");
        VisibleRect::setPosition(dog, {271, 551});
        DogIdleLife().dress(nullptr, dog, 1);
        struct Item { const char* picture; engine::Vec2 anchor; int level; };
        for (const Item& item : {Item{"dress/1/3.png", {224, 278}, 32}, Item{"dress/2/5.png", {262, 646}, 33},
                                 Item{"dress/5/2.png", {440, 150}, 99}}) {
            engine::Sprite* sprite = engine::Sprite::create(item.picture);
            sprite->setPosition(item.anchor);
            dog->addChild(sprite, item.level, item.level);
        }
        UserManager::getInstance()->setModel(dog);
        ControlManager::getInstance()->goShow();
        step();
        show = dynamic_cast<Show1*>(engine::Stage::getInstance().getRunningScene()->getChildren().front());
    }
    ~ShowScreen() {
        engine::BackgroundWriter::getInstance().waitUntilIdle();
        engine::Stage::getInstance().reset();
        UserManager::getInstance()->setModel(nullptr);
        frame.reset();
        engine::AutoreleasePool::getInstance().drain();
        if (!pictures.empty()) std::filesystem::remove_all(pictures);
    }
    bool ready() const { return show && frame; }

    Clock::duration step() {
        frame->bind();
        const auto start = Clock::now();
        engine::Stage::getInstance().mainLoop(kFrameSeconds);
        glFinish();
        const auto took = Clock::now() - start;
        frame->unbind();
        return took;
    }

    // The stage drawn into a picture of the photo's size, as the photo button does, read back upright.
    engine::RefPtr<engine::Image> capture() {
        const engine::Size size = show->getContentSize();
        engine::RefPtr<engine::RenderTarget> target =
            engine::RenderTarget::create(static_cast<int>(size.width), static_cast<int>(size.height));
        target->drawNow(show);
        return target->newImage();
    }

    void pressPhoto() {
        show->enableMenu();  // the one-second lock is the player's, not the benchmark's
        engine::EventDispatcher& dispatcher = engine::Stage::getInstance().getEventDispatcher();
        const engine::Vec2 photo = show->getBottomMenu()->getChildByTag(Show1::kTagPhotoButton)->getPosition();
        dispatcher.dispatchTouchBegan(0, photo);
        dispatcher.dispatchTouchEnded(0, photo);
    }

    Show1* getShow() const { return show; }

    std::string pictures;

private:
    platform::HeadlessGlContext context;
    engine::RefPtr<engine::FrameBuffer> frame;
    Show1* show = nullptr;
};

ShowScreen& showScreen() {
    static ShowScreen* screen = new ShowScreen();
    return *screen;
}

void BM_PhotoEncodeVersusTurboJpeg(benchmark::State& state) {
    ShowScreen& screen = showScreen();
    if (!screen.ready()) {
        state.SkipWithError("no headless GL context or show screen");
        return;
    }
    engine::RefPtr<engine::Image> photo = screen.capture();
    tjhandle raw = tjInitCompress();
    std::vector<uint8_t> encoded;
    Clock::duration engineTime{}, rawTime{};
    unsigned long rawSize = 0;
    bool identical = true;
    for (auto _ : state) {
        const auto start = Clock::now();
        photo->encode(engine::Image::FileFormat::Jpeg, encoded, "bench");
        const auto middle = Clock::now();
        unsigned char* jpeg = nullptr;
        tjCompress2(raw, photo->getData(), photo->getWidth(), 0, photo->getHeight(), TJPF_RGBA, &jpeg, &rawSize,
                    TJSAMP_444, engine::Image::kJpegQuality, TJFLAG_ACCURATEDCT);
        const auto end = Clock::now();
        identical = identical && rawSize == encoded.size() && std::memcmp(jpeg, encoded.data(), rawSize) == 0;
        tjFree(jpeg);
        engineTime += middle - start;
        rawTime += end - middle;
    }
    tjDestroy(raw);
    if (!identical) state.SkipWithError("the engine's bytes differ from tjCompress2's: not the same settings");
    const double rounds = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = seconds(engineTime) / rounds * 1e3;
    state.counters["tjCompress2_ms"] = seconds(rawTime) / rounds * 1e3;
    state.counters["ratio_engine_over_tj"] = seconds(engineTime) / seconds(rawTime);
    state.counters["photo_bytes"] = static_cast<double>(encoded.size());
}

void BM_SaveFrameVersusBudget(benchmark::State& state) {
    ShowScreen& screen = showScreen();
    if (!screen.ready()) {
        state.SkipWithError("no headless GL context or show screen");
        return;
    }
    Clock::duration ordinaryTime{}, captureTime{}, saveTime{}, worstSave{}, readTime{};
    for (auto _ : state) {
        const Clock::duration ordinary = screen.step();
        const auto pressed = Clock::now();
        screen.pressPhoto();  // the capture, in the touch handler
        glFinish();           // its drawing, done by the GL within the frames before the save
        const auto captured = Clock::now();
        state.PauseTiming();
        const auto readStart = Clock::now();
        engine::RefPtr<engine::Image> readBack = screen.getShow()->getCaptureTarget()->newImage();
        readTime += Clock::now() - readStart;
        state.ResumeTiming();
        // What the 0.1 s timer does in its frame, called here so that only it is timed.
        screen.getShow()->unschedule(&Show1::savePhoto);
        screen.getShow()->savePhoto(0);
        const auto saved = Clock::now();
        state.PauseTiming();
        engine::BackgroundWriter::getInstance().waitUntilIdle();
        screen.step();  // the player is told; the capture is let go
        for (const auto& entry : std::filesystem::directory_iterator(screen.pictures + "/Pawvella")) {
            std::filesystem::remove(entry.path());
        }
        state.ResumeTiming();
        ordinaryTime += ordinary;
        captureTime += captured - pressed;
        saveTime += saved - captured;
        worstSave = std::max(worstSave, saved - captured);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["ordinary_frame_ms"] = seconds(ordinaryTime) / rounds * 1e3;
    state.counters["capture_ms"] = seconds(captureTime) / rounds * 1e3;
    state.counters["save_ms"] = seconds(saveTime) / rounds * 1e3;
    state.counters["of_which_read_back_ms"] = seconds(readTime) / rounds * 1e3;
    state.counters["worst_save_ms"] = seconds(worstSave) * 1e3;
    state.counters["ratio_save_over_budget"] = seconds(saveTime) / rounds / kBudgetSeconds;
    state.counters["ratio_capture_over_budget"] = seconds(captureTime) / rounds / kBudgetSeconds;
    state.counters["ratio_capture_over_ordinary_frame"] = seconds(captureTime) / seconds(ordinaryTime);
}

}  // namespace

BENCHMARK(BM_PhotoEncodeVersusTurboJpeg)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(1.0);
BENCHMARK(BM_SaveFrameVersusBudget)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->Iterations(10);

BENCHMARK_MAIN();
