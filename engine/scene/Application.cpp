/*
 * Records the application object in a static pointer when constructed and clears it when that same
 * object is destroyed.
 */
#include "engine/scene/Application.h"

#include "engine/base/Assert.h"

namespace engine {

Application* Application::instance = nullptr;

Application::Application() {
    PAW_ASSERT(!instance, "a second application object");
    instance = this;
}

Application::~Application() {
    if (instance == this) instance = nullptr;
}

}  // namespace engine
