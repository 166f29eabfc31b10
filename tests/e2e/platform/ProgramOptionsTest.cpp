/*
 * Checks how command-line arguments, configuration files and environment variables combine into
 * the settings of a ProgramOptions object. Most tests first arrange the environment or write files
 * into a temporary folder, then run the parse helper, which builds an argv and hands it to the
 * options, and finally compare the resulting fields, error or warnings. The environment belongs to
 * the whole process, so changes go through a guard that undoes them when the test's scope ends.
 * Both the variables and the files must be in place before the parse, because its results depend
 * on them.
 */
#include "platform/runner/ProgramOptions.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentGuard {
public:
    // A null value removes the variable, which differs from setting it to an empty string. The old
    // value is copied before the change, since the pointer from getenv may not survive setenv or
    // unsetenv. Setting one name twice saves two entries, the second holding the first's value.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Undoes the newest change first, so a name set twice ends with the value it had before the
    // guard. If X was "a" and was set to "b", then "c", the saved values are "a" and "b"; going
    // backwards restores "b", then "a". Going forwards would leave "b".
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
        // Tells a variable that was unset from one that was empty, as both are saved with an empty
        // value.
        bool existed;
    };
    std::vector<Saved> saved;
};

// A configuration folder of the test's own ($XDG_CONFIG_HOME, with its pawvella/ in it), and no
// pictures folder named by the environment, for the files in it to name one.
struct ConfigHome {
    ConfigHome() {
        environment.set("XDG_CONFIG_HOME", folder.path().c_str());
        environment.set("XDG_PICTURES_DIR", nullptr);
        mkdir(folder.file("pawvella").c_str(), 0755);
    }
    std::string file(const std::string& name) const { return folder.file(name); }

    // Declared before the guard, so it is destroyed after it: the variables stop naming this
    // folder while the folder object still exists.
    testsupport::TempDir folder;
    EnvironmentGuard environment;
};

