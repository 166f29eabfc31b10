/*
 * Ties a temporary directory's life to an object.
 */
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = "/tmp/pawvella-test-XXXXXX";
    // mkdtemp writes the name it chose over the X's in pattern.
    if (::mkdtemp(pattern.data())) directory = pattern + "/";
}

TempDir::~TempDir() {
    if (directory.empty()) return;
    // With an error_code, a failed removal doesn't throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

}  // namespace testsupport
