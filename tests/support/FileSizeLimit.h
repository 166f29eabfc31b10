#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

/// While it lives, no file of this process may grow beyond `bytes`: a write past it fails as on a full
/// disk (the signal the kernel would send is ignored). Puts the previous limit and handler back.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previousLimit);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previousLimit;
        small.rlim_cur = bytes;
        active = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previousLimit);
        std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// False when the limit could not be set (the test should stop).
    bool isActive() const { return active; }

private:
    rlimit previousLimit {};
    void (*previousHandler)(int) = nullptr;
    bool active = false;
};

}  // namespace testsupport
