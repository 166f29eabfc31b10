/*
 * Drives the background writer along its whole path: a write is queued, its file is made, and its
 * completion is posted to the main thread's queue, where it waits for runPosted. The tests
 * therefore keep one order: write, wait until idle, run what was posted, then look at the
 * completions and the folder. The writer, its keeper and the queue are shared by the process, so a
 * test that sets a keeper takes it away again, and posted tasks are run while the locals they
 * refer to still exist.
 */
#include "engine/io/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

using engine::BackgroundWriter;
using engine::MainThreadQueue;

namespace {

// Sorted because a directory is listed in no fixed order. Hidden names are listed too, so a
// temporary left behind shows up as one name too many.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as no bytes, so a missing file fails a comparison instead of
// throwing.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Completion {
    std::string name;
    bool ok;
    std::string error;
    std::thread::id thread;
};

// The callback holds a reference to the vector, which must outlive the runPosted that calls it. It
// notes the calling thread as well, so that a test can tell where it ran.
BackgroundWriter::Done noteIn(std::vector<Completion>& completions, std::string name) {
    return [&completions, name](bool ok, size_t, const std::string& error) {
        completions.push_back({name, ok, error, std::this_thread::get_id()});
    };
}

TEST(BackgroundWriter, FilesLandWholeInOrderAndAreReportedOnTheMainThreadWhenItRunsThePosted) {
    testsupport::TempDir dir;
    std::vector<uint8_t> big(3 * 1024 * 1024);
    // The pattern is i * 31 cut to eight bits: index 1 holds 31, index 9 holds 279 - 256 = 23.
    // Neighbouring bytes differ, so a file shifted by a byte would not compare equal.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 31);
    std::vector<Completion> completions;
    BackgroundWriter& writer = BackgroundWriter::getInstance();
    writer.write(dir.file("photo.jpg"), {1, 2, 3}, noteIn(completions, "first"));
    // The same path as the first write on purpose: three writes give three completions but only
    // two files.
    writer.write(dir.file("photo.jpg"), big, noteIn(completions, "second"));
    writer.write(dir.file("other.jpg"), {9}, noteIn(completions, "third"));
    writer.waitUntilIdle();
    EXPECT_FALSE(writer.isBusy());
    EXPECT_TRUE(completions.empty()) << "completions wait for the main thread";
    EXPECT_EQ(MainThreadQueue::getInstance().runPosted(), 3u);

    ASSERT_EQ(completions.size(), 3u);
    for (size_t i = 0; i < completions.size(); ++i) {
        EXPECT_EQ(completions[i].name, (std::vector<std::string>{"first", "second", "third"}[i]));
        EXPECT_TRUE(completions[i].ok) << completions[i].error;
        EXPECT_EQ(completions[i].thread, std::this_thread::get_id());
    }
    EXPECT_EQ(bytesOf(dir.file("photo.jpg")), big) << "the later write of a path wins, whole";
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"other.jpg", "photo.jpg"})) << "no temporary file left";
}

TEST(BackgroundWriter, AFailedWriteSaysWhyAndLeavesNothing) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("a_file")) << "x";
    struct Case {
        const char* what;
        std::string path;
        size_t fileSizeLimit;  // 0: none
        bool produceFails;
    };
    // The first two paths have no folder to hold the file, the third meets a limit of 1000 bytes
    // with 4000 to write, and the last has a good path but no content.
    const std::vector<Case> cases = {
        {"missing folder", dir.file("missing/photo.jpg"), 0, false},
        {"a file where the folder should be", dir.file("a_file/photo.jpg"), 0, false},
        {"the disk fills up", dir.file("photo.jpg"), 1000, false},
        {"the content cannot be made", dir.file("photo.jpg"), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Completion> completions;
        {
            // The limit has to last until the writer is idle, or the write might get through; the
            // block then lifts it before anything else is done. Cases without a limit leave the
            // pointer null.
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            if (c.fileSizeLimit) limit = std::make_unique<testsupport::FileSizeLimit>(c.fileSizeLimit);
            BackgroundWriter::Produce produce = [&c](std::vector<uint8_t>& bytes, std::string& error) {
                // The bytes are filled in even when the producer fails, so the write must be
                // stopped by the false result and not by an empty buffer.
                bytes.assign(4000, 7);
                if (c.produceFails) error = "no encoder";
                return !c.produceFails;
            };
            BackgroundWriter::getInstance().write(c.path, produce, noteIn(completions, c.what));
            BackgroundWriter::getInstance().waitUntilIdle();
        }
        MainThreadQueue::getInstance().runPosted();
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_FALSE(completions[0].ok);
        EXPECT_FALSE(completions[0].error.empty());
        // Only the file made at the start of the test remains, so neither a part of the photo nor
        // a temporary was left.
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a_file"});
    }
}

