#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempDir.h"

namespace uitest {

/// A running scene on a fresh stage, a GL context for pictures, and an asset folder of plain pictures:
/// "item.png" 100 x 50, "item_on.png" 100 x 50, "icon.png" 40 x 40. Touches go in through the stage's
/// event dispatcher, the path real touches take.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void writePicture(const std::string& name, int width, int height, engine::Color4B color);
    void down(engine::Vec2 at, int id = 1);
    void move(engine::Vec2 at, int id = 1);
    void up(engine::Vec2 at, int id = 1);
    void cancel(engine::Vec2 at, int id = 1);
    /// A touch from `from` to `to` in `steps` moves, then released there.
    void swipe(engine::Vec2 from, engine::Vec2 to, int steps = 5);
    /// Runs frames of 1/60 s.
    void runFrames(int count);

    testsupport::TempDir assets;
    engine::RefPtr<engine::Scene> scene;

private:
    std::string previousAssetRoot;
};

}  // namespace uitest
