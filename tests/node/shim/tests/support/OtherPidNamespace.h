#pragma once

#include <sys/types.h>

#include <string>

// Under node there are no processes to start, let alone in PID namespaces of their own: the case that
// needs one is left out of the node runs (tests/node/CMakeLists.txt) and this stands in for the native
// helper.
namespace testsupport {

inline pid_t startWriterInAnotherPidNamespace(pid_t, const std::string&, int) { return -1; }

}  // namespace testsupport