// Where a file is the player's only once something outside holds it too (the web page's album), the
// write ends when the keeper answers: a refusal is a failed write with its reason and no file left, an
// answer that comes later holds the write's end until then, and nothing is told before the frame loop.
TEST(BackgroundWriter, AKeptFileEndsWithItsKeepersAnswer) {
    struct Case {
        const char* what;
        bool answerAtOnce;
        bool kept;
    };
    for (const Case& c : {Case{"kept at once", true, true}, Case{"refused at once", true, false},
                          Case{"kept later", false, true}, Case{"refused later", false, false}}) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        std::vector<std::string> asked;
        BackgroundWriter::Answer later;
        // The keeper refers to locals of this round, so it must be taken away before they go. In
        // the late cases it only stores the answer, which is then called after the keeper has
        // returned.
        BackgroundWriter::setKeeper([&](const std::string& path, BackgroundWriter::Answer answer) {
            asked.push_back(path);
            if (c.answerAtOnce) answer(c.kept, c.kept ? "" : "the album is full");
            else later = answer;
        });
        std::vector<Completion> completions;
        BackgroundWriter::getInstance().write(dir.file("photo.jpg"), {1, 2, 3}, noteIn(completions, c.what));
        BackgroundWriter::getInstance().waitUntilIdle();
        MainThreadQueue::getInstance().runPosted();  // the write's end asks the keeper
        if (!c.answerAtOnce) {
            EXPECT_TRUE(completions.empty()) << "told before the keeper answered";
            ASSERT_TRUE(later);
            later(c.kept, c.kept ? "" : "the album is full");
        }
        // Even an answer given at once only posts the completion, which is why a second runPosted
        // is needed below.
        EXPECT_TRUE(completions.empty()) << "told outside the frame loop";
        MainThreadQueue::getInstance().runPosted();
        // Taken away before the checks, since an ASSERT that fails leaves the test at once.
        BackgroundWriter::setKeeper(nullptr);

        EXPECT_EQ(asked, std::vector<std::string>{dir.file("photo.jpg")});
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_EQ(completions[0].ok, c.kept);
        EXPECT_EQ(completions[0].error, c.kept ? "" : "the album is full");
        // The file was already written when the keeper was asked, so a refusal has to remove it.
        EXPECT_EQ(namesIn(dir.path()), c.kept ? std::vector<std::string>{"photo.jpg"} : std::vector<std::string>{});
    }
}

// A write that failed is not the keeper's business.
TEST(BackgroundWriter, AFailedWriteIsNotOfferedToTheKeeper) {
    testsupport::TempDir dir;
    bool asked = false;
    // This keeper would accept, so a wrong call would be seen in the flag.
    BackgroundWriter::setKeeper([&](const std::string&, BackgroundWriter::Answer answer) {
        asked = true;
        answer(true, "");
    });
    std::vector<Completion> completions;
    BackgroundWriter::getInstance().write(dir.file("missing/photo.jpg"), {1}, noteIn(completions, "lost"));
    BackgroundWriter::getInstance().waitUntilIdle();
    MainThreadQueue::getInstance().runPosted();
    BackgroundWriter::setKeeper(nullptr);
    EXPECT_FALSE(asked);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].ok);
}

TEST(MainThreadQueue, TasksRunInOrderAndOnePostedByATaskWaitsForTheNextRun) {
    MainThreadQueue& queue = MainThreadQueue::getInstance();
    std::vector<int> ran;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) queue.post([&ran, i] { ran.push_back(i); });
    });
    // Joining first puts the three tasks of the other thread ahead of the one posted next.
    poster.join();
    queue.post([&] { queue.post([&] { ran.push_back(99); }); });
    // Three tasks from the thread and the outer one make 4. The inner task joins the queue during
    // this run, so it is not counted and stays pending.
    EXPECT_EQ(queue.runPosted(), 4u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.getPendingCount(), 1u);
    EXPECT_EQ(queue.runPosted(), 1u);
    EXPECT_EQ(ran.back(), 99);
}

}  // namespace
