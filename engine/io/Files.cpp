#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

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
    for (const std::string& path : paths) searchPaths.push_back(withTrailingSlash(path));
}

std::string Files::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string{};
    for (const std::string& searchPath : searchPaths) {
        const bool absolute = !searchPath.empty() && searchPath.front() == '/';
        std::string candidate = (absolute ? searchPath : assetRoot + searchPath) + name;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string atRoot = assetRoot + name;
    return isRegularFile(atRoot) ? atRoot : std::string{};
}

bool Files::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<uint8_t>> Files::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        Log::error("files", "cannot find %s", name.c_str());
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Log::error("files", "cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    std::vector<uint8_t> data;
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

void Files::setWritablePath(const std::string& path) {
    writablePath = withTrailingSlash(path);
    if (!writablePath.empty() && !makeDirectories(writablePath)) {
        Log::error("files", "cannot create the writable directory %s", writablePath.c_str());
    }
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

// A name beside `path` that no other writer uses: the process id keeps processes apart, the counter
// keeps the threads of this one apart, the clock keeps apart a process that reuses a dead one's id.
std::string temporaryNameFor(const std::string& path) {
    static std::atomic<unsigned long> counter{0};
    const unsigned long serial = counter.fetch_add(1);
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[96];
    std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%lu-%llx", static_cast<long>(::getpid()), serial, ticks);
    return path + suffix;
}

// Opened with the usual permissions, which the kernel narrows by the file-creation mask; the mask is
// never touched here, as another thread may be creating files at the same moment.
int createTemporaryFile(const std::string& path, std::string& temporary) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = temporaryNameFor(path);
        int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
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

}  // namespace

bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, std::string& error) {
    std::string temporary;
    int descriptor = createTemporaryFile(path, temporary);
    if (descriptor < 0) {
        error = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(descriptor, bytes, length);
    int savedErrno = errno;
    if (ok && ::fsync(descriptor) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (::close(descriptor) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = std::strerror(savedErrno);
    }
    return ok;
}

bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, const char* tag) {
    std::string error;
    if (writeFileAtomically(path, bytes, length, error)) return true;
    Log::error(tag, "cannot write %s: %s", path.c_str(), error.c_str());
    return false;
}

}  // namespace engine
