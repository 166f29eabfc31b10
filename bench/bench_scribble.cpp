// The brush drag of the rinsing tool: three 394 x 712 coat canvases, a 64-pixel round brush stamped seven
// times along each (a 100-unit stroke), the canvases finished with glFinish. Measured, drag by drag, in
// rounds that take every way in turn, so all of them see the same machine:
//   - the game: Scribble nodes on canvases sharing one framebuffer, as the spa makes them; the same on a
//     framebuffer each; and each stamp in a pass of its own (what batching the stamps saves);
//   - raw GL floors, the same shader, one draw per stamp: a framebuffer per canvas or one shared by the
//     three, with the pictures sampled smoothly or nearest (the levers one at a time, and both);
//   - the peer, SFML 2.5 (brush_peer): an sf::RenderTexture per canvas, one sprite draw per stamp, run as
//     a process of its own in each round (it needs an X display: run this under xvfb-run).
// Before timing anything, every way's canvases after one drag are compared byte for byte with the game's.
// Figures: the median drag of each way, and each against the peer and against the fastest floor.
//
//   bench_scribble [--rounds=N (15)] [--drags=N (20 a round)] [--peer=PROGRAM]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "depents/Scribble2/Scribble.h"
#include "depents/Scribble2/ScribbleNode.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/io/Files.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RenderTarget.h"
#include "platform/native/headless/HeadlessGlContext.h"

using namespace engine;

namespace {

constexpr int kWidth = 394, kHeight = 712, kBrush = 64, kCanvases = 3;
const Vec2 kFrom(150, 300);
const Vec2 kTo(250, 300);  // 100 units: seven stamps of the 64-unit brush, 16 apart

using Pixels = std::vector<unsigned char>;  // the three canvases, RGBA, rows from the top, one after another

Color4B brushTexel(int x, int y) {
    return std::hypot(x - 31.5f, y - 31.5f) < 32 ? Color4B{255, 255, 255, 255} : Color4B{};
}
Color4B coatTexel(int x, int y) { return Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 120, 255}; }

