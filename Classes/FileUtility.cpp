#include "FileUtility.h"

#include <sys/stat.h>

#include <cerrno>

#include "SystemFunction.h"
#include "engine/base/Assert.h"

std::string FileUtility::getStoragePath() {
    SystemFunction systemFunction;
    return systemFunction.getSdCardPath();
}

bool FileUtility::createDirectory(const char* path) {
    PAW_ASSERT(path, "createDirectory without a path");
    if (!path) return false;
    // The album is shared with other apps of the device, so it gets every permission bit; the mask is
    // process-wide and is zero only for this one call.
    const mode_t previousMask = ::umask(0);
    const bool made = ::mkdir(path, 0777) == 0;
    const int error = errno;
    ::umask(previousMask);
    return made || error == EEXIST;
}
