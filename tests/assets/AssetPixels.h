#pragma once

// Decodes a packaged PNG or JPEG into RGBA pixels, rows top-down, with libpng and TurboJPEG alone, so that
// the asset tests judge the files as they lie, without the engine.

#include <png.h>
#include <turbojpeg.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace assetpixels {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    /// 0 outside the picture, so that a picture placed partly off another reads as transparent there.
    int alpha(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0 : at(x, y)[3]; }
};

inline std::optional<Picture> readPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return std::nullopt;
    return picture;
}

inline std::optional<Picture> readJpeg(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), {});
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    std::optional<Picture> result;
    if (tjDecompressHeader3(handle, data.data(), data.size(), &width, &height, &subsampling, &colourspace) == 0) {
        Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
        if (tjDecompress2(handle, data.data(), data.size(), picture.rgba.data(), width, 0, height, TJPF_RGBA, 0) == 0)
            result = std::move(picture);
    }
    tjDestroy(handle);
    return result;
}

/// By the file's ending: ".jpg" is JPEG, anything else PNG.
inline std::optional<Picture> read(const std::filesystem::path& file) {
    return file.extension() == ".jpg" ? readJpeg(file) : readPng(file);
}

}  // namespace assetpixels
