/*
 * Checks where the storage path comes from and how the album folder is made. Folder cases work in
 * a TempDir of their own, set a known umask where the mode depends on it, and read the permissions
 * back from disk. The installed SystemFunctionBackend picks the policy: if it says shared storage
 * needs open folders the album ends at 0777, otherwise the umask decides. That backend is global,
 * so a case that installs one also removes it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Classes/FileUtility.h"
#include "Classes/SystemFunctionBackend.h"
#include "app/PlatformSystemFunctions.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array, not a
    // literal. On failure the path is empty.
    TempDir() {
        char pattern[] = "/tmp/pawvella-fileutility-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code form does not throw on a file system error, which would end the program
        // if it left a destructor.
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// Gives 0 when stat fails; the mask drops the file type bits and keeps the permission bits.
mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

/// Sets a file-creation mask for the test and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous); }

private:
    mode_t previous;
};

}  // namespace

TEST(FileUtility, StoragePathIsWhatTheDeviceReports) {
    PlatformSystemFunctions& platform = PlatformSystemFunctions::getInstance();
    SystemFunctionBackend::install(&platform);
    platform.setPicturesRoot("/home/child/Pictures/");
    EXPECT_EQ("/home/child/Pictures", FileUtility::getStoragePath());
    platform.setPicturesRoot("");
    // An empty root stays empty and does not turn into "/".
    EXPECT_EQ("", FileUtility::getStoragePath());
    SystemFunctionBackend::install(nullptr);
}

TEST(FileUtility, CreatedAlbumFollowsTheCreationMaskOnTheDesktop) {
    // Any local user could delete or replace a child's photos in an album open to everyone.
    struct Case {
        mode_t mask;
        mode_t expected;
    };
    // Expected is 0777 without the mask's bits: 077 leaves 0700, 022 leaves 0755, 002 leaves 0775.
    for (const Case& c : {Case{077, 0700}, Case{022, 0755}, Case{002, 0775}}) {
        TempDir storage;
        const std::string album = storage.path + "/Pawvella";
        ScopedUmask mask(c.mask);

        EXPECT_TRUE(FileUtility::createDirectory(album.c_str()));

        EXPECT_TRUE(fs::is_directory(album));
        EXPECT_EQ(c.expected, permissionsOf(album))
            << std::oct << "under mask " << c.mask << " got " << permissionsOf(album);
        // umask can be read only by setting it, so this sets the value that should already be
        // there and checks the one returned.
        EXPECT_EQ(c.mask, ::umask(c.mask)) << "the process mask should be left alone";
    }
}

namespace {

/// A device whose shared storage is read by other users' apps, as a phone's is.
class SharedStorageDevice : public SystemFunctionBackend {
public:
    SharedStorageDevice() { install(this); }
    ~SharedStorageDevice() override { install(nullptr); }
    void showMoreGame() override {}
    std::string getSdCardPath() override { return {}; }
    void popAlertDialog(const char*) override {}
    void refreshDCIM(const std::string&) override {}
    bool sharedStorageNeedsOpenFolders() const override { return true; }
};

}  // namespace

TEST(FileUtility, CreatedAlbumIsOpenToEveryoneWhereSharedStorageNeedsIt) {
    TempDir storage;
    const std::string album = storage.path + "/Pawvella";
    // Under this mask mkdir alone could give no more than 0700, so 0777 below needs more than the
    // mode passed to mkdir.
    ScopedUmask restrictive(077);
    SharedStorageDevice phone;

    EXPECT_TRUE(FileUtility::createDirectory(album.c_str()));

    EXPECT_EQ(0777u, permissionsOf(album)) << std::oct << "got " << permissionsOf(album);
    EXPECT_EQ(077u, ::umask(077)) << "the process mask should be left alone";
}

TEST(FileUtility, ExistingDirectoryIsSuccessAndLeftAsItIs) {
    TempDir storage;
    const std::string album = storage.path + "/Pawvella";
    // 0700 differs from 0777 and from what a mask of 022 leaves, so a changed mode would show.
    ASSERT_EQ(0, ::mkdir(album.c_str(), 0700));
    std::ofstream(album + "/1700000000000.jpg") << "photo";

    EXPECT_TRUE(FileUtility::createDirectory(album.c_str()));

    EXPECT_EQ(0700u, permissionsOf(album));
    EXPECT_TRUE(fs::exists(album + "/1700000000000.jpg"));
}

TEST(FileUtility, MissingParentFailsAndCreatesNothing) {
    TempDir storage;
    // Two levels are missing, and createDirectory() makes only the last one.
    const std::string album = storage.path + "/no-such-card/Pawvella";

    EXPECT_FALSE(FileUtility::createDirectory(album.c_str()));

    EXPECT_TRUE(fs::is_empty(storage.path));
}