// Takes the arguments by value because argv needs writable characters that live through the call.
// The program name goes in before any pointer is taken, as inserting afterwards would move the
// strings and leave the pointers stale. No null pointer closes argv, so only the count marks its
// end.
bool parse(std::vector<std::string> arguments, platform::ProgramOptions& options, std::string& error) {
    arguments.insert(arguments.begin(), "pawvella");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    return options.parse(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(ProgramOptionsTest, EveryOptionIsRead) {
    platform::ProgramOptions options;
    std::string error;
    // Mixes the two spellings, a value as the next argument and a value after "=". The folders
    // also pin the trailing slash: data and assets gain one when it is absent, while the pictures
    // folder loses its own.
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
    // The temporary folder's path already ends in a slash, so the relative part is appended
    // without one.
    EXPECT_EQ(plain.dataDirectory, home.path() + ".local/share/pawvella/");
    EXPECT_EQ(plain.picturesDirectory, home.path() + "Pictures");
    EXPECT_FALSE(plain.assetDirectory.empty());
    EXPECT_EQ(plain.assetDirectory.back(), '/');

    // The desktop's user-dirs file names the pictures folder; the environment overrides everything.
    mkdir((home.path() + ".config").c_str(), 0755);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the next parse reads it.
    std::ofstream(home.path() + ".config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    environment.set("XDG_DATA_HOME", "/srv/data");
    platform::ProgramOptions fromFiles;
    ASSERT_TRUE(parse({}, fromFiles, error)) << error;
    EXPECT_EQ(fromFiles.dataDirectory, "/srv/data/pawvella/");
    EXPECT_EQ(fromFiles.picturesDirectory, home.path() + "Bilder");

    // The user-dirs file still names Bilder here, so this result shows that the variable wins over
    // it.
    environment.set("XDG_PICTURES_DIR", "/srv/photos/");
    platform::ProgramOptions fromEnvironment;
    ASSERT_TRUE(parse({}, fromEnvironment, error)) << error;
    EXPECT_EQ(fromEnvironment.picturesDirectory, "/srv/photos");
}

TEST(ProgramOptionsTest, WithoutHomeOrWithRelativeXdgFoldersNothingGoesUnderTheCurrentFolder) {
    const passwd* account = ::getpwuid(::getuid());
    ASSERT_NE(account, nullptr);
    // Copied at once, because getpwuid may return static storage that a later call overwrites.
    const std::string accountHome = account->pw_dir;
    struct Case {
        const char* what;
        const char* home;
        const char* dataHome;
        const char* picturesDir;
    };
    // The XDG rules: a relative path in these variables is invalid and ignored.
    for (const Case& c : {Case{"HOME unset", nullptr, nullptr, nullptr}, Case{"HOME empty", "", nullptr, nullptr},
                          Case{"relative XDG folders", nullptr, "data", "photos"},
                          Case{"a relative HOME", "child", "./data", "../photos"}}) {
        SCOPED_TRACE(c.what);
        EnvironmentGuard environment;
        environment.set("HOME", c.home);
        environment.set("XDG_DATA_HOME", c.dataHome);
        environment.set("XDG_PICTURES_DIR", c.picturesDir);
        // Shares the data folder's value, so the configuration folder is unset or relative in step
        // with it.
        environment.set("XDG_CONFIG_HOME", c.dataHome);
        platform::ProgramOptions options;
        std::string error;
        ASSERT_TRUE(parse({}, options, error)) << error;
        // In all four cases the expected folder comes from the account's entry in the user
        // database, even for the relative HOME "child".
        EXPECT_EQ(options.dataDirectory, accountHome + "/.local/share/pawvella/");
        EXPECT_EQ(options.picturesDirectory, accountHome + "/Pictures");
    }
}

TEST(ProgramOptionsTest, BadCommandLinesAreRefusedWithAReason) {
    const struct {
        std::vector<std::string> arguments;
        const char* expected;
    } cases[] = {
        {{"--fulscreen"}, "unknown option '--fulscreen'"},
        {{"--nosound=maybe"}, "--nosound takes yes or no"},
        {{"frame"}, "unknown option 'frame'"},
        {{"--script"}, "--script needs a value"},
        {{"--trace="}, "--trace needs a value"},
        {{"--frame", "640"}, "WIDTHxHEIGHT"},
        {{"--frame", "640x"}, "WIDTHxHEIGHT"},
        {{"--frame", "x960"}, "WIDTHxHEIGHT"},
        {{"--frame", "0x960"}, "WIDTHxHEIGHT"},
        {{"--frame", "-640x960"}, "WIDTHxHEIGHT"},
        {{"--frame", "640x960x2"}, "WIDTHxHEIGHT"},
        {{"--frame", "99999x960"}, "more pixels than an 8K screen"},
        {{"--frame", "6000x6000"}, "more pixels than an 8K screen"},
        {{"--frame=640*960"}, "WIDTHxHEIGHT"},
    };
    // The expected text is only a part of the message. The size limit is on the product and not on
    // a side: 6000x6000 is 36,000,000 pixels against the 33,177,600 of 7680x4320, although 6000 is
    // less than 7680.
    for (const auto& c : cases) {
        platform::ProgramOptions options;
        std::string error;
        EXPECT_FALSE(parse(c.arguments, options, error)) << c.arguments[0];
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.arguments[0] << " gave: " << error;
    }
}

// The switches a parent sets: the system's file, then the user's, then the command line, each later one
// winning for the switches it names; a bad line is reported where it is and changes nothing.
TEST(ProgramOptionsTest, SwitchesComeFromTheConfigurationFilesAndTheCommandLineWins) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("system.conf")) << "# set by the school\n"
                                              "noquit = yes\n"
                                              "fullscreen=true\n"
                                              "nosound = yes\n"
                                              "scan = yes\n";
    std::ofstream(dir.file("user.conf")) << "\n"
                                            "  nosound = no   # the child wants to hear it\n"
                                            "fullscreen\n"
                                            "colour = blue\n"
                                            "noquit = sometimes\n"
                                            "reduced-motion = yes\n";
    const struct {
        std::vector<std::string> arguments;
        bool fullscreen, noSound, noQuit, scan, reducedMotion;
    } cases[] = {
        {{}, true, false, true, true, true},
        {{"--nosound"}, true, true, true, true, true},
        {{"--fullscreen=no", "--noquit=off", "--scan=no", "--reduced-motion=no"}, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        platform::ProgramOptions options;
        // Listed from weakest to strongest. The missing file in the middle must add no warning, or
        // the count of three below would fail.
        options.configFiles = {dir.file("system.conf"), dir.file("missing.conf"), dir.file("user.conf")};
        std::string error;
        ASSERT_TRUE(parse(c.arguments, options, error)) << error;
        const std::string given = c.arguments.empty() ? "no arguments" : c.arguments[0];
        EXPECT_EQ(options.fullscreen, c.fullscreen) << given;
        EXPECT_EQ(options.noSound, c.noSound) << given;
        EXPECT_EQ(options.noQuit, c.noQuit) << given;
        EXPECT_EQ(options.scan, c.scan) << given;
        EXPECT_EQ(options.reducedMotion, c.reducedMotion) << given;
        ASSERT_EQ(options.configWarnings.size(), 3u) << given;
        // Searching backwards from position 0 can only match at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(options.configWarnings[0].rfind(dir.file("user.conf") + ":3: ignored 'fullscreen'", 0), 0u)
            << options.configWarnings[0];
        EXPECT_EQ(options.configWarnings[1].rfind(dir.file("user.conf") + ":4: ", 0), 0u) << options.configWarnings[1];
        EXPECT_EQ(options.configWarnings[2].rfind(dir.file("user.conf") + ":5: ", 0), 0u) << options.configWarnings[2];
    }
}

TEST(ProgramOptionsTest, TheUsersConfigurationFileIsUnderXdgConfigHome) {
    testsupport::TempDir config;
    EnvironmentGuard environment;
    environment.set("XDG_CONFIG_HOME", config.path().c_str());
    mkdir(config.file("pawvella").c_str(), 0755);
    std::ofstream(config.file("pawvella/pawvella.conf")) << "noquit = yes\n";
    platform::ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error)) << error;
    EXPECT_TRUE(options.noQuit);
    // The user's file comes last in the list, which is what lets it override the files before it.
    EXPECT_EQ(options.configFiles.back(), config.file("pawvella/pawvella.conf"));
}

