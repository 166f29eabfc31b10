// The smallest game the runner can run: a blue backdrop, a red square in the middle that turns green
// and back on each tap and can be dragged about, and a white marker that slides along the bottom edge
// while the frame loop runs, so a stopped loop shows in a screenshot. The back key ends the program.
// Taps and lifecycle notifications are recorded as stored settings, which the trace shows. With
// RUNNER_TEST_SLOW_WRITE set to a path, it also writes a file there in the background at launch, which
// takes the writer a third of a second, and records its end the same way.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/base/Create.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyboardListener.h"
#include "engine/events/Notifications.h"
#include "engine/events/Touch.h"
#include "engine/events/TouchListener.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/io/Settings.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Application.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Stage.h"
#include "engine/scene/View.h"
#include "platform/runner/ProgramRunner.h"

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 960;
constexpr float kSquareSide = 200;     // design units
constexpr float kMarkerSpeed = 120;    // design units per second
const engine::Color3B kRed{255, 0, 0};
const engine::Color3B kGreen{0, 255, 0};

class RunnerTestLayer : public engine::Layer {
public:
    static RunnerTestLayer* create() {
        return engine::createWith(new RunnerTestLayer(), &RunnerTestLayer::init);
    }

    bool init() override {
        if (!engine::Layer::init()) return false;
        const engine::Size visible = engine::Stage::getInstance().getVisibleSize();
        addChild(engine::ColorLayer::create(engine::Color4B{0, 0, 128, 255}, visible.width, visible.height));

        // A 4 x 4 white picture, scaled up and tinted: no asset file needed.
        engine::Image* white = engine::Image::create(4, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) white->setPixel(x, y, engine::Color4B{255, 255, 255, 255});
        }
        engine::Texture2D* texture = engine::Texture2D::createWithImage(white);
        square = engine::Sprite::createWithTexture(texture);
        square->setScale(kSquareSide / 4);
        square->setColor(kRed);
        square->setPosition(visible.width / 2, visible.height / 2);
        addChild(square, 1);

        marker = engine::Sprite::createWithTexture(texture);
        marker->setScale(10);
        marker->setAnchorPoint({0, 0});
        marker->setPosition(0, 0);
        addChild(marker, 2);

        auto* touches = engine::TouchListener::create();
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            return square->getBoundingBox().containsPoint(touch->getLocation());
        };
        touches->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
            square->setPosition(square->getPosition() + touch->getDelta());
            dragged = true;
        };
        touches->onTouchEnded = [this](engine::Touch*, engine::Event*) {
            if (dragged) {
                dragged = false;
                return;
            }
            ++taps;
            square->setColor(taps % 2 ? kGreen : kRed);
            engine::Settings::getInstance().setInt("taps", taps);
        };
        engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, square);

        auto* keys = engine::KeyboardListener::create();
        keys->onKeyReleased = [](engine::KeyCode code, engine::Event*) {
            if (code == engine::KeyCode::Back) engine::Stage::getInstance().end();
        };
        engine::Stage::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

        engine::Notifications::getInstance().addObserver(this, &RunnerTestLayer::onBackground,
                                                         "event_come_to_background");
        engine::Notifications::getInstance().addObserver(this, &RunnerTestLayer::onForeground,
                                                         "event_come_to_foreground");
        scheduleUpdate();
        return true;
    }

    ~RunnerTestLayer() override { engine::Notifications::getInstance().removeAllObservers(this); }

    void update(float dt) override {
        travelled = std::fmod(travelled + kMarkerSpeed * dt, kDesignWidth);
        marker->setPosition(travelled, 0);
    }

private:
    void onBackground(engine::Ref*) { engine::Settings::getInstance().setString("lifecycle", "background"); }
    void onForeground(engine::Ref*) { engine::Settings::getInstance().setString("lifecycle", "foreground"); }

    engine::Sprite* square = nullptr;  // children: the layer keeps them
    engine::Sprite* marker = nullptr;
    float travelled = 0;  // design units
    int taps = 0;
    bool dragged = false;
};

class RunnerTestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Stage& stage = engine::Stage::getInstance();
        stage.getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::NoBorder);
        // The runner tests switch the statistics on through the environment, as a developer would in code.
        stage.setDisplayStats(std::getenv("RUNNER_TEST_DISPLAY_STATS") != nullptr);
        stage.setAnimationInterval(1.0 / 60);
        engine::Scene* scene = engine::Scene::create();
        scene->setName("RunnerTest");
        RunnerTestLayer* layer = RunnerTestLayer::create();
        if (!layer) return false;
        scene->addChild(layer);
        stage.runWithScene(scene);
        if (const char* path = std::getenv("RUNNER_TEST_SLOW_WRITE")) writeSlowly(path);
        return true;
    }
    // A disk slower than any frame.
    static void writeSlowly(const char* path) {
        engine::BackgroundWriter::getInstance().write(
            path,
            [](std::vector<uint8_t>& bytes, std::string&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(330));
                bytes = {'o', 'k'};
                return true;
            },
            [](bool ok, size_t, const std::string&) { engine::Settings::getInstance().setBool("written", ok); });
    }

    void applicationDidEnterBackground() override { engine::Stage::getInstance().stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Stage::getInstance().startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv,
                                {static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight),
                                 [](const platform::DeviceServices&) { return new RunnerTestApplication; }});
}
