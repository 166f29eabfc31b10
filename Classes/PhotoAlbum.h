#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

/// The photos this game took, as its album screen shows them: the files in the album folder under the
/// external storage that carry the game's name rule and its mark, newest first. Each photo's small picture
/// is made once, on first view, and kept as a small JPEG in the data folder, so the album opens at once
/// and holds only the small pictures of the page it shows. Main-thread only.
class PhotoAlbum {
public:
    /// The side the small pictures fit in (design units, one pixel each): a photo of any shape fits.
    static constexpr int kSmallWidth = 168;
    static constexpr int kSmallHeight = 284;
    /// Larger than any photo the game writes, so that a stranger's huge file is refused unread.
    static constexpr size_t kLargestPhoto = 16 * 1024 * 1024;
    /// The folder of the small pictures, under the data folder.
    static constexpr const char* kSmallFolder = "album/";

    /// The album folder with no trailing "/"; "" without external storage.
    static std::string folder();
    /// The photos' full paths, newest first: names of the millisecond rule ("1767225600000.jpg") that
    /// hold the game's mark. Another file in the folder is left out (named in the log).
    static std::vector<std::string> photos();

    /// The names the game gives photos: the millisecond time (or the next free number after it) and ".jpg".
    static bool isPhotoName(const std::string& name);
    /// `jpeg` with the game's mark put in after its start: a comment segment the album recognises.
    static std::vector<uint8_t> marked(std::vector<uint8_t> jpeg);
    /// Whether the file at `path` begins as `marked` makes a photo begin. Reads only its first bytes.
    static bool isMarked(const std::string& path);

    /// The photo's small picture, from the kept copy or made now and kept; nullptr, with one log line
    /// naming the file, when the photo cannot be read. Autoreleased.
    static engine::Texture2D* smallPicture(const std::string& path);
    /// The whole photo as a texture; nullptr, with one log line, when it cannot be read. Autoreleased.
    static engine::Texture2D* picture(const std::string& path);
    /// Removes the photo and its kept small picture; false (logged) when the photo stays.
    static bool remove(const std::string& path);
    /// Where the small picture of `path` is kept.
    static std::string smallPicturePath(const std::string& path);
};
