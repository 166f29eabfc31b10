#include "PhotoAlbum.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <optional>

#include "FileUtility.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "scenes/AlumnAdapter.h"

namespace {

constexpr const char* kTag = "album";

// A JPEG comment segment right after the start of the picture: viewers ignore it, and a file another
// program wrote under one of our names lacks it.
constexpr char kMarkText[] = "Pawvella photo";
constexpr size_t kMarkTextLength = sizeof kMarkText - 1;
constexpr uint8_t kStartOfImage[] = {0xFF, 0xD8};
constexpr size_t kMarkLength = 2 + 2 + 2 + kMarkTextLength;  // start, segment marker, length, text

std::vector<uint8_t> markBytes() {
    const size_t segment = 2 + kMarkTextLength;  // the length counts itself
    const uint8_t start[] = {kStartOfImage[0], kStartOfImage[1], 0xFF, 0xFE, static_cast<uint8_t>(segment >> 8),
                             static_cast<uint8_t>(segment & 0xFF)};
    std::vector<uint8_t> bytes(kMarkLength);
    std::copy(std::begin(start), std::end(start), bytes.begin());
    std::copy(kMarkText, kMarkText + kMarkTextLength, bytes.begin() + sizeof start);
    return bytes;
}

bool modifiedTime(const std::string& path, timespec& when) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    when = info.st_mtim;
    return true;
}

bool notOlder(const timespec& a, const timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Names are decimal counts of the same width for centuries; a longer one is a later one.
bool newerName(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

std::optional<std::vector<uint8_t>> readPhoto(const std::string& path) {
    std::string bytes, error;
    if (engine::readSmallFile(path, PhotoAlbum::kLargestPhoto, bytes, error) != engine::SmallFileRead::Read) {
        engine::Log::error(kTag, "skipping %s: %s", path.c_str(), error.empty() ? "it is gone" : error.c_str());
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// For each pixel of a side of `from` pixels made `to`: the first and last small pixels whose block
// holds it, the blocks as the notice's smallCopy takes them.
void blockOwners(int from, int to, std::vector<int>& first, std::vector<int>& last) {
    first.assign(static_cast<size_t>(from), to);
    last.assign(static_cast<size_t>(from), -1);
    for (int small = 0; small < to; ++small) {
        const int begin = small * from / to;
        const int end = std::max(begin + 1, (small + 1) * from / to);
        for (int big = begin; big < end; ++big) {
            first[static_cast<size_t>(big)] = std::min(first[static_cast<size_t>(big)], small);
            last[static_cast<size_t>(big)] = std::max(last[static_cast<size_t>(big)], small);
        }
    }
}

// Shrinks a photo to fit the small side as it is decoded, strip by strip, so that the whole photo is
// never in memory: each small pixel the average of its block, as smallCopy makes it.
class Shrinking : public engine::PictureRows {
public:
    bool begin(int sourceWidth, int sourceHeight, std::string& error) override {
        if (sourceWidth <= 0 || sourceHeight <= 0) {
            error = "the picture is empty";
            return false;
        }
        const float scale = std::min(static_cast<float>(PhotoAlbum::kSmallWidth) / static_cast<float>(sourceWidth),
                                     static_cast<float>(PhotoAlbum::kSmallHeight) / static_cast<float>(sourceHeight));
        width = std::max(1, static_cast<int>(static_cast<float>(sourceWidth) * scale + 0.5f));
        height = std::max(1, static_cast<int>(static_cast<float>(sourceHeight) * scale + 0.5f));
        blockOwners(sourceWidth, width, firstColumn, lastColumn);
        blockOwners(sourceHeight, height, firstRow, lastRow);
        sums.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
        counts.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        return true;
    }
    bool take(int first, int rowCount, uint8_t* rgba, std::string& /*error*/) override {
        const int sourceWidth = static_cast<int>(firstColumn.size());
        for (int row = first; row < first + rowCount; ++row) {
            const uint8_t* pixel = rgba + static_cast<size_t>(row - first) * static_cast<size_t>(sourceWidth) * 4;
            for (int x = 0; x < sourceWidth; ++x, pixel += 4) {
                for (int y = firstRow[static_cast<size_t>(row)]; y <= lastRow[static_cast<size_t>(row)]; ++y) {
                    for (int column = firstColumn[static_cast<size_t>(x)]; column <= lastColumn[static_cast<size_t>(x)];
                         ++column) {
                        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(column);
                        sums[at * 3] += pixel[0];
                        sums[at * 3 + 1] += pixel[1];
                        sums[at * 3 + 2] += pixel[2];
                        ++counts[at];
                    }
                }
            }
        }
        return true;
    }
    // The small picture, opaque (a photo's file has no alpha); nullptr before a whole picture came.
    engine::Image* picture() const {
        engine::Image* small = engine::Image::create(width, height);
        if (!small) return nullptr;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                const uint32_t count = std::max<uint32_t>(1, counts[at]);
                auto mean = [&](size_t channel) { return static_cast<uint8_t>((sums[at * 3 + channel] + count / 2) / count); };
                small->setPixel(x, y, engine::Color4B{mean(0), mean(1), mean(2), 255});
            }
        }
        return small;
    }

private:
    int width = 0, height = 0;
    std::vector<int> firstColumn, lastColumn, firstRow, lastRow;
    std::vector<uint32_t> sums;
    std::vector<uint32_t> counts;
};

// The photo shrunk to fit the small side, kept as a JPEG; nullptr when the photo cannot be read.
engine::Image* makeSmallPicture(const std::string& path, const std::string& keptPath) {
    std::optional<std::vector<uint8_t>> bytes = readPhoto(path);
    if (!bytes) return nullptr;
    Shrinking shrinking;
    if (!engine::Image::decodeInStrips(bytes->data(), bytes->size(), path, path, shrinking)) {
        engine::Log::error(kTag, "skipping %s: it is not a picture the album can read", path.c_str());
        return nullptr;
    }
    engine::Image* small = shrinking.picture();
    if (!small) return nullptr;
    std::vector<uint8_t> jpeg;
    // Without a kept copy the small picture is made again next time: slower, never wrong.
    if (engine::makeDirectories(keptPath.substr(0, keptPath.rfind('/'))) &&
        small->encode(engine::Image::FileFormat::Jpeg, jpeg, keptPath)) {
        engine::writeFileAtomically(keptPath, jpeg.data(), jpeg.size(), kTag);
    }
    return small;
}

}  // namespace

bool PhotoAlbum::isPhotoName(const std::string& name) {
    constexpr size_t kEnding = 4;  // ".jpg"
    return name.size() > kEnding && name.compare(name.size() - kEnding, kEnding, ".jpg") == 0 &&
           name.find_first_not_of("0123456789") == name.size() - kEnding;
}

std::string PhotoAlbum::folder() {
    const std::string storage = FileUtility::getStoragePath();
    return storage.empty() ? std::string() : storage + "/" + AlumnAdapter::kAlbumFolder;
}

std::vector<uint8_t> PhotoAlbum::marked(std::vector<uint8_t> jpeg) {
    if (jpeg.size() < 2 || jpeg[0] != kStartOfImage[0] || jpeg[1] != kStartOfImage[1]) return jpeg;
    const std::vector<uint8_t> mark = markBytes();
    jpeg.insert(jpeg.begin() + 2, mark.begin() + 2, mark.end());
    return jpeg;
}

bool PhotoAlbum::isMarked(const std::string& path) {
    // Not blocking on a pipe someone named like a photo, and reading nothing but a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    uint8_t head[kMarkLength] = {};
    ssize_t got = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) got = ::read(fd, head, sizeof head);
    ::close(fd);
    const std::vector<uint8_t> mark = markBytes();
    return got == static_cast<ssize_t>(kMarkLength) && std::equal(mark.begin(), mark.end(), head);
}

