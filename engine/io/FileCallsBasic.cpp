// The calls where the system has neither (a browser page's file system).
#include "engine/io/FileCalls.h"

#include <cerrno>

namespace engine {

int renameWithoutReplacing(const char*, const char*) { return ENOSYS; }

int lockWithoutWaiting(int) { return ENOSYS; }

}  // namespace engine
