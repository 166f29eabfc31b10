#include "engine/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/base/Log.h"
#include "engine/io/FileCalls.h"

namespace engine {
namespace {

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

Files& Files::getInstance() {
    static Files files;
    return files;
}

void Files::setAssetRoot(const std::string& root) { assetRoot = withTrailingSlash(root); }

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths.clear();
    densities.clear();
    for (const std::string& path : paths) searchPaths.push_back(withTrailingSlash(path));
}

void Files::setPixelsPerUnit(const std::string& path, float density) { densities[withTrailingSlash(path)] = density; }

Files::Found Files::locate(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return {isRegularFile(name) ? name : std::string{}};
    for (const std::string& searchPath : searchPaths) {
        const bool absolute = !searchPath.empty() && searchPath.front() == '/';
        std::string candidate = (absolute ? searchPath : assetRoot + searchPath) + name;
        if (!isRegularFile(candidate)) continue;
        const auto density = densities.find(searchPath);
        return {std::move(candidate), density == densities.end() ? 1.0f : density->second};
    }
    std::string atRoot = assetRoot + name;
    return {isRegularFile(atRoot) ? atRoot : std::string{}};
}

bool Files::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<uint8_t>> Files::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        Log::error("files", "cannot find %s", name.c_str());
        return std::nullopt;
    }
    return getDataFromFullPath(path);
}

std::optional<std::vector<uint8_t>> Files::getDataFromFullPath(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Log::error("files", "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    // Room for the whole file at once: grown chunk by chunk, the vector would keep up to twice the file
    // (a font is held for the whole run). The chunks still read whatever the file holds by then.
    struct stat info {};
    if (::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) data.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[64 * 1024];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        Log::error("files", "cannot read %s", path.c_str());
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> Files::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

namespace {

// What a name that is no regular file names, for a message.
const char* whatIsThere(mode_t mode) {
    return S_ISDIR(mode) ? "a folder, not a file" : S_ISFIFO(mode) ? "a pipe, not a file"
                                                  : "a device or other special file, not a regular file";
}

}  // namespace

std::string whyNotAPlainFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return whatIsThere(info.st_mode);
}

SmallFileRead readSmallFile(const std::string& path, size_t limit, std::string& bytes, std::string& error) {
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        // ENOTDIR: a plain file stands where a folder on the way should be, so nothing has the name.
        if (errno == ENOENT || errno == ENOTDIR) return SmallFileRead::Missing;
        error = std::strerror(errno);
        return SmallFileRead::Unfit;
    }
    struct stat info {};
    SmallFileRead result = SmallFileRead::Unfit;
    if (::fstat(descriptor, &info) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        error = whatIsThere(info.st_mode);
    } else if (static_cast<unsigned long long>(info.st_size) > limit) {
        error = std::to_string(info.st_size) + " bytes, more than the " + std::to_string(limit) + " allowed";
    } else {
        // One byte more than the limit tells a file that grew since fstat.
        bytes.resize(limit + 1);
        size_t got = 0;
        bool failed = false;
        while (got < bytes.size()) {
            const ssize_t count = ::read(descriptor, bytes.data() + got, bytes.size() - got);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) failed = true;
            if (count <= 0) break;
            got += static_cast<size_t>(count);
        }
        if (failed) {
            error = std::strerror(errno);
        } else if (got > limit) {
            error = "more than the " + std::to_string(limit) + " bytes allowed";
        } else {
            result = SmallFileRead::Read;
        }
        bytes.resize(result == SmallFileRead::Read ? got : 0);
    }
    ::close(descriptor);
    return result;
}

void Files::setWritablePath(const std::string& path) {
    writablePath = withTrailingSlash(path);
    // One that cannot be made (a read-only home) is reported by the first write into it, which says
    // what the game does without it.
    if (!writablePath.empty()) makeDirectories(writablePath);
}

