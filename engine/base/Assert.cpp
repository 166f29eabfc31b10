/*
 * Logs a failed check as an error, with its expression and place at debug level, then returns.
 */
#include "engine/base/Assert.h"

#include "engine/base/Log.h"

namespace engine {

void reportAssertion(const char* message, const char* expression, const char* file, int line) {
    Log::error("assert", "Assert failed: %s", message ? message : "");
    Log::debug("assert", "  (%s) at %s:%d", expression, file, line);
}

}  // namespace engine
