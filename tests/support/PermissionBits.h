#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

/// While it lives, permission bits bind this thread even when it runs as root, as CI does: the
/// capabilities that let root read, write and search any file are taken out of the thread's effective
/// set (they stay permitted, so the destructor puts them back). Threads started meanwhile inherit the
/// narrower set. A process that is not root never had them, and nothing changes.
class PermissionBits {
public:
    PermissionBits() {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (::syscall(SYS_capget, &header, saved) != 0) return;
        __user_cap_data_struct narrowed[2] = {saved[0], saved[1]};
        narrowed[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = ::syscall(SYS_capset, &header, narrowed) == 0;
    }
    ~PermissionBits() {
        if (active) ::syscall(SYS_capset, &header, saved);
    }
    PermissionBits(const PermissionBits&) = delete;
    PermissionBits& operator=(const PermissionBits&) = delete;

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool active = false;
};

}  // namespace testsupport