bool makeDirectories(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    std::string partial;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        partial = path.substr(0, slash);
        if (!partial.empty()) {
            if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
        }
        start = slash + 1;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// What every temporary name has between the file's name and its own part.
constexpr const char* kTemporaryInfix = ".tmp-";

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// After a rename the new directory entry is only durable once the folder itself is synced.
bool syncFolder(const std::string& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    bool ok = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return ok;
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name beside `path` that no other writer uses: the process id keeps processes apart, the counter
// keeps the threads of this one apart, the clock keeps apart a process that reuses a dead one's id.
// The leading dot hides it: photo viewers, file managers and a phone's media scanner skip such names,
// so a write cut short is never shown as a broken picture (the ending alone did not stop viewers that
// look at a file's content).
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned long> counter{0};
    const unsigned long serial = counter.fetch_add(1);
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[96];
    std::snprintf(suffix, sizeof suffix, "%s%ld-%lu-%llx", kTemporaryInfix, static_cast<long>(::getpid()), serial,
                  ticks);
    return folderOf(path) + "." + fileNameOf(path) + suffix;
}

// A cleaner (removeStaleTemporariesIn) that found the new temporary between its creation and its lock
// holds the lock itself and removes the file; a cleaner that was a moment quicker has removed it
// already. Either way the name is lost, and true only when the lock and the name are both this
// writer's. Where the file system has no locks cleaners cannot lock it either, and leave it alone.
bool claimTemporary(int descriptor) {
    if (lockWithoutWaiting(descriptor) == EWOULDBLOCK) return false;
    struct stat info {};
    return ::fstat(descriptor, &info) == 0 && info.st_nlink > 0;
}

// Opened with the usual permissions, which the kernel narrows by the file-creation mask; the mask is
// never touched here, as another thread may be creating files at the same moment. The lock taken on it
// lasts until the descriptor closes: as long as the writer lives, whatever PID namespace it runs in.
int createTemporaryFile(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = temporaryNameFor(path);
        int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (claimTemporary(descriptor)) return descriptor;
        ::close(descriptor);
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int descriptor, const void* bytes, size_t length) {
    const auto* cursor = static_cast<const uint8_t*>(bytes);
    size_t left = length;
    while (left > 0) {
        ssize_t written = ::write(descriptor, cursor, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        cursor += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool cannotRefuseToReplace(int error) { return error == ENOSYS || error == EINVAL || error == ENOTSUP; }

bool hasNoHardLinks(int error) { return error == EPERM || error == EMLINK || error == ENOTSUP || error == ENOSYS; }

// Moves `from` to the name `to` only if that name is free: 0, EEXIST when taken, else the errno. The
// rename that refuses is one atomic step; a hard link, which refuses a taken name too, is the next
// best; a file system with neither (a browser page's, where no other writer runs at the same time)
// claims the name with an exclusive create and renames over its own empty claim.
int placeWithoutReplacing(const std::string& from, const std::string& to) {
    const int renamed = renameWithoutReplacing(from.c_str(), to.c_str());
    if (!cannotRefuseToReplace(renamed)) return renamed;
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (!hasNoHardLinks(errno)) return errno;
    const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (claim < 0) return errno;
    ::close(claim);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

}  // namespace

bool renameToFreeName(const std::string& from, const std::string& to, const NextFreeName& nextFreeName,
                      std::string& placed, std::string& error) {
    for (std::string candidate = to; !candidate.empty(); candidate = nextFreeName ? nextFreeName(candidate) : "") {
        const int result = placeWithoutReplacing(from, candidate);
        if (result == 0) {
            placed = candidate;
            return true;
        }
        if (result != EEXIST) {
            error = std::strerror(result);
            return false;
        }
    }
    error = "every name it may have is taken";
    return false;
}

namespace {

std::atomic<WrittenFileListener> writtenFileListener{nullptr};

// The one writer behind both kinds of write: `nextFreeName` null replaces what `path` names; set, the
// file takes the first free name from `path` on.
bool writeThroughTemporary(const std::string& path, const void* bytes, size_t length,
                           const NextFreeName* nextFreeName, std::string& placed, std::string& error) {
    std::string temporary;
    const int descriptor = createTemporaryFile(path, temporary);
    if (descriptor < 0) {
        error = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(descriptor, bytes, length);
    if (!ok) error = std::strerror(errno);
    if (ok && ::fsync(descriptor) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    // Placed while the descriptor, and so the lock, is still held: until the file has its name no
    // cleaner may take the temporary for an abandoned one.
    if (ok && !nextFreeName) {
        ok = ::rename(temporary.c_str(), path.c_str()) == 0;
        if (ok) placed = path;
        if (!ok) error = std::strerror(errno);
    } else if (ok) {
        ok = renameToFreeName(temporary, path, *nextFreeName, placed, error);
    }
    if (!ok) ::unlink(temporary.c_str());
    // The data is synced already; what close could still report changes nothing now.
    ::close(descriptor);
    if (!ok) return false;
    // The new file is in place either way; a failed sync only means that a power cut could still undo
    // the rename, which is no reason to report the write as failed.
    syncFolder(folderOf(placed));
    if (WrittenFileListener listener = writtenFileListener) listener(placed);
    return true;
}

}  // namespace

void setWrittenFileListener(WrittenFileListener listener) { writtenFileListener = listener; }

bool removeFile(const std::string& path, std::string& error) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = std::strerror(errno);
        return false;
    }
    if (WrittenFileListener listener = writtenFileListener) listener(path);
    return true;
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, std::string& error) {
    std::string placed;
    return writeThroughTemporary(path, bytes, length, nullptr, placed, error);
}

bool writeNewFileAtomically(const std::string& path, const void* bytes, size_t length,
                            const NextFreeName& nextFreeName, std::string& placed, std::string& error) {
    return writeThroughTemporary(path, bytes, length, &nextFreeName, placed, error);
}

namespace {

bool isAllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the own part of a temporary name is one these writes give: "PID-SERIAL-TICKS", or six letters
// and digits as an earlier version named them. `writer` is the PID in it, 0 in the older form.
bool isTemporaryOwnPart(const std::string& ownPart, long& writer) {
    writer = 0;
    if (ownPart.size() == 6 && ownPart.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") ==
                                   std::string::npos) {
        return true;
    }
    const size_t first = ownPart.find('-');
    const size_t second = first == std::string::npos ? std::string::npos : ownPart.find('-', first + 1);
    if (second == std::string::npos) return false;
    const std::string pid = ownPart.substr(0, first);
    const std::string ticks = ownPart.substr(second + 1);
    if (!isAllDigits(pid) || pid.size() > 9 || !isAllDigits(ownPart.substr(first + 1, second - first - 1)) ||
        ticks.empty() || ticks.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return false;
    }
    writer = std::strtol(pid.c_str(), nullptr, 10);
    return writer > 0;
}

enum class Abandoned { Removed, InUse, Failed };

// A writer holds the lock of its temporary for as long as it lives, so a lock this call can take means
// the writer is gone, whichever PID namespace it ran in (a process id says nothing across namespaces:
// a writer in a sandbox has an id that here names another process, or none). Removed while the lock
// is held, and only if the name still names the file locked. A file whose lock cannot be had, because
// it is held or because the file system has no locks, is left alone.
Abandoned removeIfAbandoned(const std::string& path, std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return Abandoned::InUse;  // gone already, or not a file to open
    Abandoned result = Abandoned::InUse;
    struct stat opened {}, named {};
    if (lockWithoutWaiting(descriptor) == 0 && ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
        result = ::unlink(path.c_str()) == 0 ? Abandoned::Removed : Abandoned::Failed;
        if (result == Abandoned::Failed) error = std::strerror(errno);
    }
    ::close(descriptor);
    return result;
}

}  // namespace

int removeStaleTemporariesIn(const std::string& folder, const std::function<bool(const std::string&)>& isOurs,
                             const char* tag) {
    const std::string directoryPath = withTrailingSlash(folder);
    DIR* directory = ::opendir(directoryPath.c_str());
    if (!directory) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        const size_t infix = name.rfind(kTemporaryInfix);
        if (infix == std::string::npos || infix == 0) continue;
        // "NAME.tmp-..." as earlier versions named them, ".NAME.tmp-..." as they are named now.
        const size_t start = name.front() == '.' ? 1 : 0;
        const std::string target = name.substr(start, infix - start);
        if (target.empty() || !isOurs(target)) continue;
        long writer = 0;
        if (!isTemporaryOwnPart(name.substr(infix + std::strlen(kTemporaryInfix)), writer)) continue;
        // This process's own may be in flight on another thread; on a network file system one process's
        // openings do not keep each other out of a lock.
        if (writer == static_cast<long>(::getpid())) continue;
        const std::string stale = directoryPath + name;
        std::string error;
        switch (removeIfAbandoned(stale, error)) {
        case Abandoned::Removed:
            Log::info(tag, "removed %s, left by an interrupted write", stale.c_str());
            ++removed;
            break;
        case Abandoned::Failed:
            Log::warning(tag, "cannot remove the stale %s: %s", stale.c_str(), error.c_str());
            break;
        case Abandoned::InUse:
            break;
        }
    }
    ::closedir(directory);
    return removed;
}

int removeStaleTemporaries(const std::string& path, const char* tag) {
    const std::string name = fileNameOf(path);
    return removeStaleTemporariesIn(folderOf(path), [&name](const std::string& target) { return target == name; },
                                    tag);
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, const char* tag) {
    std::string error;
    if (writeFileAtomically(path, bytes, length, error)) return true;
    Log::error(tag, "cannot write %s: %s", path.c_str(), error.c_str());
    return false;
}

}  // namespace engine
