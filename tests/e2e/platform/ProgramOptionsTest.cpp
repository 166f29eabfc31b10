#include "platform/ProgramOptions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentGuard() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->existed) {
                setenv(it->name.c_str(), it->value.c_str(), 1);
            } else {
                unsetenv(it->name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool existed;
    };
    std::vector<Saved> saved;
};

bool parse(std::vector<std::string> arguments, platform::ProgramOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "pawvella");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return options.parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(ProgramOptionsTest, EveryOptionIsRead) {
    platform::ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--frame", "720x1280", "--headless", "--script", "s.txt", "--trace=t.jsonl", "--shot-dir", "shots",
                       "--data-dir", "/tmp/data", "--pictures-dir", "/tmp/pics/", "--assets", "/tmp/assets"},
                      options, error))
        << error;
    EXPECT_EQ(options.frameWidth, 720);
    EXPECT_EQ(options.frameHeight, 1280);
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.scriptPath, "s.txt");
    EXPECT_EQ(options.tracePath, "t.jsonl");
    EXPECT_EQ(options.shotDirectory, "shots");
    EXPECT_EQ(options.dataDirectory, "/tmp/data/");
    EXPECT_EQ(options.picturesDirectory, "/tmp/pics");
    EXPECT_EQ(options.assetDirectory, "/tmp/assets/");
}

TEST(ProgramOptionsTest, DefaultsFollowTheXdgFolders) {
    testsupport::TempDir home;
    EnvironmentGuard environment;
    environment.set("HOME", home.path().c_str());
    environment.set("XDG_DATA_HOME", nullptr);
    environment.set("XDG_PICTURES_DIR", nullptr);
    environment.set("XDG_CONFIG_HOME", nullptr);

    platform::ProgramOptions plain;
    std::string error;
    ASSERT_TRUE(parse({}, plain, error)) << error;
    EXPECT_EQ(plain.frameWidth, 0);
    EXPECT_FALSE(plain.headless);
    EXPECT_EQ(plain.shotDirectory, ".");
    EXPECT_EQ(plain.dataDirectory, home.path() + ".local/share/pawvella/");
    EXPECT_EQ(plain.picturesDirectory, home.path() + "Pictures");
    EXPECT_FALSE(plain.assetDirectory.empty());
    EXPECT_EQ(plain.assetDirectory.back(), '/');

    // The desktop's user-dirs file names the pictures folder; the environment overrides everything.
    mkdir((home.path() + ".config").c_str(), 0755);
    std::ofstream(home.path() + ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    environment.set("XDG_DATA_HOME", "/srv/data");
    platform::ProgramOptions fromFiles;
    ASSERT_TRUE(parse({}, fromFiles, error)) << error;
    EXPECT_EQ(fromFiles.dataDirectory, "/srv/data/pawvella/");
    EXPECT_EQ(fromFiles.picturesDirectory, home.path() + "Bilder");

    environment.set("XDG_PICTURES_DIR", "/srv/photos/");
    platform::ProgramOptions fromEnvironment;
    ASSERT_TRUE(parse({}, fromEnvironment, error)) << error;
    EXPECT_EQ(fromEnvironment.picturesDirectory, "/srv/photos");
}

TEST(ProgramOptionsTest, BadCommandLinesAreRefusedWithAReason) {
    const struct {
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"frame"}, "unknown option 'frame'"},
        {{"--script"}, "--script needs a value"},
        {{"--trace="}, "--trace needs a value"},
        {{"--frame", "640"}, "WIDTHxHEIGHT"},
        {{"--frame", "640x"}, "WIDTHxHEIGHT"},
        {{"--frame", "x960"}, "WIDTHxHEIGHT"},
        {{"--frame", "0x960"}, "WIDTHxHEIGHT"},
        {{"--frame", "-640x960"}, "WIDTHxHEIGHT"},
        {{"--frame", "640x960x2"}, "WIDTHxHEIGHT"},
        {{"--frame", "99999x960"}, "WIDTHxHEIGHT"},
        {{"--frame=640*960"}, "WIDTHxHEIGHT"},
    };
    for (const auto& c : cases) {
        platform::ProgramOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.arguments[0];
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.arguments[0] << " gave: " << error;
    }
}

}  // namespace