template <typename TexelAt>
Pixels picture(int width, int height, TexelAt texel) {
    Pixels rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color4B c = texel(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return rgba;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// One way of doing the drag: clears its canvases, does one drag, reads them back.
struct Way {
    std::string label;
    std::function<void()> clear;
    std::function<void()> drag;  // finished with glFinish
    std::function<Pixels()> canvases;
    std::vector<double> seconds;
};

/// The game's Scribble nodes, on canvases sharing a framebuffer or each on its own.
class GameCanvases {
public:
    GameCanvases(bool shared, bool stampByStamp) : eachStampAlone(stampByStamp) {
        std::vector<RefPtr<RenderTarget>> targets;
        if (shared) targets = RenderTarget::createSharing(kWidth, kHeight, kCanvases);
        for (int i = 0; i < kCanvases; ++i) {
            ScribbleNode* node = shared ? ScribbleNode::create(targets[i].get()) : ScribbleNode::create(kWidth, kHeight);
            node->setPosition(Vec2(kWidth / 2.0f, kHeight / 2.0f));  // world points are canvas points
            node->useTarget("coat.png");
            node->useBrush("brush.png", Scribble::ePaint);
            nodes.push_back(node);
        }
    }
    void clear() {
        for (ScribbleNode* node : nodes) node->resetCanvas();
    }
    void drag() {
        for (ScribbleNode* node : nodes) {
            if (eachStampAlone) {
                node->getScribble()->paintEachStampSeparately(node->getCanvas(), Scribble::interpolate(kFrom, kTo, 16));
            } else {
                node->paint(kFrom, kTo);
            }
        }
        glFinish();
    }
    Pixels canvases() const {
        Pixels all;
        for (ScribbleNode* node : nodes) {
            Image* image = node->getCanvas()->newImage();
            all.insert(all.end(), image->getData(), image->getData() + size_t(kWidth) * kHeight * 4);
        }
        return all;
    }

private:
    std::vector<RefPtr<ScribbleNode>> nodes;
    bool eachStampAlone;
};

/// The raw GL floor: the game's masking shader, each stamp one draw of a quad uploaded beforehand.
class RawCanvases {
public:
    RawCanvases(bool shared, bool nearest) : shared(shared) {
        program = glCreateProgram();
        const char* sources[] = {Program::standardVertexShader(), ScribbleShader_frag};
        const GLenum kinds[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
        for (int i = 0; i < 2; ++i) {
            GLuint shader = glCreateShader(kinds[i]);
            glShaderSource(shader, 1, &sources[i], nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(program, Program::kAttributePosition, "a_position");
        glBindAttribLocation(program, Program::kAttributeTexCoord, "a_texCoord");
        glBindAttribLocation(program, Program::kAttributeColor, "a_color");
        glLinkProgram(program);
        brush = texture(kBrush, kBrush, picture(kBrush, kBrush, brushTexel), nearest);
        coat = texture(kWidth, kHeight, picture(kWidth, kHeight, coatTexel), nearest);
        for (int i = 0; i < (shared ? 1 : kCanvases); ++i) {
            const GLuint canvas = texture(shared ? kWidth * kCanvases : kWidth, kHeight, {}, false);
            GLuint frameBuffer = 0;
            glGenFramebuffers(1, &frameBuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvas, 0);
            canvasTextures.push_back(canvas);
            frameBuffers.push_back(frameBuffer);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The stamps' quads: x, y, u, v, r, g, b, a; the brush's top row (v = 0) at the top.
        std::vector<float> vertices;
        for (const Vec2& p : Scribble::interpolate(kFrom, kTo, 16)) {
            const float l = p.x - kBrush / 2.0f, r = l + kBrush, b = p.y - kBrush / 2.0f, t = b + kBrush;
            vertices.insert(vertices.end(), {l, t, 0, 0, 1, 1, 1, 1, l, b, 0, 1, 1, 1, 1, 1, r, t, 1, 0, 1, 1, 1, 1,
                                             r, b, 1, 1, 1, 1, 1, 1});
            offsets.push_back(Vec2(l, kHeight - t));  // the target's texel under the brush's top-left corner
        }
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    }
    ~RawCanvases() {
        glDeleteFramebuffers(static_cast<GLsizei>(frameBuffers.size()), frameBuffers.data());
        glDeleteTextures(static_cast<GLsizei>(canvasTextures.size()), canvasTextures.data());
        glDeleteTextures(1, &brush);
        glDeleteTextures(1, &coat);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteProgram(program);
    }
    RawCanvases(const RawCanvases&) = delete;
    RawCanvases& operator=(const RawCanvases&) = delete;

    void clear() {
        for (GLuint frameBuffer : frameBuffers) {
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    void drag() {
        glUseProgram(program);
        const Renderer::Matrix projection = Renderer::orthographic(kWidth, kHeight);
        glUniformMatrix4fv(glGetUniformLocation(program, "u_MVPMatrix"), 1, GL_FALSE, projection.data());
        glUniform1i(glGetUniformLocation(program, "s_texture_brush"), 1);
        glUniform1i(glGetUniformLocation(program, "s_texture_target"), 2);
        glUniform1f(glGetUniformLocation(program, "f_alpha_value_brush"), 0);
        glUniform1f(glGetUniformLocation(program, "f_alpha_value_target"), 0);
        glUniform2f(glGetUniformLocation(program, "v_texSize_brush"), kBrush, kBrush);
        glUniform2f(glGetUniformLocation(program, "v_texSize_target"), kWidth, kHeight);
        glUniform1i(glGetUniformLocation(program, "v_solid_brush"), 1);
        const GLint offsetLocation = glGetUniformLocation(program, "v_texCoord_target");
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, brush);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, coat);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, brush);
        glDisable(GL_BLEND);  // the stamp replaces what is under it: blending (one, zero) without the blending
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(Program::kAttributePosition);
        glEnableVertexAttribArray(Program::kAttributeTexCoord);
        glEnableVertexAttribArray(Program::kAttributeColor);
        glVertexAttribPointer(Program::kAttributePosition, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(Program::kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
        glVertexAttribPointer(Program::kAttributeColor, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
        if (shared) {
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[0]);
            glEnable(GL_SCISSOR_TEST);
        }
        for (int canvas = 0; canvas < kCanvases; ++canvas) {
            if (shared) {
                glViewport(canvas * kWidth, 0, kWidth, kHeight);
                glScissor(canvas * kWidth, 0, kWidth, kHeight);
            } else {
                glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[canvas]);
                glViewport(0, 0, kWidth, kHeight);
            }
            for (size_t stamp = 0; stamp < offsets.size(); ++stamp) {
                glUniform2f(offsetLocation, offsets[stamp].x, offsets[stamp].y);
                glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(stamp * 4), 4);
            }
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
    Pixels canvases() const {
        Pixels all;
        Pixels rows(size_t(kWidth) * kHeight * 4);
        for (int canvas = 0; canvas < kCanvases; ++canvas) {
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[shared ? 0 : canvas]);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(shared ? canvas * kWidth : 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            for (int row = kHeight; row-- > 0;) {  // GL's first row is the bottom one
                all.insert(all.end(), rows.begin() + size_t(row) * kWidth * 4, rows.begin() + size_t(row + 1) * kWidth * 4);
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return all;
    }

private:
    static GLuint texture(int width, int height, const Pixels& rgba, bool nearest) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.empty() ? nullptr : rgba.data());
        return name;
    }

    bool shared;
    GLuint program = 0, brush = 0, coat = 0, vertexBuffer = 0;
    std::vector<GLuint> canvasTextures, frameBuffers;
    std::vector<Vec2> offsets;
};

double median(std::vector<double> values) { return benchprocess::median(std::move(values)); }

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15, drags = 20;
    std::string peer = BRUSH_PEER_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--rounds=", 0) == 0) rounds = std::max(1, std::atoi(argument.c_str() + 9));
        if (argument.rfind("--drags=", 0) == 0) drags = std::max(1, std::atoi(argument.c_str() + 8));
        if (argument.rfind("--peer=", 0) == 0) peer = argument.substr(7);
    }
    const bool withPeer = std::getenv("DISPLAY") != nullptr;
    if (!withPeer) std::fprintf(stderr, "no X display: the SFML peer is left out (run under xvfb-run -a)\n");

    Log::setMinimumLevel(LogLevel::Error);
    platform::HeadlessGlContext context;
    if (!context.create() || !context.makeCurrent()) return 1;
    char pattern[] = "/tmp/pawvella-brush-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const Pixels brushRgba = picture(kBrush, kBrush, brushTexel), coatRgba = picture(kWidth, kHeight, coatTexel);
    // The pictures as the game loads them (PNG, for the nodes) and raw (for the floors and the peer).
    auto keep = [&dir](const std::string& name, int width, int height, const Pixels& rgba) {
        Image* image = Image::create(width, height);
        std::copy(rgba.begin(), rgba.end(), image->getData());
        image->saveToFile(dir + "/" + name + ".png");
        writeFile(dir + "/" + name + ".rgba", std::string(rgba.begin(), rgba.end()));
    };
    keep("brush", kBrush, kBrush, brushRgba);
    keep("coat", kWidth, kHeight, coatRgba);
    writeFile(dir + "/scribble.frag", ScribbleShader_frag);
    Files::getInstance().setAssetRoot(dir + "/");

    GameCanvases gameShared(true, false), gameOwn(false, false), gameStampByStamp(true, true);
    RawCanvases rawEach(false, false), rawEachNearest(false, true), rawShared(true, false), rawSharedNearest(true, true);
    std::vector<Way> ways;
    auto addGame = [&ways](const char* label, GameCanvases& game) {
        ways.push_back({label, [&game] { game.clear(); }, [&game] { game.drag(); }, [&game] { return game.canvases(); }, {}});
    };
    auto addRaw = [&ways](const char* label, RawCanvases& raw) {
        ways.push_back({label, [&raw] { raw.clear(); }, [&raw] { raw.drag(); }, [&raw] { return raw.canvases(); }, {}});
    };
    addGame("game: shared framebuffer", gameShared);
    addGame("game: a framebuffer each", gameOwn);
    addGame("game: one pass per stamp", gameStampByStamp);
    addRaw("raw GL: a framebuffer each, smooth", rawEach);
    addRaw("raw GL: a framebuffer each, nearest", rawEachNearest);
    addRaw("raw GL: shared, smooth", rawShared);
    addRaw("raw GL: shared, nearest", rawSharedNearest);
    AutoreleasePool::getInstance().drain();

    // The same pixels first: a way that draws something else measures nothing.
    bool identical = true;
    Pixels reference;
    for (Way& way : ways) {
        way.clear();
        way.drag();
        const Pixels pixels = way.canvases();
        if (reference.empty()) reference = pixels;
        const bool same = pixels == reference;
        identical = identical && same;
        std::printf("%-40s canvases %s\n", way.label.c_str(), same ? "identical" : "DIFFER");
    }
    const std::vector<std::string> peerCommand = {peer, dir + "/scribble.frag", dir + "/brush.rgba", dir + "/coat.rgba",
                                                  std::to_string(drags), dir + "/peer.rgba", dir + "/peer.txt"};
    std::vector<double> peerSeconds;
    auto runPeer = [&] {
        const pid_t child = benchprocess::start(peerCommand, dir + "/peer.log");
        if (child < 0 || !benchprocess::wait(child).succeeded) return false;
        std::ifstream times(dir + "/peer.txt");
        for (double seconds = 0; times >> seconds;) peerSeconds.push_back(seconds);
        return true;
    };
    if (withPeer) {
        if (!runPeer()) {
            std::fprintf(stderr, "the SFML peer failed: %s\n", readFile(dir + "/peer.log").c_str());
            return 1;
        }
        const std::string peerPixels = readFile(dir + "/peer.rgba");
        const bool same = peerPixels == std::string(reference.begin(), reference.end());
        identical = identical && same;
        std::printf("%-40s canvases %s\n", "SFML 2.5 peer", same ? "identical" : "DIFFER");
        peerSeconds.clear();
    }
    if (!identical) {
        std::fprintf(stderr, "the canvases differ: nothing to compare\n");
        return 1;
    }

    for (Way& way : ways) way.drag();  // every way's shader variants built before timing
    for (int round = 0; round < rounds; ++round) {
        for (Way& way : ways) {
            for (int i = 0; i < drags; ++i) {
                const auto start = std::chrono::steady_clock::now();
                way.drag();
                way.seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
        }
        if (withPeer && !runPeer()) return 1;
    }
    std::system(("rm -rf '" + dir + "'").c_str());

    const double peerMedian = withPeer ? median(peerSeconds) : 0;
    const double floor = median(ways[6].seconds);
    std::printf("\nmedian drag (three canvases, seven stamps each) of %d rounds x %d drags:\n", rounds, drags);
    for (const Way& way : ways) {
        const double m = median(way.seconds);
        std::printf("%-40s %8.1f us   %6.3f x the peer   %6.3f x the fastest floor\n", way.label.c_str(), m * 1e6,
                    peerMedian > 0 ? m / peerMedian : 0, m / floor);
    }
    if (withPeer) std::printf("%-40s %8.1f us\n", "SFML 2.5 peer", peerMedian * 1e6);
    const double game = median(ways[0].seconds);
    if (withPeer) {
        std::printf("ratio %-40s %8.3f (target <= 0.60: %s)\n", "the game's drag / SFML 2.5", game / peerMedian,
                    game <= 0.6 * peerMedian ? "met" : "NOT met");
    }
    std::printf("ratio %-40s %8.3f (the same work in raw GL, shared and nearest)\n", "the game's drag / floor", game / floor);
    return 0;
}
