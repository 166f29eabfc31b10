#pragma once

#include <string>

/// The file-system services the game needs beyond the engine's assets and writable directory: the
/// external-storage root and making a folder there (the photo album). Main-thread only.
class FileUtility {
public:
    /// The external-storage root without a trailing "/", as the device reports it; "" when it does not.
    static std::string getStoragePath();
    /// Creates the one directory `path` (its parent must exist) as any program makes a folder: mode 0777
    /// less the file-creation mask. Where the device's shared storage needs it
    /// (SystemFunctionBackend::sharedStorageNeedsOpenFolders) the folder gets 0777 whatever the mask.
    /// True if it was made or already existed; false otherwise, with errno saying why.
    static bool createDirectory(const char* path);
};
