// The least a launch to the home screen can do, with the libraries called directly: a GL ES 2.0 context,
// the home screen's pictures decoded and uploaded, one frame drawing them, the audio device opened and
// the home music started; then all of it closed again, as the program does when it ends, but for the
// audio device: closing it waits for the mixer's thread to end the round it is sleeping through (up to
// 46 ms on the dummy driver, just after opening nearly all of it), which is the device's pace and no work
// a launch has to do. The process's end takes the device with it.
// Usage: launch_floor ASSET_DIR. Exit status 0 when every step worked.

#include <SDL.h>
#include <SDL_mixer.h>
#include <png.h>
#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RawQuadProgram.h"
#include "engine/render/GL.h"
#include "platform/native/headless/HeadlessGlContext.h"

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;

// The pictures the home screen shows on a 640 x 960 frame, and its music.
const char* const kPictures[] = {"sd/bg/home_bg.jpg",       "sd/home/home_dog.png",     "sd/home/play.png",
                                 "sd/home/moregames.png",   "sd/home/home_sound_on.png", "sd/home/home_sound_off.png"};
const char* const kMusic = "sound/play_bgm.mp3";

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

bool decodePng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

bool decodeJpeg(const std::string& path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tjhandle decoder = tjInitDecompress();
    int subsampling = 0, colourspace = 0;
    bool ok = decoder && tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &picture.width, &picture.height,
                                             &subsampling, &colourspace) == 0;
    if (ok) {
        picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
        ok = tjDecompress2(decoder, bytes.data(), bytes.size(), picture.rgba.data(), picture.width, 0,
                           picture.height, TJPF_RGBA, 0) == 0;
    }
    if (decoder) tjDestroy(decoder);
    return ok;
}

bool fail(const char* step, const std::string& what) {
    std::fprintf(stderr, "launch_floor: %s failed: %s\n", step, what.c_str());
    return false;
}

bool launch(const std::string& assets) {
    platform::HeadlessGlContext context;
    if (!context.create() || !context.makeCurrent()) return fail("GL context", "EGL");
    auto target = std::make_unique<benchfloor::RawFrameTarget>(kFrameWidth, kFrameHeight);

    std::vector<GLuint> textures;
    std::vector<float> vertices;
    for (const char* name : kPictures) {
        const std::string path = assets + "/" + name;
        Picture picture;
        const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
        if (!(jpeg ? decodeJpeg(path, picture) : decodePng(path, picture))) return fail("decoding", path);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.rgba.data());
        textures.push_back(texture);
        // Each picture at its own size, centred on the frame.
        const float left = (kFrameWidth - picture.width) / 2.0f, right = left + picture.width;
        const float bottom = (kFrameHeight - picture.height) / 2.0f, top = bottom + picture.height;
        const float corners[4][4] = {{left, top, 0, 0}, {left, bottom, 0, 1}, {right, top, 1, 0}, {right, bottom, 1, 1}};
        for (const auto& c : corners) vertices.insert(vertices.end(), {c[0], c[1], c[2], c[3], 1, 1, 1, 1});
    }
    {
        benchfloor::RawQuadFrame frame(vertices);
        frame.begin(kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight);
        for (size_t i = 0; i < textures.size(); ++i) frame.draw(textures[i], i, 1);
        glFinish();
    }

    setenv("SDL_AUDIODRIVER", "dummy", 0);  // as a headless run of the program has it
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("SDL audio", SDL_GetError());
    // The rate and the round the program asks of the device.
    if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return fail("audio device", Mix_GetError());
    Mix_Init(MIX_INIT_MP3);
    Mix_Music* music = Mix_LoadMUS((assets + "/" + kMusic).c_str());
    if (!music) return fail("music", Mix_GetError());
    if (Mix_PlayMusic(music, -1) != 0) return fail("music", Mix_GetError());

    Mix_HaltMusic();
    Mix_FreeMusic(music);
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    target.reset();
    context.destroy();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: launch_floor ASSET_DIR\n");
        return 2;
    }
    return launch(argv[1]) ? 0 : 1;
}
