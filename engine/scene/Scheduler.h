#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

/// Per-node timers. A node's timers run only while the node is on the stage: they are paused when it
/// leaves and resumed when it enters. Targets are not retained; a node unschedules everything when it
/// goes. Main-thread only.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    using Callback = std::function<void(float elapsedSeconds)>;

    /// Calls `callback` every `intervalSeconds` (0: every frame) after a first wait of `delaySeconds`
    /// (0: one interval), 1 + `repeat` times or forever. `key` names the callback within its target;
    /// scheduling a key again replaces the timer. The callback gets the seconds since its last call.
    void schedule(Node* target, const std::string& key, Callback callback, float intervalSeconds,
                  unsigned repeat = kRepeatForever, float delaySeconds = 0);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAllForTarget(Node* target);
    void unscheduleAll();
    bool isScheduled(const Node* target, const std::string& key) const;
    size_t getTimerCount(const Node* target) const;
    /// Every timer still scheduled, of every target (the leak check of long runs).
    size_t getTotalTimerCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Game seconds until the next timer of a running target is due: 0 when one is due in the next frame
    /// (every frame, for a target whose hasFrameWork() says so; or scheduled since the last update, as its
    /// counting starts then); infinity when none will ever be.
    double secondsUntilDue() const;

    /// Advances every running timer by `dt` seconds (the stage calls this once per frame). Timers
    /// scheduled during the frame start counting from the next one.
    void update(float dt);

private:
    struct Timer {
        std::string key;
        Callback callback;
        float interval = 0;
        unsigned repeat = kRepeatForever;
        float delay = 0;
        bool waitingForDelay = false;
        unsigned timesRun = 0;
        double elapsed = 0;
        unsigned long long scheduledInFrame = 0;
        bool active = true;
    };
    struct Target {
        Node* node;
        bool paused;
        std::vector<std::shared_ptr<Timer>> timers;
    };

    Target* findTarget(const Node* node);
    const Target* findTarget(const Node* node) const;
    bool advance(Timer& timer, float dt);  // false when the timer has run its course

    std::vector<Target> targets;  // in the order they first scheduled, so a frame is reproducible
    unsigned long long frame = 0;
};

}  // namespace engine
