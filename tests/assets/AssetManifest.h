#pragma once

// Reads tools/asset_manifest.txt: one row per packaged asset, its tab-separated columns as they stand.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace assetmanifest {

struct Row {
    std::string name, file, kind, size, same;
};

/// The rows of the manifest at `path`, without its comments and heading; empty when it cannot be read.
inline std::vector<Row> read(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name\t", 0) == 0) continue;
        std::istringstream fields(line);
        Row row;
        std::getline(fields, row.name, '\t');
        std::getline(fields, row.file, '\t');
        std::getline(fields, row.kind, '\t');
        std::getline(fields, row.size, '\t');
        std::getline(fields, row.same, '\t');
        rows.push_back(row);
    }
    return rows;
}

}  // namespace assetmanifest
