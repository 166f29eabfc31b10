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
    if (::mkdir(path, 0777) != 0) return errno == EEXIST;
    // The album is shared with other apps of the device, so it gets every permission bit. Set here
    // rather than by clearing the file-creation mask for the call: the mask is the whole process's, and
    // the photo writer may be creating a file on its own thread at that moment.
    ::chmod(path, 0777);
    return true;
}
