/*
 * Feeds a loaded script to the input sink between fixed frames. Commands are expanded one at a
 * time, when the queue of moves has run dry, and each move pairs an action with the frames to run
 * after it. The caller runs one frame for each true result of toNextFrame, which spends the
 * current move's frames before it starts the next move.
 */
#include "platform/runner/ScriptPlayer.h"

#include <utility>

#include "platform/runner/LiveCounts.h"

namespace platform {

bool ScriptPlayer::load(const std::string& path, std::string& error) {
    loaded = script.load(path, error);
    return loaded;
}

bool ScriptPlayer::toNextFrame(const std::function<bool()>& ended) {
    // Asked again before every move, so once an action has ended the game no later one reaches the
    // sink.
    while (!ended()) {
        if (framesToRun > 0) {
            --framesToRun;
            return true;
        }
        if (moves.empty()) {
            // Reached only with no frames and no moves left, so the last command's frames have all
            // run before the script counts as finished.
            if (nextCommand >= script.commands().size()) return false;
            queue(script.commands()[nextCommand++]);
            continue;
        }
        Move move = std::move(moves.front());
        moves.pop_front();
        if (move.action) move.action();
        // With zero frames the loop goes straight on, so "shot" followed by "tap" performs both
        // the shot and the first touch before the same frame.
        framesToRun = move.frames;
    }
    return false;
}

void ScriptPlayer::queue(const Script::Command& command) {
    using Kind = Script::Command::Kind;
    // The scripts have one finger.
    constexpr int kTouchId = 0;
    // The phase and point are copied into the action because it runs after queue has returned. The
    // captured `this` means the player must stay in place while moves are queued.
    const auto touchAt = [this](InputEvent::Kind phase, engine::Vec2 design) {
        return [this, phase, design] { sink.touch(phase, kTouchId, design); };
    };
    switch (command.kind) {
    case Kind::Wait:
        // Without an action, the move only lets its frames pass.
        moves.push_back({nullptr, command.frames});
        break;
    case Kind::Tap:
        moves.push_back({touchAt(InputEvent::Kind::TouchBegan, command.from), 1});
        moves.push_back({touchAt(InputEvent::Kind::TouchEnded, command.from), 1});
        break;
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
        moves.push_back({touchAt(command.kind == Kind::Down   ? InputEvent::Kind::TouchBegan
                                 : command.kind == Kind::Move ? InputEvent::Kind::TouchMoved
                                                              : InputEvent::Kind::TouchEnded,
                                 command.from),
                         1});
        break;
    case Kind::Drag:
        moves.push_back({touchAt(InputEvent::Kind::TouchBegan, command.from), 1});
        for (int i = 1; i <= command.steps; ++i) {
            // For "drag 0 0 100 0 4" the shares 0.25, 0.5, 0.75 and 1 put x at 25, 50, 75 and 100.
            // With the press and the release, the stroke takes steps + 2 frames, here 6.
            const float share = static_cast<float>(i) / static_cast<float>(command.steps);
            moves.push_back({touchAt(InputEvent::Kind::TouchMoved, command.from + (command.to - command.from) * share), 1});
        }
        moves.push_back({touchAt(InputEvent::Kind::TouchEnded, command.to), 1});
        break;
    case Kind::KeyBack:
        moves.push_back({[this] { sink.back(); }, 1});
        break;
    case Kind::Key:
        // Press and release both arrive before the same frame.
        moves.push_back({[this, key = command.key] {
                             sink.key(key, true);
                             sink.key(key, false);
                         },
                         1});
        break;
    case Kind::HoldKey:
        // "hold space 0.5" presses the key, runs 30 frames, then releases it and runs one more.
        moves.push_back({[this, key = command.key] { sink.key(key, true); }, command.frames});
        moves.push_back({[this, key = command.key] { sink.key(key, false); }, 1});
        break;
    case Kind::Background:
        moves.push_back({[this] { sink.enterBackground(); }, 0});
        break;
    case Kind::Foreground:
        moves.push_back({[this] { sink.enterForeground(); }, 0});
        break;
    case Kind::Shot:
        moves.push_back({[this, fileName = command.fileName] { sink.shot(fileName); }, 0});
        break;
    case Kind::Counts:
        moves.push_back({traceLiveCounts, 0});
        break;
    case Kind::Memory:
        moves.push_back({traceResidentMemory, 0});
        break;
    }
}

}  // namespace platform
