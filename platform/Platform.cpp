/*
 * Shows an alert by writing its message to the log.
 */
#include "platform/Platform.h"

#include "engine/base/Log.h"

namespace platform {

void Platform::showAlert(const std::string& message) { engine::Log::info("system", "alert: %s", message.c_str()); }

}  // namespace platform
