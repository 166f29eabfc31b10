#pragma once

namespace engine {

/// The game derives its application object from this; the platform calls the three hooks.
/// There is one application per process: its constructor makes it the instance.
class Application {
public:
    /// The application made last, or nullptr when none exists.
    static Application* getInstance() { return instance; }

    Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    /// Launch is done and a GL context is current; false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    static Application* instance;
};

}  // namespace engine
