#pragma once

namespace engine {

// Two file-system calls that not every edition's system has: Linux gives both; a browser page's file
// system has neither, and its writes never overlap (one thread, one page's files), so the writers fall
// back to what every system has.

/// Gives `from` the name `to` unless something has that name already. 0 when renamed, else the errno:
/// EEXIST when `to` is taken; ENOSYS, EINVAL or ENOTSUP where the system or the file system cannot
/// refuse to replace. Any thread.
int renameWithoutReplacing(const char* from, const char* to);

/// Takes the exclusive advisory lock of the open file `descriptor` without waiting; it holds until the
/// last descriptor of that opening closes, or its process dies. 0 when taken, EWOULDBLOCK when another
/// opening of the file holds it, another errno where locks cannot be had. Any thread.
int lockWithoutWaiting(int descriptor);

}  // namespace engine
