#include "DatabaseHelper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "CatalogueCheck.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"

namespace {

constexpr const char* kTag = "db";

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

DatabaseHelper* DatabaseHelper::getInstance() {
    static DatabaseHelper* instance = new DatabaseHelper();
    return instance;
}

std::string DatabaseHelper::fileName(std::string path) {
    const size_t slash = path.rfind('/');
    // For "db/" the slash is at 2 and substr(3) starts exactly at the end, which is allowed and
    // gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool DatabaseHelper::createDatabase(std::string path) {
    engine::Files& files = engine::Files::getInstance();
    const std::string name = fileName(path);
    const std::string target = files.getWritablePath() + name;
    const size_t slash = path.rfind('/');
    const std::string source = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
    failureReason.clear();
    copyFailure.clear();
    cataloguePath = target;
    readingThePackage = false;

    if (!files.isFileExist(source)) {
        return fail("the packaged catalogue " + source + " is missing from " + files.getAssetRoot());
    }
    // The packaged file is checked on every launch, not only when it is copied: a damaged one cannot
    // repair a damaged copy later either, and it is small.
    auto data = files.getDataFromFile(source);
    if (!data || data->empty()) return fail("the packaged catalogue " + source + " is empty or unreadable");
    if (std::string problem = catalogueProblemInBytes(*data); !problem.empty()) {
        return fail("the packaged catalogue " + source + " is damaged (" + problem + ")");
    }

    engine::removeStaleTemporaries(target, kTag);
    if (pathExists(target)) {
        const std::string problem = catalogueProblemInFile(target);
        if (problem.empty()) return true;
        engine::Log::error(kTag, "the catalogue copy %s is damaged (%s): replacing it with the packaged one",
                           target.c_str(), problem.c_str());
        // A journal left by the damaged copy would be played back into its replacement.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((target + suffix).c_str());
    }
    // Nothing reads the copy but the game's own queries, which only read: where it cannot be written
    // (a full disk, a read-only home) the packaged file serves as well, and the child still plays.
    std::string error;
    if (!engine::makeDirectories(files.getWritablePath())) {
        error = std::strerror(errno);
    } else if (engine::writeFileAtomically(target, data->data(), data->size(), error)) {
        return true;
    }
    copyFailure = error;
    cataloguePath = files.fullPathForFilename(source);
    readingThePackage = true;
    return true;
}

bool DatabaseHelper::fail(std::string reason) {
    // Logged before the move, which may leave `reason` empty.
    engine::Log::error(kTag, "createDatabase: %s", reason.c_str());
    failureReason = std::move(reason);
    return false;
}

std::string DatabaseHelper::databasePath(std::string path) {
    const std::string candidate = engine::Files::getInstance().getWritablePath() + fileName(path);
    // Tests existence alone; whether the copy is sound is decided in createDatabase.
    if (pathExists(candidate)) return candidate;
    engine::Log::warning(kTag, "lDatabaseExist: false, no writable copy at %s", candidate.c_str());
    return {};
}