std::vector<std::string> PhotoAlbum::photos() {
    std::vector<std::string> names;
    const std::string album = folder();
    if (album.empty()) return names;
    DIR* dir = ::opendir(album.c_str());
    if (!dir) {
        // No photo taken yet: nothing to say.
        if (errno != ENOENT) engine::Log::error(kTag, "cannot read the album %s: %s", album.c_str(), std::strerror(errno));
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isPhotoName(name)) continue;  // temporaries are hidden names, so they never get here
        if (!isMarked(album + "/" + name)) {
            engine::Log::info(kTag, "leaving out %s/%s: not a photo this game took", album.c_str(), name.c_str());
            continue;
        }
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), newerName);
    for (std::string& name : names) name = album + "/" + name;
    return names;
}

std::string PhotoAlbum::smallPicturePath(const std::string& path) {
    return engine::Files::getInstance().getWritablePath() + kSmallFolder + nameOf(path);
}

engine::Texture2D* PhotoAlbum::smallPicture(const std::string& path) {
    const std::string kept = smallPicturePath(path);
    timespec photoTime {}, keptTime {};
    if (!modifiedTime(path, photoTime)) {
        engine::Log::error(kTag, "skipping %s: it is gone", path.c_str());
        return nullptr;
    }
    // A kept copy older than its photo is of another photo of that name.
    if (modifiedTime(kept, keptTime) && notOlder(keptTime, photoTime)) {
        if (std::optional<std::vector<uint8_t>> bytes = engine::Files::getDataFromFullPath(kept)) {
            if (engine::Texture2D* texture = engine::Texture2D::createWithEncodedData(bytes->data(), bytes->size(), kept, kept)) {
                return texture;
            }
        }
        engine::Log::warning(kTag, "the small picture %s cannot be read; making it again", kept.c_str());
    }
    engine::RefPtr<engine::Image> small = makeSmallPicture(path, kept);
    return small ? engine::Texture2D::createWithImage(small.get()) : nullptr;
}

engine::Texture2D* PhotoAlbum::picture(const std::string& path) {
    std::optional<std::vector<uint8_t>> bytes = readPhoto(path);
    return bytes ? engine::Texture2D::createWithEncodedData(bytes->data(), bytes->size(), path, path) : nullptr;
}

bool PhotoAlbum::remove(const std::string& path) {
    // Through the engine, so that a browser's album hears of it too.
    std::string error;
    if (!engine::removeFile(path, error)) {
        engine::Log::error(kTag, "cannot delete %s: %s", path.c_str(), error.c_str());
        return false;
    }
    engine::Log::info(kTag, "deleted %s", path.c_str());
    if (!engine::removeFile(smallPicturePath(path), error)) {
        engine::Log::warning(kTag, "cannot delete the small picture of %s: %s", path.c_str(), error.c_str());
    }
    return true;
}
