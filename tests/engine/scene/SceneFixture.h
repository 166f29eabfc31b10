#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"
#include "tests/support/GlTest.h"

namespace scenetest {

constexpr double kFrame = 1.0 / 60.0;

/// Runs `scene` as the stage's scene (it takes over on the frame run here).
inline void showScene(engine::Scene* scene) {
    engine::Stage::getInstance().replaceScene(scene);
    engine::Stage::getInstance().mainLoop(kFrame);
}

inline void runFrames(int frames, double seconds = kFrame) {
    for (int i = 0; i < frames; ++i) engine::Stage::getInstance().mainLoop(seconds);
}

/// The stage back at its launch state before and after each test.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Stage::getInstance().reset(); }
    void TearDown() override { engine::Stage::getInstance().reset(); }
};

/// A node that notes its life in a shared journal ("<name> enter", "<name> exit", "<name> freed").
class JournalNode : public engine::Node {
public:
    static JournalNode* create(std::vector<std::string>* journal, const std::string& name) {
        auto* node = new JournalNode(journal, name);
        node->init();
        node->autorelease();
        return node;
    }
    ~JournalNode() override { journal->push_back(getName() + " freed"); }
    void onEnter() override {
        journal->push_back(getName() + " enter");
        Node::onEnter();
    }
    void onExit() override {
        journal->push_back(getName() + " exit");
        Node::onExit();
    }

private:
    JournalNode(std::vector<std::string>* journal, const std::string& name) : journal(journal) { setName(name); }
    std::vector<std::string>* journal;
};

/// A texture whose pixel (x, yFromTop) is `paint(x, yFromTop)`, sampled nearest so pixels stay exact.
inline engine::Texture2D* makeTexture(int width, int height, const std::function<engine::Color4B(int, int)>& paint) {
    engine::Image* image = engine::Image::create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image->setPixel(x, y, paint(x, y));
    }
    engine::Texture2D* texture = engine::Texture2D::createWithImage(image);
    if (texture) texture->setAliasTexParameters();
    return texture;
}

inline engine::Texture2D* makeSolidTexture(int width, int height, engine::Color4B color) {
    return makeTexture(width, height, [color](int, int) { return color; });
}

constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kBlack{0, 0, 0, 255};
constexpr engine::Color4B kClear{0, 0, 0, 0};

/// A drawing test: a GL framebuffer of GlTest's size bound, the stage reset, and a view whose frame
/// and design resolution are both that size, so one design unit is one pixel.
class StageGlTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        engine::Stage& stage = engine::Stage::getInstance();
        stage.reset();
        engine::View* view = engine::View::create("test");
        view->setFrameSize(kWidth, kHeight);
        view->setDesignResolutionSize(kWidth, kHeight);
        stage.setOpenGLView(view);
    }
    void TearDown() override {
        engine::Stage::getInstance().reset();
        GlTest::TearDown();
    }
    /// One frame drawn into the test's framebuffer.
    void drawFrame() {
        glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
        engine::Stage::getInstance().mainLoop(kFrame);
    }
};

}  // namespace scenetest
