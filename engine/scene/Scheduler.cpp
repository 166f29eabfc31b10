/*
 * Keeps timers grouped by node and calls their callbacks as frame time is added up. Scheduling
 * files a timer under its node's entry. Each update works from a snapshot of the timers of
 * unpaused targets, so callbacks may freely schedule, unschedule or pause while it runs. A timer's
 * active flag tells that snapshot it was removed, and the frame counter holds back timers
 * scheduled since the last update. Nodes are held as plain pointers, so one must be unscheduled
 * before it is destroyed.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/base/Assert.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// 60 frames of 1/60 s add up to a hair under 1 s in floating point; a timer due within this many seconds fires.
constexpr double kDueTolerance = 1e-5;
}  // namespace

Scheduler::Target* Scheduler::findTarget(const Node* node) {
    auto found = std::find_if(targets.begin(), targets.end(), [node](const Target& t) { return t.node == node; });
    return found == targets.end() ? nullptr : &*found;
}

const Scheduler::Target* Scheduler::findTarget(const Node* node) const {
    auto found = std::find_if(targets.begin(), targets.end(), [node](const Target& t) { return t.node == node; });
    return found == targets.end() ? nullptr : &*found;
}

void Scheduler::schedule(Node* target, const std::string& key, Callback callback, float intervalSeconds,
                         unsigned repeat, float delaySeconds) {
    PAW_ASSERT(target && callback, "schedule needs a target and a callback");
    if (!target || !callback) return;
    // Removing the old timer leaves the target's entry in place even when empty, so a replacement
    // keeps the target's paused flag and its position in the update order.
    unschedule(target, key);
    Target* entry = findTarget(target);
    if (!entry) {
        targets.push_back({target, !target->isRunning(), {}});
        entry = &targets.back();
    }
    auto timer = std::make_shared<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0f, intervalSeconds);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delaySeconds);
    timer->waitingForDelay = delaySeconds > 0;
    timer->scheduledInFrame = frame;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    Target* entry = findTarget(target);
    if (!entry) return;
    std::erase_if(entry->timers, [&key](const std::shared_ptr<Timer>& t) {
        if (t->key != key) return false;
        // update() may still hold this timer in its snapshot; the flag keeps it from firing there.
        t->active = false;
        return true;
    });
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    Target* entry = findTarget(target);
    if (!entry) return;
    for (const auto& timer : entry->timers) timer->active = false;
    std::erase_if(targets, [target](const Target& t) { return t.node == target; });
}

void Scheduler::unscheduleAll() {
    for (const Target& entry : targets) {
        for (const auto& timer : entry.timers) timer->active = false;
    }
    targets.clear();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    const Target* entry = findTarget(target);
    return entry && std::any_of(entry->timers.begin(), entry->timers.end(), [&key](const auto& t) { return t->key == key; });
}

size_t Scheduler::getTimerCount(const Node* target) const {
    const Target* entry = findTarget(target);
    return entry ? entry->timers.size() : 0;
}

size_t Scheduler::getTotalTimerCount() const {
    size_t count = 0;
    for (const Target& target : targets) count += target.timers.size();
    return count;
}

void Scheduler::pauseTarget(Node* target) {
    if (Target* entry = findTarget(target)) entry->paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (Target* entry = findTarget(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    const Target* entry = findTarget(target);
    // With no entry the answer is the state schedule() would start one in, so the node must not be
    // null here.
    return entry ? entry->paused : !target->isRunning();
}

double Scheduler::secondsUntilDue() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const Target& entry : targets) {
        if (entry.paused) continue;
        for (const auto& timer : entry.timers) {
            if (!timer->active) continue;
            if (timer->scheduledInFrame == frame) return 0;
            const double due = timer->waitingForDelay ? timer->delay : timer->interval;
            // Only a zero interval gets here with nothing to wait for; it counts as due only if
            // the node has work for the frame.
            if (due <= 0 && !entry.node->hasFrameWork()) continue;
            // Takes off the same tolerance advance() allows: interval 0.5 with 0.2 elapsed gives
            // 0.29999.
            soonest = std::min(soonest, std::max(0.0, due - timer->elapsed - kDueTolerance));
        }
    }
    return soonest;
}

bool Scheduler::advance(Timer& timer, float dt) {
    timer.elapsed += dt;
    double due = timer.waitingForDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kDueTolerance < due) return true;
    float elapsed = static_cast<float>(timer.elapsed);
    // Time past the delay counts towards the first interval: delay 1 reached at 1.2 carries 0.2
    // over. Time past an interval is dropped, so a long frame gives one call, not several.
    timer.elapsed = timer.waitingForDelay ? std::max(0.0, timer.elapsed - due) : 0.0;
    timer.waitingForDelay = false;
    ++timer.timesRun;
    // With repeat 2, runs 1 and 2 leave more to come and run 3 is the last.
    bool more = timer.repeat == kRepeatForever || timer.timesRun <= timer.repeat;
    if (!more) timer.active = false;  // before the call, so the callback may schedule the key again
    timer.callback(elapsed);
    return more;
}

void Scheduler::update(float dt) {
    struct Due {
        Node* node;
        std::shared_ptr<Timer> timer;
    };
    std::vector<Due> due;
    for (const Target& entry : targets) {
        if (entry.paused) continue;
        for (const auto& timer : entry.timers) due.push_back({entry.node, timer});
    }
    for (const Due& item : due) {
        if (!item.timer->active || item.timer->scheduledInFrame == frame) continue;
        // Looked up afresh, as an earlier callback may have removed or paused the target; the node
        // pointer is used only once its entry is found.
        Target* entry = findTarget(item.node);
        if (!entry || entry->paused) continue;
        RefPtr<Node> keepAlive(item.node);  // a callback may remove its own node from the scene
        if (!advance(*item.timer, dt)) {
            if (Target* still = findTarget(item.node)) {
                // Matched by identity, not key, so a timer the callback has just scheduled under
                // the same key stays.
                std::erase_if(still->timers, [&item](const std::shared_ptr<Timer>& t) { return t == item.timer; });
            }
        }
    }
    // Empty entries go only after the loop.
    std::erase_if(targets, [](const Target& t) { return t.timers.empty(); });
    ++frame;
}

}  // namespace engine
