/*
 * Builds a bare screen with the chosen bars, alone or inside a scene named "Test", and works out
 * where a bar's button lies in the world so that a test can touch it.
 */
#include "TestScreen.h"

#include "engine/base/Create.h"
#include "engine/scene/Scene.h"

namespace gametest {

TestScreen* TestScreen::create(int leftBar, int rightBar) {
    // The bar kinds stay plain numbers here so that tests can pass kinds outside the enumerations.
    return engine::createWith(new TestScreen(), [=](TestScreen* screen) {
        if (!screen->init()) return false;
        // A negative kind means no bar on this side.
        if (leftBar >= 0) screen->addLeftBar(static_cast<LeftBar>(leftBar));
        if (rightBar >= 0) screen->addRightBar(static_cast<RightBar>(rightBar));
        return true;
    });
}

engine::Scene* TestScreen::scene(int leftBar, int rightBar, TestScreen** screen) {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("Test");
    TestScreen* made = create(leftBar, rightBar);
    scene->addChild(made);
    if (screen) *screen = made;
    return scene;
}

engine::Vec2 TestScreen::buttonCentre(int containerTag, int buttonTag) const {
    engine::Node* container = getChildByTag(containerTag);
    engine::Node* button = container ? container->getChildByTag(buttonTag) : nullptr;
    // A missing bar or button gives a point far outside the screen, so a tap there hits nothing.
    if (!button) return {-1000, -1000};
    return container->convertToWorldSpace(button->getPosition());
}

}  // namespace gametest
