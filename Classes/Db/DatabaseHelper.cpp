#include "DatabaseHelper.h"

#include <sys/stat.h>

#include <utility>

#include "CatalogueLog.h"
#include "engine/io/Files.h"

namespace {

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
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool DatabaseHelper::createDatabase(std::string path) {
    engine::Files& files = engine::Files::getInstance();
    const std::string name = fileName(path);
    const std::string target = files.getWritablePath() + name;
    const size_t slash = path.rfind('/');
    const std::string source = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
    failureReason.clear();

    if (!files.isFileExist(source)) {
        return fail("the packaged catalogue " + source + " is missing from " + files.getAssetRoot());
    }
    if (pathExists(target)) return true;

    auto data = files.getDataFromFile(source);
    if (!data || data->empty()) return fail("the packaged catalogue " + source + " is empty or unreadable");
    if (!engine::writeFileAtomically(target, data->data(), data->size(), "db")) {
        return fail("the catalogue copy cannot be written to " + target);
    }
    return true;
}

bool DatabaseHelper::fail(std::string reason) {
    catalogueLog("createDatabase: %s", reason.c_str());
    failureReason = std::move(reason);
    return false;
}

std::string DatabaseHelper::databasePath(std::string path) {
    const std::string candidate = engine::Files::getInstance().getWritablePath() + fileName(path);
    if (pathExists(candidate)) return candidate;
    catalogueLog("lDatabaseExist: false, no writable copy at %s", candidate.c_str());
    return {};
}
