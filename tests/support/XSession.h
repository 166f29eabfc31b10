#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace testsupport {

/// The first of `tools` not installed here, or empty when all are (a window test skips without one).
inline std::string missingTool(std::initializer_list<const char*> tools) {
    for (const char* tool : tools) {
        if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) return tool;
    }
    return {};
}

/// Shell functions for a test's X session, to put before its own lines. `findwindow NAME` prints the id of
/// the first visible window whose name matches, waiting up to 20 s for it. xdotool's own wait is not used:
/// a search walks every window, and one that goes away meanwhile (the toolkit makes and drops windows
/// while the program starts) ends xdotool with an X error and no answer. So each try may fail; try again.
inline constexpr const char* kSessionFunctions = R"SH(
findwindow() {
  for i in $(seq 200); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
)SH";

}  // namespace testsupport
