#pragma once

// Under node a test's files are node's, reached through its own calls: there are no capabilities of this
// process to narrow, so the cases that need permission bits to bind root are left out of the node runs
// (tests/node/CMakeLists.txt) and this stands in for the native helper.
namespace testsupport {

class PermissionBits {
public:
    PermissionBits() {}  // user-provided, so a test holding one is no unused variable
    PermissionBits(const PermissionBits&) = delete;
    PermissionBits& operator=(const PermissionBits&) = delete;
};

}  // namespace testsupport
