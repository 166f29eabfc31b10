// The calls on Linux, whose file systems refuse a rename over a name taken (RENAME_NOREPLACE, since
// Linux 3.15) and keep a lock with each opening of a file, whoever opened it and in whichever PID
// namespace.
#include "engine/io/FileCalls.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdio>

namespace engine {

int renameWithoutReplacing(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
}

int lockWithoutWaiting(int descriptor) {
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace engine
