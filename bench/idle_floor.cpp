// The floor of the idle benchmark: a window of the game's size with an OpenGL ES 2.0 context, shown once,
// whose loop only takes the window's events at 60 a second. What a still game cannot avoid doing.
// With --music=FILE it also plays that file in a loop through the mixer, on a device opened as the game
// opens its own: what a still screen that keeps its music playing cannot avoid doing.
// Arguments: WIDTH HEIGHT, or "fullscreen"; then optionally --music=FILE. Runs until it is closed or sent
// SIGTERM.

#include <SDL.h>
#include <SDL_mixer.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/render/GL.h"

namespace {
volatile std::sig_atomic_t stopping = 0;
extern "C" void stop(int) { stopping = 1; }

// The game's device: 22.05 kHz stereo (the rate its sounds are made at) in the mixer's default format,
// 1024-frame (46 ms) rounds whatever the driver, and the sixteen effect channels it allocates at start.
Mix_Music* startMusic(const std::string& path) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    if (Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return nullptr;
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(16);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music || Mix_PlayMusic(music, -1) != 0) {
        std::fprintf(stderr, "idle_floor: cannot play %s: %s\n", path.c_str(), Mix_GetError());
        if (music) Mix_FreeMusic(music);
        return nullptr;
    }
    return music;
}
}  // namespace

int main(int argc, char** argv) {
    int positional = argc;
    std::string musicPath;
    if (argc > 1 && std::strncmp(argv[argc - 1], "--music=", 8) == 0) {
        musicPath = argv[argc - 1] + 8;
        positional = argc - 1;
    }
    const bool fullscreen = positional > 1 && std::strcmp(argv[1], "fullscreen") == 0;
    const int width = positional > 2 ? std::atoi(argv[1]) : 640;
    const int height = positional > 2 ? std::atoi(argv[2]) : 960;
    std::signal(SIGTERM, stop);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    Mix_Music* music = nullptr;
    if (!musicPath.empty() && !(music = startMusic(musicPath))) return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    const Uint32 start = SDL_GetTicks();
    for (Uint32 frame = 1; !stopping; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) stopping = 1;
        }
        const Uint32 due = start + frame * 1000 / 60;
        const Uint32 now = SDL_GetTicks();
        if (due > now) SDL_Delay(due - now);
    }
    if (music) {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        Mix_CloseAudio();
        Mix_Quit();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
