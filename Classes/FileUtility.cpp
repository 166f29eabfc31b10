#include "FileUtility.h"

#include <sys/stat.h>

#include <cerrno>

#include "SystemFunction.h"
#include "SystemFunctionBackend.h"
#include "engine/base/Assert.h"

std::string FileUtility::getStoragePath() {
    SystemFunction systemFunction;
    return systemFunction.getSdCardPath();
}

bool FileUtility::createDirectory(const char* path) {
    PAW_ASSERT(path, "createDirectory without a path");
    if (!path) return false;
    if (::mkdir(path, 0777) != 0) return errno == EEXIST;
    // On a desktop the mask is the account's say in who may touch its files: an album open to every
    // local user would let any of them delete or replace a child's photos. Only a phone's shared
    // storage needs the wide mode. Set by chmod rather than by clearing the mask for the call: the mask
    // is the whole process's, and the photo writer may be creating a file on its own thread.
    if (SystemFunctionBackend::current().sharedStorageNeedsOpenFolders()) ::chmod(path, 0777);
    return true;
}