TEST(ProgramOptionsTest, AConfigurationFileThatIsAPipeOrADeviceIsIgnoredWithoutWaiting) {
    ConfigHome config;
    // Opening a FIFO for reading waits for a writer; /dev/zero never ends.
    ASSERT_EQ(0, ::mkfifo(config.file("pawvella/pawvella.conf").c_str(), 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", config.file("user-dirs.dirs").c_str()));
    platform::ProgramOptions options;
    std::string error;
    // Neither file may make the parse fail. A parser that read them like ordinary files would hang
    // here instead of reporting a failed check.
    ASSERT_TRUE(parse({}, options, error)) << error;
    EXPECT_FALSE(options.noQuit);
}

// Some editors begin a UTF-8 file with a byte-order mark, which the first line must not take for its own.
TEST(ProgramOptionsTest, FilesThatBeginWithAByteOrderMarkAreReadAsWithout) {
    ConfigHome config;
    // A hex escape takes in every hex digit that follows, and it ends here only because "n" is not
    // one. A key starting with a to f would need the literal split after the mark.
    std::ofstream(config.file("pawvella/pawvella.conf")) << "\xEF\xBB\xBFnoquit = yes\n";
    std::ofstream(config.file("user-dirs.dirs")) << "\xEF\xBB\xBFXDG_PICTURES_DIR=\"/srv/photos\"\n";
    platform::ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error)) << error;
    EXPECT_TRUE(options.noQuit);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(options.configWarnings.empty()) << options.configWarnings.front();
    EXPECT_EQ(options.picturesDirectory, "/srv/photos");
}

}  // namespace
