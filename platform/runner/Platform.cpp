/*
 * Gives backends default behaviour for optional hooks: statistics go to the log, the other calls
 * do nothing.
 */
#include "platform/runner/Platform.h"

#include "engine/base/Log.h"

namespace platform {

void Platform::showStatistics(const std::string& text) { engine::Log::info("stats", "%s", text.c_str()); }

void Platform::setFullscreen(bool) {}

void Platform::showAlert(const std::string&) {}

void Platform::keepPicture(const std::string&) {}
// On false neither size is written.
bool Platform::uprightOutput(int&, int&) const { return false; }
void Platform::watchDisplay(std::function<bool()>, std::function<void(const char*, int)>) {}

}  // namespace platform
