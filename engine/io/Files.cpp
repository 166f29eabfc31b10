#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, const char* tag) {
    std::string temporary = path + ".tmp-XXXXXX";
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        Log::error(tag, "cannot create a temporary file for %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // mkstemp makes the file private; stored files get the usual permissions the umask allows.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(descriptor, 0666 & ~mask);

    const auto* cursor = static_cast<const uint8_t*>(bytes);
    size_t left = length;
    bool ok = true;
    while (left > 0) {
        ssize_t written = ::write(descriptor, cursor, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        cursor += written;
        left -= static_cast<size_t>(written);
    }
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
        Log::error(tag, "cannot write %s: %s", path.c_str(), std::strerror(savedErrno));
    }
    return ok;
}

}  // namespace engine
