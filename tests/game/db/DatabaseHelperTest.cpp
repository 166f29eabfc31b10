#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/Db/DatabaseHelper.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "tests/support/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/pawvella-db-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

void writeBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) names.push_back(entry.path().filename());
    return names;
}

// Bytes that are not text, so a copy made in a text mode or cut short shows.
std::string packagedBytes() {
    std::string bytes = "SQLite format 3";
    bytes.push_back('\0');
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>((i * 37) % 256));
    return bytes;
}

/// An installation: an asset tree and a writable directory of its own, with the log kept quiet.
class Installation : public testing::Test {
protected:
    void SetUp() override {
        engine::Files& files = engine::Files::getInstance();
        previousAssets = files.getAssetRoot();
        previousWritable = files.getWritablePath();
        files.setAssetRoot(assets.path);
        files.setSearchPaths({});
        files.setWritablePath(data.path);
        previousSink = engine::Log::setSink([this](engine::LogLevel, const std::string& tag, const std::string& line) {
            log += tag + ": " + line + "\n";
        });
    }
    void TearDown() override {
        engine::Log::setSink(previousSink);
        engine::Files& files = engine::Files::getInstance();
        files.setAssetRoot(previousAssets);
        files.setWritablePath(previousWritable);
    }

    TempDir assets;
    TempDir data;
    std::string log;

private:
    std::string previousAssets;
    std::string previousWritable;
    engine::Log::Sink previousSink;
};

}  // namespace

TEST(DatabaseHelperFileName, IsTheLastComponentOfThePath) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"dress.db", "dress.db"},        {"db/dress.db", "dress.db"}, {"/data/app/assets/dress.db", "dress.db"},
        {"db/", ""},                     {"", ""},                    {"/", ""},
        {"a//dress.db", "dress.db"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, DatabaseHelper::getInstance()->fileName(c.path)) << "path \"" << c.path << "\"";
    }
}

TEST_F(Installation, FreshInstallCopiesThePackagedFileByteForByte) {
    writeBytes(assets.path + "dress.db", packagedBytes());

    EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("dress.db"));

    EXPECT_EQ(packagedBytes(), readBytes(data.path + "dress.db"));
    EXPECT_EQ(std::vector<std::string>{"dress.db"}, namesIn(data.path)) << "a temporary file was left behind";
    EXPECT_EQ(data.path + "dress.db", DatabaseHelper::getInstance()->databasePath("dress.db"));
}

TEST_F(Installation, FolderInThePackagedNameIsKeptForTheSourceButNotTheCopy) {
    writeBytes(assets.path + "db/dress.db", "catalogue in a folder");

    EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("db/dress.db"));
    EXPECT_EQ("catalogue in a folder", readBytes(data.path + "dress.db"));
}

TEST_F(Installation, SecondLaunchKeepsTheExistingCopyUntouched) {
    writeBytes(assets.path + "dress.db", packagedBytes());
    writeBytes(data.path + "dress.db", "the copy the player already has");
    struct stat before {};
    ASSERT_EQ(0, ::stat((data.path + "dress.db").c_str(), &before));

    EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("dress.db"));

    struct stat after {};
    ASSERT_EQ(0, ::stat((data.path + "dress.db").c_str(), &after));
    EXPECT_EQ("the copy the player already has", readBytes(data.path + "dress.db"));
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST_F(Installation, MissingOrEmptyPackagedFileFailsAndNamesIt) {
    struct Case {
        const char* what;
        bool packagedExists;
    };
    for (const Case c : {Case{"missing", false}, Case{"empty", true}}) {
        SCOPED_TRACE(c.what);
        if (c.packagedExists) writeBytes(assets.path + "dress.db", "");

        testing::internal::CaptureStdout();
        EXPECT_FALSE(DatabaseHelper::getInstance()->createDatabase("dress.db"));
        const std::string printed = testing::internal::GetCapturedStdout();

        EXPECT_NE(std::string::npos, printed.find("dress.db")) << printed;
        EXPECT_TRUE(namesIn(data.path).empty()) << "the writable directory should stay empty";
    }
}

TEST_F(Installation, WritableDirectoryThatCannotHoldFilesFailsAndLeavesNothing) {
    writeBytes(assets.path + "dress.db", packagedBytes());
    // A "directory" that is a plain file: nothing can be created in it, whoever runs the test (root too).
    writeBytes(data.path + "not-a-directory", "x");
    engine::Files::getInstance().setWritablePath(data.path + "not-a-directory/");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(DatabaseHelper::getInstance()->createDatabase("dress.db"));
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_NE(std::string::npos, printed.find("not-a-directory/dress.db")) << printed;
    EXPECT_EQ(std::vector<std::string>{"not-a-directory"}, namesIn(data.path));
    EXPECT_EQ("x", readBytes(data.path + "not-a-directory"));
}

TEST_F(Installation, CopyCutShortByTheDeviceLeavesNoFileBehind) {
    writeBytes(assets.path + "dress.db", packagedBytes());
    bool created = true;
    std::string printed;
    {
        // A file-size limit below the catalogue's size makes the write fail after the temporary file
        // exists, as a full disk would.
        testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.isActive());
        testing::internal::CaptureStdout();
        created = DatabaseHelper::getInstance()->createDatabase("dress.db");
        printed = testing::internal::GetCapturedStdout();
    }
    EXPECT_FALSE(created);
    EXPECT_TRUE(namesIn(data.path).empty()) << "left behind: " << (namesIn(data.path).empty() ? "" : namesIn(data.path)[0]);
    EXPECT_NE(std::string::npos, printed.find("dress.db")) << printed;

    // The next launch, with room again, makes the copy.
    EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("dress.db"));
    EXPECT_EQ(packagedBytes(), readBytes(data.path + "dress.db"));
}

TEST_F(Installation, DatabasePathOfAMissingCopyIsEmptyAndReported) {
    testing::internal::CaptureStdout();
    EXPECT_EQ("", DatabaseHelper::getInstance()->databasePath("dress.db"));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, printed.find("lDatabaseExist")) << printed;
}
