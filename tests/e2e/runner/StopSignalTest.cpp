// A run stopped from outside, as `timeout`, a service manager, Ctrl+C in a terminal or the terminal closing
// stops it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/GameInstallation.h"
#include "tests/support/TempDir.h"

namespace {

using testsupport::readWholeFile;

// Polls `done` every 10 ms for at most `limit`; true once it holds. The limits are far beyond what a
// prompt run needs: they only keep a broken one from hanging the suite.
template <class Condition>
bool within(std::chrono::seconds limit, Condition done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

TEST(StopSignalTest, TermIntAndHangUpEndAnEndlessRunWithWhatWasStoredWritten) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        testsupport::TempDir dir;
        // The tap stores a setting without writing it; then a day of frames.
        std::ofstream(dir.file("script.txt")) << "wait 0.1\ntap 320 480\nwait 86400\n";
        const std::string data = dir.file("data");
        const std::string trace = dir.file("trace.jsonl");
        const std::string script = dir.file("script.txt");
        const std::string log = dir.file("stderr.txt");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, 2);
            execl(RUNNER_TEST_APP, RUNNER_TEST_APP, "--headless", "--data-dir", data.c_str(), "--trace", trace.c_str(),
                  "--script", script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const bool tapped = within(std::chrono::seconds(60), [&] {
            return readWholeFile(trace).find("\"key\":\"taps\"") != std::string::npos;
        });
        EXPECT_TRUE(tapped) << readWholeFile(log);
        kill(child, signal);
        int status = -1;
        const bool ended = within(std::chrono::seconds(30), [&] { return waitpid(child, &status, WNOHANG) == child; });
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        ASSERT_TRUE(ended) << "still running after the signal\n" << readWholeFile(log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << readWholeFile(log);
        const std::string traced = readWholeFile(trace);
        EXPECT_NE(traced.find("\"ev\":\"end\""), std::string::npos) << traced;
        EXPECT_NE(traced.find("\"ev\":\"flush\""), std::string::npos) << traced;
        EXPECT_NE(readWholeFile(data + "/settings.xml").find("taps"), std::string::npos)
            << "the tap was stored before the run ended";
    }
}
