#include "DatabaseHelper.h"

#include <sys/stat.h>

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

    if (!files.isFileExist(source)) {
        catalogueLog("createDatabase: the packaged %s is missing from the assets at %s", source.c_str(),
                     files.getAssetRoot().c_str());
        return false;
    }
    if (pathExists(target)) return true;

    auto data = files.getDataFromFile(source);
    if (!data || data->empty()) {
        catalogueLog("createDatabase: the packaged %s is empty or unreadable", source.c_str());
        return false;
    }
    if (!engine::writeFileAtomically(target, data->data(), data->size(), "db")) {
        catalogueLog("createDatabase: cannot write the copy %s", target.c_str());
        return false;
    }
    return true;
}

std::string DatabaseHelper::databasePath(std::string path) {
    const std::string candidate = engine::Files::getInstance().getWritablePath() + fileName(path);
    if (pathExists(candidate)) return candidate;
    catalogueLog("lDatabaseExist: false, no writable copy at %s", candidate.c_str());
    return {};
}
