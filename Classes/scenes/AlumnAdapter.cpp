#include "AlumnAdapter.h"

#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ControlManager.h"
#include "FileUtility.h"
#include "PhotoAlbum.h"
#include "SystemFunction.h"
#include "engine/base/Log.h"
#include "engine/base/Translation.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Trace.h"
#include "engine/events/Notifications.h"
#include "engine/io/BackgroundWriter.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "ui/NoticePanel.h"

namespace {

constexpr const char* kTag = "photo";

// Milliseconds since 1970-01-01 00:00 UTC, written in decimal: the photo's name, so the album sorts
// photos by the moment they were taken.
int64_t millisecondsOfTheClock() {
    timeval now {};
    ::gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec) * 1000 + static_cast<int64_t>(now.tv_usec) / 1000;
}

// How far a save looks for a free name: past this many taken ones in a row the album is no longer the
// game's alone (a clock stuck for a thousand photos still finds its names in under a millisecond each).
constexpr int64_t kNamesTried = 100000;

// The name to try when a photo's is taken (a copy of the game saving at the same millisecond, a stuck
// clock, a clock set back to a moment already used): the next millisecond, so the album still sorts
// photos in the order they were saved, and the name stays one the clean-up of the album knows.
engine::NextFreeName nextMillisecondIn(const std::string& folder, int64_t first) {
    return [folder, first](const std::string& taken) -> std::string {
        const int64_t millisecond = std::stoll(taken.substr(folder.size()));  // the digits before ".jpg"
        if (millisecond + 1 - first >= kNamesTried) return {};
        return folder + std::to_string(millisecond + 1) + ".jpg";
    };
}

// The end of every save, on the main thread: the player hears how it went (seeing the photo when it is
// in the album), the media library looks at the album path, and the scene that took the photo may let
// go of it.
void finishSave(const std::string& path, bool saved, size_t bytes, bool hasAlbum, engine::Ref* sender,
                engine::Image* picture = nullptr) {
    SystemFunction systemFunction;
    if (saved) {
        engine::Trace::getInstance().write("file", {{"path", path}, {"bytes", static_cast<long long>(bytes)}});
    }
    const std::string told = engine::translate(saved ? systemFunction.photoSavedText() : AlumnAdapter::kNotSavedText);
    systemFunction.popAlertDialog(told.c_str(), saved ? picture : nullptr);
    // The notice's small picture opens the photo in the album, where the game shows its notice.
    NoticePanel* notice = saved ? NoticePanel::onRunningScene() : nullptr;
    if (notice && notice->getPictureSprite()) {
        notice->setPictureAction([path] { ControlManager::getInstance()->goAlbumShowing(path, true); });
    }
    // Without external storage the path names no real place, so the library is not asked about it.
    if (hasAlbum) systemFunction.refreshDCIM(path);
    engine::Notifications::getInstance().postNotification(AlumnAdapter::kSaveEndNotification, sender);
}

}  // namespace

void AlumnAdapter::saveToAlumn(engine::Image* image, engine::Ref* sender) {
    const int64_t taken = millisecondsOfTheClock();
    const std::string storage = FileUtility::getStoragePath();
    // An empty root would put the album at the top of the file system.
    const bool hasAlbum = !storage.empty();
    const std::string album = storage + "/" + kAlbumFolder;
    const bool albumMade = hasAlbum && FileUtility::createDirectory(album.c_str());
    // Read at once: the reason a read-only or missing pictures folder gives, not the "no such file" that
    // writing into the album that is not there would report.
    const int albumError = errno;
    // A save killed before its rename leaves its temporary in the album; nothing else would remove it.
    if (albumMade) engine::removeStaleTemporariesIn(album, PhotoAlbum::isPhotoName, kTag);
    SystemFunction systemFunction;
    const std::string albumPath = systemFunction.getSdCardPath() + "/" + kAlbumFolder + "/";
    const std::string path = albumPath + std::to_string(taken) + ".jpg";
    engine::Log::debug(kTag, "Android: AlumnAdapter::saveToAlumn at %s", path.c_str());

    if (!hasAlbum) {
        engine::Log::error(kTag, "cannot save %s: no external storage", path.c_str());
        finishSave(path, false, 0, false, sender);
        return;
    }
    if (!albumMade) {
        engine::Log::error(kTag, "cannot save %s: cannot make the album folder %s: %s", path.c_str(), album.c_str(),
                           std::strerror(albumError));
        finishSave(path, false, 0, true, sender);
        return;
    }
    if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) {
        // The capture could not be read back (it logged why).
        engine::Log::error(kTag, "cannot save %s: no picture", path.c_str());
        finishSave(path, false, 0, true, sender);
        return;
    }
    // The worker encodes a copy: the scene keeps its picture until the save has ended, and engine
    // objects stay on the main thread.
    std::vector<uint8_t> pixels(image->getData(), image->getData() + image->getDataLength());
    const int width = image->getWidth(), height = image->getHeight();
    auto encode = [pixels = std::move(pixels), width, height](std::vector<uint8_t>& jpeg, std::string& error) {
        // Marked, so that the album tells the game's photos from whatever else lies in the folder.
        if (!engine::Image::encodePixels(pixels.data(), width, height, engine::Image::FileFormat::Jpeg, jpeg, error)) {
            return false;
        }
        jpeg = PhotoAlbum::marked(std::move(jpeg));
        return true;
    };
    engine::RefPtr<engine::Ref> keptSender = sender;
    engine::RefPtr<engine::Image> keptImage = image;
    engine::BackgroundWriter::getInstance().writeNew(
        path, std::move(encode), nextMillisecondIn(albumPath, taken),
        [path, keptSender, keptImage](bool saved, const std::string& placed, size_t bytes, const std::string& error) {
            if (!saved) engine::Log::error(kTag, "cannot save %s: %s", path.c_str(), error.c_str());
            if (saved && placed != path) engine::Log::info(kTag, "%s was taken: saved as %s", path.c_str(), placed.c_str());
            finishSave(saved ? placed : path, saved, bytes, true, keptSender.get(), keptImage.get());
        });
}
