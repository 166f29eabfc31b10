/*
 * Checks file lookup, atomic writes and the stored settings against real files in temporary
 * folders, with child processes as the writers that die or work elsewhere. Files and Settings are
 * shared by the process, so the lookup tests set the root and the search list first, and the
 * settings tests use a fixture that points the writable path at a folder of their own. Settings
 * reads its file at the first get after a reload, not in the reload, so a test that expects log
 * lines starts capturing between the two. A temporary carries its writer's process id in its name,
 * and the clean-up tests turn on whether that writer is still at work.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/OtherPidNamespace.h"
#include "tests/support/PermissionBits.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testsupport::CapturedLog;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Makes the folders on the way, so a test can name a nested path at once.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Lists hidden names as well and sorts them, since a directory has no fixed order; a forgotten
// temporary therefore breaks an exact comparison.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The id of a process that has ended: temporaries named after it are stale.
std::string endedProcessId() {
    // The child leaves through _exit, so it runs none of the exit handlers it shares with the test
    // program. It must also be waited for: until then it would keep its id as a zombie and could
    // still seem alive.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
}

}  // namespace

TEST(Files, LooksInEachSearchPathInOrderThenAtTheRoot) {
    TempDir assets;
    writeText(assets.file("hd/common/a.png"), "hd");
    writeText(assets.file("sd/common/a.png"), "sd");
    writeText(assets.file("sd/common/b.png"), "sd-b");
    writeText(assets.file("dress.db"), "db");
    writeText(assets.file("sound/button_play.mp3"), "at root of sound");

    Files& files = Files::getInstance();
    files.setAssetRoot(assets.path());
    // Folders are given with and without the closing slash, and both forms must work. The order
    // counts: a.png is in both of the first two and comes from hd, while b.png is only in sd.
    files.setSearchPaths({"hd/", "sd", "data/", "sound/"});
    EXPECT_EQ("hd", files.getStringFromFile("common/a.png").value_or(""));
    EXPECT_EQ("sd-b", files.getStringFromFile("common/b.png").value_or(""));
    EXPECT_EQ(assets.file("dress.db"), files.fullPathForFilename("dress.db"));
    // A name that already carries its folder is found at the root too.
    EXPECT_TRUE(files.isFileExist("sound/button_play.mp3"));

    files.setSearchPaths({"sd/"});  // replaces the list
    EXPECT_EQ("sd", files.getStringFromFile("common/a.png").value_or(""));

    // The lookups above are outside this capture, so the one line belongs to the missing file and
    // must name it as it was asked for.
    CapturedLog log;
    EXPECT_FALSE(files.getDataFromFile("common/missing.png"));
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].find("common/missing.png"));
}

TEST(Files, APictureFoundInADenseFolderSaysHowDense) {
    TempDir assets;
    writeText(assets.file("hd/common/a.png"), "hd");
    writeText(assets.file("sd/common/b.png"), "sd-b");
    writeText(assets.file("dialog.png"), "root");

    Files& files = Files::getInstance();
    files.setAssetRoot(assets.path());
    files.setSearchPaths({"hd", "sd/"});
    // Named with a slash here and without one in the list, yet it is the same folder.
    files.setPixelsPerUnit("hd/", 2);
    struct Case {
        const char* name;
        std::string path;
        float density;
    };
    // Only a picture found in the dense folder gets its density. Another search folder, the root
    // and a name found nowhere all give 1.
    const Case cases[] = {
        {"common/a.png", assets.file("hd/common/a.png"), 2},
        {"common/b.png", assets.file("sd/common/b.png"), 1},
        {"dialog.png", assets.file("dialog.png"), 1},
        {"common/missing.png", "", 1},
    };
    for (const Case& c : cases) {
        const Files::Found found = files.locate(c.name);
        EXPECT_EQ(found.path, c.path) << c.name;
        EXPECT_EQ(found.pixelsPerUnit, c.density) << c.name;
    }
    // Setting the list drops the densities even when the same folders are in it, so
    // setPixelsPerUnit has to come after setSearchPaths.
    files.setSearchPaths({"hd/", "sd/"});
    EXPECT_EQ(files.locate("common/a.png").pixelsPerUnit, 1) << "a new list starts plain";
}

TEST(Files, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    TempDir dir;
    std::string path = dir.file("out.txt");
    ASSERT_TRUE(writeFileAtomically(path, "first", 5));
    ASSERT_TRUE(writeFileAtomically(path, "second", 6));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ("second", text);

    CapturedLog log;
    // The write does not make missing folders; it fails and logs one line.
    EXPECT_FALSE(writeFileAtomically(dir.file("no/such/dir/out.txt"), "x", 1));
    EXPECT_EQ(1u, log.lines().size());
    int entries = 0;
    // Hidden entries are counted too, so the 1 below is out.txt alone.
    for (auto& entry : fs::directory_iterator(dir.path())) entries += entry.exists();
    EXPECT_EQ(1, entries) << "no temporary file may be left behind";
}

TEST(Files, AtomicWriteGivesTheFileTheModeTheCreationMaskAllowsAndLeavesTheMaskAlone) {
    TempDir dir;
    const mode_t previous = ::umask(027);
    const bool written = writeFileAtomically(dir.file("kept.txt"), "x", 1);
    // umask can be read only by setting it, so this one call gets the mask left by the write and
    // restores the earlier one. It comes before the first ASSERT, so a failure cannot leave the
    // changed mask to later tests.
    const mode_t after = ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(after, 027u);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("kept.txt").c_str(), &info), 0);
    // A new file starts from 0666, and the mask 027 takes write from the group and everything from
    // others: 0640.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(Files, AWriteKilledHalfWayLeavesOnlyAHiddenTemporaryThatTheNextCleanUpRemoves) {
    TempDir album;
    const std::string photo = album.file("1700000000000.jpg");
    // The kernel kills a writer that passes its file-size limit: a real death in the middle of write().
    const pid_t writer = ::fork();
    if (writer == 0) {
        // With 4096 bytes to write, the limit of 1000 is met inside the content. The core limit of
        // 0 keeps the death from leaving a core file.
        const rlimit noCore{0, 0}, small{1000, 1000};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        // If the signal were ignored, the write would merely fail with an error and could tidy up
        // after itself. The default action kills the process, so none of its clean-up code runs.
        std::signal(SIGXFSZ, SIG_DFL);
        const std::vector<char> bytes(4096, 'j');
        std::string error;
        writeFileAtomically(photo, bytes.data(), bytes.size(), error);
        ::_exit(0);
    }
    ASSERT_GT(writer, 0);
    int status = 0;
    ::waitpid(writer, &status, 0);
    // Had the child survived its write, it would have left with _exit(0) and this check would
    // fail.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;

    std::vector<std::string> left = namesIn(album.path());
    ASSERT_EQ(1u, left.size());
    const std::string temporary = left[0];
    EXPECT_EQ(0u, temporary.rfind(".1700000000000.jpg.tmp-" + std::to_string(writer) + "-", 0))
        << temporary << ": viewers list a name without a leading dot";

    // Each file below tries one part of the rule: an ended writer, a living one, a name the filter
    // refuses, and a finished photo.
    const std::string dead = endedProcessId(), alive = std::to_string(::getpid());
    writeText(album.file("1700000000001.jpg.tmp-" + dead + "-0-1a2b"), "as the last version named them");
    writeText(album.file(".1700000000002.jpg.tmp-" + alive + "-0-1a2b"), "being written by us");
    writeText(album.file("holiday.jpg.tmp-" + dead + "-0-1a2b"), "another program's");
    writeText(album.file("1700000000003.jpg"), "a photo");
    // Thirteen characters and ".jpg" make 17. The filter is given the name the finished file would
    // have, without the dot in front and the temporary's ending, so "holiday.jpg" with its 11
    // characters is refused.
    const auto isPhoto = [](const std::string& name) { return name.size() == 17 && name.substr(13) == ".jpg"; };

    CapturedLog log;
    // The two are the temporary of the killed writer and the one without a leading dot; both
    // belong to ended processes and to photo names.
    EXPECT_EQ(2, removeStaleTemporariesIn(album.path(), isPhoto, "photo"));

    std::vector<std::string> expected = {".1700000000002.jpg.tmp-" + alive + "-0-1a2b", "1700000000003.jpg",
                                         "holiday.jpg.tmp-" + dead + "-0-1a2b"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, namesIn(album.path()));
    EXPECT_EQ(1, log.count(temporary + ", left by an interrupted write")) << log.text();
}

namespace {

// The photo album's rule in small: the name's number plus one.
std::string nextNumberIn(const std::string& folder, const std::string& taken) {
    // The folder must end in a slash, or stoi would be given "/10.jpg" and throw. From "10.jpg" it
    // reads 10 and stops at the dot, which gives "11.jpg".
    return folder + std::to_string(std::stoi(taken.substr(folder.size())) + 1) + ".jpg";
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(Files, ANewFileTakesTheFirstFreeNameAndReplacesNothingThatHasItsName) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> take;  // puts something at a name
    };
    // The link is the subtle case: a test for existence that follows it finds nothing and would
    // call the name free, though something is there to be replaced.
    const std::vector<Case> cases = {
        {"a photo", [](const std::string& path) { writeText(path, "an earlier photo"); }},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }},
        {"a link to nowhere", [](const std::string& path) { fs::create_symlink("/nonexistent/photo", path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir album;
        const std::string folder = album.path();
        c.take(album.file("10.jpg"));
        c.take(album.file("11.jpg"));
        // symlink_status looks at the entry itself, so the link is compared as a link and not as
        // its missing target.
        const fs::file_type taken = fs::symlink_status(album.file("10.jpg")).type();
        const auto next = [&folder](const std::string& taken) { return nextNumberIn(folder, taken); };
        std::string placed, error;
        // 10 and 11 are taken, so next is asked twice, each time with the name that was just
        // refused, and 12 is the first free one.
        ASSERT_TRUE(writeNewFileAtomically(album.file("10.jpg"), "new", 3, next, placed, error)) << error;
        EXPECT_EQ(placed, album.file("12.jpg"));
        EXPECT_EQ(contentOf(placed), "new");
        ASSERT_TRUE(writeNewFileAtomically(album.file("13.jpg"), "free", 4, next, placed, error)) << error;
        EXPECT_EQ(placed, album.file("13.jpg")) << "a free name is taken as it is";
        // A replaced folder or link would show here as a regular file.
        for (const char* name : {"10.jpg", "11.jpg"}) EXPECT_EQ(fs::symlink_status(album.file(name)).type(), taken);
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"10.jpg", "11.jpg", "12.jpg", "13.jpg"}));
    }

    // When every name offered is taken, nothing is written and nothing is left.
    TempDir album;
    writeText(album.file("10.jpg"), "an earlier photo");
    std::string placed, error;
    EXPECT_FALSE(writeNewFileAtomically(album.file("10.jpg"), "new", 3, [](const std::string&) { return ""; }, placed,
                                        error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_EQ(namesIn(album.path()), std::vector<std::string>{"10.jpg"});
    EXPECT_EQ(contentOf(album.file("10.jpg")), "an earlier photo");
}

TEST(Files, WritersOfOneNameAtOnceEachGetAWholeFileOfTheirOwn) {
    TempDir album;
    const std::string folder = album.path();
    constexpr int kWriters = 6, kEach = 20;
    // Sized before the threads start, and each thread appends only to its own entry, so no lock is
    // needed.
    std::vector<std::vector<std::string>> placedBy(kWriters);
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&, writer] {
            // Both letter and length tell the writers apart: writer 2 writes 20002 times 'c'. A
            // file that was mixed, cut short or taken over by another writer would not match.
            const std::string content(20000 + writer, static_cast<char>('a' + writer));
            for (int i = 0; i < kEach; ++i) {
                std::string placed, error;
                const auto next = [&folder](const std::string& taken) { return nextNumberIn(folder, taken); };
                // All the writers start from the same name each time, so they keep competing for
                // the same next free number.
                if (writeNewFileAtomically(folder + "1000.jpg", content.data(), content.size(), next, placed, error)) {
                    placedBy[writer].push_back(placed);
                }
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    std::set<std::string> all;
    for (int writer = 0; writer < kWriters; ++writer) {
        ASSERT_EQ(placedBy[writer].size(), static_cast<size_t>(kEach));
        for (const std::string& path : placedBy[writer]) {
            all.insert(path);
            EXPECT_EQ(contentOf(path), std::string(20000 + writer, static_cast<char>('a' + writer))) << path;
        }
    }
    // The set drops doubles, so 6 * 20 = 120 paths in it mean that no name was given out twice.
    EXPECT_EQ(all.size(), static_cast<size_t>(kWriters * kEach));
    EXPECT_EQ(namesIn(folder).size(), static_cast<size_t>(kWriters * kEach)) << "and no temporary left";
}

// A copy of the game in a sandbox (its own PID namespace) sharing the pictures folder: the process id in
// its temporary's name means nothing here, and must not get the temporary removed while it is written.
TEST(Files, ATemporaryBeingWrittenInAnotherPidNamespaceStaysUntilItsWriterEnds) {
    TempDir album;
    const std::string photo = album.file("1700000000000.jpg");
    // No process here has this id any more, so judged by its number alone the temporary would look
    // stale.
    const std::string noneHere = endedProcessId();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t sandbox = testsupport::startWriterInAnotherPidNamespace(std::stoi(noneHere), photo, ready[1]);
    ::close(ready[1]);
    // A negative result means the namespace could not be made, which is a limit of the machine and
    // not a failure of the code under test.
    if (sandbox < 0) {
        ::close(ready[0]);
        GTEST_SKIP() << "no PID namespace can be made here (needs root)";
    }
    char got = 0;
    // Waits until the writer reports that it is at its write. Our copy of the writing end is
    // closed by now, so if the writer dies early this read returns 0 instead of waiting for ever.
    ASSERT_EQ(::read(ready[0], &got, 1), 1) << "the writer never reached its write";
    ::close(ready[0]);
    const std::vector<std::string> writing = namesIn(album.path());
    ASSERT_EQ(writing.size(), 1u);
    EXPECT_EQ(writing[0].rfind(".1700000000000.jpg.tmp-" + noneHere + "-", 0), 0u) << writing[0];

    const auto isPhoto = [](const std::string& name) { return name == "1700000000000.jpg"; };
    // The same call is made again after the writer's death. Only the writer has changed between
    // the two, so the different results must come from it.
    EXPECT_EQ(removeStaleTemporariesIn(album.path(), isPhoto, "photo"), 0);
    EXPECT_EQ(namesIn(album.path()), writing) << "removed while its writer is at work";

    ::kill(sandbox, SIGKILL);  // the namespace ends with its first process
    // Collects every child until none is left, so that the writer is surely gone before the second
    // clean-up.
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
    EXPECT_EQ(removeStaleTemporariesIn(album.path(), isPhoto, "photo"), 1);
    EXPECT_TRUE(namesIn(album.path()).empty());
}

// Gives each settings test an empty folder and a Settings with nothing in memory. The folder is a
// member, so it is still there during TearDown.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the reload, so that the next read looks in this test's folder.
        Files::getInstance().setWritablePath(dir.path());
        Settings::getInstance().reload();
    }
    // Drops the values this test left in memory, so that the next one cannot see them.
    void TearDown() override { Settings::getInstance().reload(); }
    TempDir dir;
};

TEST_F(SettingsTest, UnwrittenKeysReadAsFalseZeroAndEmpty) {
    Settings& settings = Settings::getInstance();
    EXPECT_FALSE(settings.getBool("kIs_Loaded"));
    EXPECT_EQ(0, settings.getInt("count"));
    EXPECT_EQ("", settings.getString("name"));
}

TEST_F(SettingsTest, FlushedValuesSurviveARelaunchAndAreTraced) {
    Trace& trace = Trace::getInstance();
    trace.setCapture(true);
    trace.clearLines();
    Settings& settings = Settings::getInstance();
    settings.setBool("kIs_Sound", false);
    settings.setInt("count", 7);
    // These are characters with a meaning in XML; unescaped, they would break the file or change
    // the value.
    settings.setString("name", "Bo <&> \"x\"");
    settings.setString("spaces", "  ");
    // An XML reader turns a bare carriage return into a line feed, so this value survives only if
    // the returns are written in escaped form.
    settings.setString("lines", "a\r\nb\rc");
    ASSERT_TRUE(settings.flush());
    trace.setCapture(false);
    // Five values set and one flush make six lines, with the flush last.
    EXPECT_EQ(6u, trace.lines().size());
    EXPECT_NE(std::string::npos, trace.lines().back().find("\"ev\":\"flush\""));

    // Forgets what is in memory, so the values below can come only from the file.
    settings.reload();
    EXPECT_FALSE(settings.getBool("kIs_Sound"));
    EXPECT_EQ(7, settings.getInt("count"));
    EXPECT_EQ("Bo <&> \"x\"", settings.getString("name"));
    EXPECT_EQ("  ", settings.getString("spaces"));
    EXPECT_EQ("a\r\nb\rc", settings.getString("lines"));
}

TEST_F(SettingsTest, UnflushedValuesAreLostButACorruptFileReadsAsEmpty) {
    Settings& settings = Settings::getInstance();
    settings.setBool("kIs_Loaded", true);
    // Nothing was flushed, so the reload loses the value.
    settings.reload();
    EXPECT_FALSE(settings.getBool("kIs_Loaded"));

    // Cut in the middle of the value, as a broken write could leave it.
    writeText(settings.filePath(), "<settings><value key=\"kIs_Sound\" type=\"bool\">tr");
    settings.reload();
    CapturedLog log;
    EXPECT_FALSE(settings.getBool("kIs_Sound"));
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_NE(std::string::npos, log.lines()[0].find("settings.xml"));
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsKeptAsideAtTheFirstWriteAndNeverBlocksOrFloods) {
    Settings& settings = Settings::getInstance();
    const std::string path = settings.filePath();
    struct Case {
        const char* what;
        std::function<void()> make;
        fs::file_type kept;  // what the aside name holds afterwards
    };
    // An ASSERT in one of these functions leaves only that function, not the test.
    const std::vector<Case> cases = {
        {"cut short", [&] { writeText(path, "<settings><value key=\"kIs_Sound\" type=\"bool\">tr"); },
         fs::file_type::regular},
        {"no settings inside", [&] { writeText(path, "<photos/>"); }, fs::file_type::regular},
        // Opening one for reading waits for a writer that never comes.
        {"a FIFO", [&] { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)); }, fs::file_type::fifo},
        // Reads without end until memory runs out.
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, fs::file_type::symlink},
        {"a folder", [&] { fs::create_directory(path); }, fs::file_type::directory},
        // Sparse: costs no disk, but read whole it would cost its size in memory.
        {"over the size limit",
         [&] {
             // The start of the file is valid and stores true, so reading false below shows that
             // the size alone had it refused.
             writeText(path, "<settings><value key=\"kIs_Sound\" type=\"bool\">true</value></settings>");
             fs::resize_file(path, 2 * Settings::kLargestFile);
         },
         fs::file_type::regular},
        {"not readable by the player", [&] {
             // The content is good here too, so only the missing permission can be the reason for
             // the refusal.
             writeText(path, "<settings><value key=\"kIs_Sound\" type=\"bool\">true</value></settings>");
             fs::permissions(path, fs::perms::none);
         },
         fs::file_type::regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const fs::file_status before = fs::symlink_status(path);
        std::error_code noError;
        // Only a regular file has a size to compare; asking for the size of a folder or a FIFO is
        // an error.
        const auto sizeBefore = fs::is_regular_file(before) ? fs::file_size(path) : 0;
        // Each case needs its own reload, or the values of the case before would still answer the
        // get.
        settings.reload();

        CapturedLog log;
        {
            testsupport::PermissionBits bind;  // a mode-000 file is readable to root
            EXPECT_FALSE(settings.getBool("kIs_Sound"));
        }
        EXPECT_EQ(1, log.count("cannot read " + path)) << log.text();
        EXPECT_EQ(before.type(), fs::symlink_status(path).type()) << "reading alone changes nothing";

        // The first write is what moves the unreadable file away. The flush must then succeed
        // under the usual name, which is free again.
        settings.setInt("count", 3);
        ASSERT_TRUE(settings.flush());
        std::vector<std::string> names = namesIn(dir.path());
        // The usual name is the beginning of the aside name, so it sorts first and the aside file
        // is names[1].
        ASSERT_EQ(2u, names.size()) << log.text();
        EXPECT_EQ("settings.xml", names[0]);
        const std::string aside = dir.file(names[1]);
        EXPECT_EQ(0u, names[1].rfind("settings.xml.damaged-", 0)) << names[1];
        EXPECT_EQ(c.kept, fs::symlink_status(aside).type());
        if (c.kept == fs::file_type::regular) {
            // For the file over the limit this is its full size, so it was moved and not copied in
            // part.
            EXPECT_EQ(sizeBefore, fs::file_size(aside)) << "kept whole";
        }
        EXPECT_EQ(1, log.count("kept the unreadable " + path + " aside as " + aside)) << log.text();
        settings.reload();
        EXPECT_EQ(3, settings.getInt("count")) << "the new file reads back";

        // Both names must be free for the next case, since making a FIFO, a link or a folder fails
        // on a taken name. remove_all deletes a link itself and not what it points to.
        fs::remove_all(aside, noError);
        fs::remove(path, noError);
    }
}

TEST_F(SettingsTest, AValueStoredWithTheWrongTypeReadsAsTheDefaultAndIsLoggedOnce) {
    Settings& settings = Settings::getInstance();
    // Each entry is wrong in its own way: another type than the one asked for, a word that is no
    // bool, a number beyond the 2147483647 of a 32-bit int, digits followed by letters, and a type
    // the settings do not know.
    writeText(settings.filePath(),
              "<settings>"
              "<value key=\"kIs_Sound\" type=\"int\">1</value>"
              "<value key=\"kIs_Loaded\" type=\"bool\">yes</value>"
              "<value key=\"count\" type=\"int\">99999999999</value>"
              "<value key=\"level\" type=\"int\">12abc</value>"
              "<value key=\"name\" type=\"bool\">true</value>"
              "<value key=\"speed\" type=\"float\">1.5</value>"
              "</settings>");
    settings.reload();
    CapturedLog log;
    // Read twice, so that the counts of 1 below show the second round adding no lines.
    for (int read = 0; read < 2; ++read) {
        EXPECT_FALSE(settings.getBool("kIs_Sound"));
        EXPECT_FALSE(settings.getBool("kIs_Loaded"));
        EXPECT_EQ(0, settings.getInt("count"));
        EXPECT_EQ(0, settings.getInt("level"));
        EXPECT_EQ("", settings.getString("name"));
        EXPECT_EQ(0, settings.getInt("speed"));
    }
    EXPECT_EQ(1, log.count("kIs_Sound is stored as int \"1\", not as a bool")) << log.text();
    EXPECT_EQ(1, log.count("kIs_Loaded is stored as bool \"yes\"")) << log.text();
    EXPECT_EQ(1, log.count("count is stored as int \"99999999999\", not as a int")) << log.text();
    EXPECT_EQ(1, log.count("level is stored as int \"12abc\"")) << log.text();
    EXPECT_EQ(1, log.count("name is stored as bool \"true\", not as a string")) << log.text();
    EXPECT_EQ(1, log.count("\"speed\" of unknown type \"float\"")) << log.text();
    // Six bad entries give six lines, so nothing else was logged.
    EXPECT_EQ(6u, log.lines().size()) << log.text();

    // Setting a value of the right type mends it quietly.
    log.clear();
    settings.setBool("kIs_Sound", true);
    EXPECT_TRUE(settings.getBool("kIs_Sound"));
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST_F(SettingsTest, TemporariesOfAKilledFlushAreRemovedAtTheNextLaunch) {
    Settings& settings = Settings::getInstance();
    settings.setBool("kIs_Sound", true);
    // Leaves a good settings file, which the clean-up must not touch.
    ASSERT_TRUE(settings.flush());
    // A process that has ended: its temporaries are stale. Ours may be in flight on another thread.
    const std::string dead = endedProcessId(), alive = std::to_string(::getpid());
    writeText(dir.file("settings.xml.tmp-" + dead + "-0-1a2b3c"), "<settings><value key=");
    writeText(dir.file(".settings.xml.tmp-" + dead + "-2-1a2b3c"), "<settings>");
    writeText(dir.file("settings.xml.tmp-Ab12Cd"), "");  // as an earlier version named them
    writeText(dir.file("settings.xml.tmp-" + alive + "-4-ff"), "being written");
    // The ending is neither made up of a process id and numbers nor as short as the one two lines
    // up, so the file is taken for someone else's.
    writeText(dir.file("settings.xml.tmp-longer-than-ours"), "not ours");
    writeText(dir.file("other.xml.tmp-" + dead + "-0-1a2b3c"), "not this file's");

    settings.reload();
    CapturedLog log;
    // This first get reads the file and clears the stale temporaries on the way; the reload alone
    // has not done it yet.
    EXPECT_TRUE(settings.getBool("kIs_Sound"));

    const std::vector<std::string> names = namesIn(dir.path());
    std::vector<std::string> expected = {"other.xml.tmp-" + dead + "-0-1a2b3c", "settings.xml",
                                         "settings.xml.tmp-" + alive + "-4-ff", "settings.xml.tmp-longer-than-ours"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, names);
    // The three are both temporaries of the ended process, with and without the leading dot, and
    // the one named in the earlier way.
    EXPECT_EQ(3, log.count("left by an interrupted write")) << log.text();
}
