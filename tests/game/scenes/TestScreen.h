#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "scenes/ParentScene.h"

namespace gametest {

/// A screen of the scene frame that records which action hooks the bars called.
class TestScreen : public ParentScene {
public:
    static TestScreen* create(int leftBar, int rightBar);
    /// A scene named "Test" holding a new TestScreen with those bars.
    static engine::Scene* scene(int leftBar, int rightBar, TestScreen** screen);

    void backAction() override { actions.push_back("back"); }
    void nextAction() override { actions.push_back("next"); }
    void resetAction() override { actions.push_back("reset"); }
    void saveAction() override { actions.push_back("save"); }

    /// The world point at the centre of a bar button (tag) inside the container (tag).
    engine::Vec2 buttonCentre(int containerTag, int buttonTag) const;

    std::vector<std::string> actions;
};

}  // namespace gametest
