#pragma once

#include <string>

namespace testsupport {

/// A fresh directory under /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The directory, ending in "/"; empty when it could not be made.
    const std::string& path() const { return directory; }
    /// path() + name.
    std::string file(const std::string& name) const { return directory + name; }

private:
    std::string directory;
};

}  // namespace testsupport
