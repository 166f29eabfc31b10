#pragma once

#include <linux/sched.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/Files.h"

namespace testsupport {

inline int writerReady = -1;

// A write stopped half way: the kernel refuses a byte past the file-size limit, and the writer stops
// there for good, its temporary open and locked, and says so.
inline void stopWriting(int) {
    const char ready = 'r';
    (void)!::write(writerReady, &ready, 1);
    for (;;) ::pause();
}

// In a child process of a new PID namespace, under the process id `idThere` there (which here names no
// process, or another one), writes a photo and stops half way. Returns the namespace's first process
// as this namespace sees it (killing it ends the writer), or -1 when namespaces cannot be made here.
inline pid_t startWriterInAnotherPidNamespace(pid_t idThere, const std::string& photo, int ready) {
    int reported[2];
    if (::pipe(reported) != 0) return -1;
    const pid_t outside = ::fork();
    if (outside == 0) {
        if (::unshare(CLONE_NEWPID) != 0) ::_exit(77);
        const pid_t first = ::fork();  // the namespace's process 1
        if (first == 0) {
            clone_args args {};
            args.exit_signal = SIGCHLD;
            args.set_tid = reinterpret_cast<uintptr_t>(&idThere);
            args.set_tid_size = 1;
            const long writer = ::syscall(SYS_clone3, &args, sizeof args);
            if (writer == 0) {
                writerReady = ready;
                const rlimit small{1000, 1000};
                ::setrlimit(RLIMIT_FSIZE, &small);
                std::signal(SIGXFSZ, stopWriting);
                const std::vector<char> bytes(4096, 'j');
                std::string error;
                engine::writeFileAtomically(photo, bytes.data(), bytes.size(), error);
                ::_exit(1);
            }
            if (writer < 0) ::_exit(78);
            ::waitpid(static_cast<pid_t>(writer), nullptr, 0);
            ::_exit(0);
        }
        (void)!::write(reported[1], &first, sizeof first);
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    ::close(reported[1]);
    pid_t first = -1;
    if (::read(reported[0], &first, sizeof first) != sizeof first) {
        ::waitpid(outside, nullptr, 0);
        first = -1;
    }
    ::close(reported[0]);
    return first;
}

}  // namespace testsupport
