#pragma once

// Programs measured as processes: started with their output thrown away (or kept in a file), their CPU
// time read while they run, their peak resident size read when they end.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace benchprocess {

/// Starts `arguments` (the program first) with standard output and error sent to `logPath`; the child's
/// id, or -1 when it cannot be started.
inline pid_t start(const std::vector<std::string>& arguments, const std::string& logPath = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

/// The CPU time (user and system, all threads) the running process `pid` has used, in seconds; -1 when
/// it cannot be read.
inline double cpuSeconds(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    char line[1024] = {0};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The name in parentheses may hold spaces; utime and stime are the 12th and 13th fields after it.
    const char* afterName = read ? std::strrchr(line, ')') : nullptr;
    if (!afterName) return -1;
    unsigned long long user = 0, system = 0;
    if (std::sscanf(afterName + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2) {
        return -1;
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// The same in nanoseconds, from the scheduler's own account of each of the process's threads
/// (/proc/PID/task/*/schedstat): a process at rest uses a few clock ticks in seconds, too few to resolve.
/// Threads that ended before the call are not counted. -1 when it cannot be read.
inline double cpuSecondsPrecise(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder) return -1;
    unsigned long long nanoseconds = 0;
    bool any = false;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        std::FILE* file = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r");
        if (!file) continue;  // a thread that has just ended
        unsigned long long onCpu = 0;
        if (std::fscanf(file, "%llu", &onCpu) == 1) {
            nanoseconds += onCpu;
            any = true;
        }
        std::fclose(file);
    }
    closedir(folder);
    return any ? static_cast<double>(nanoseconds) * 1e-9 : -1;
}

struct Ended {
    bool succeeded = false;  // exited with status 0
    long peakResidentKb = 0;
};

/// Waits for `pid` to end.
inline Ended wait(pid_t pid) {
    int status = 0;
    struct rusage usage {};
    Ended ended;
    if (wait4(pid, &status, 0, &usage) != pid) return ended;
    ended.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ended.peakResidentKb = usage.ru_maxrss;
    return ended;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace benchprocess
