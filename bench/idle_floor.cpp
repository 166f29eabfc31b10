// The floor of the idle benchmark: a window of the game's size with an OpenGL ES 2.0 context, shown once,
// whose loop only takes the window's events at 60 a second. What a still game cannot avoid doing.
// Arguments: WIDTH HEIGHT, or "fullscreen". Runs until it is closed or sent SIGTERM.

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "engine/render/GL.h"

namespace {
volatile std::sig_atomic_t stopping = 0;
extern "C" void stop(int) { stopping = 1; }
}  // namespace

int main(int argc, char** argv) {
    const bool fullscreen = argc > 1 && std::strcmp(argv[1], "fullscreen") == 0;
    const int width = argc > 2 ? std::atoi(argv[1]) : 640;
    const int height = argc > 2 ? std::atoi(argv[2]) : 960;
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
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
