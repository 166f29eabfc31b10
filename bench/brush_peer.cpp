// The brush drag done with SFML 2.5, as a peer to measure the game's against: three 394 x 712 canvases,
// each an sf::RenderTexture, a 64-pixel round brush stamped seven times along each with one sprite draw
// per stamp, through the same masking shader the game uses (its text read from a file the caller writes,
// so it cannot drift). Run by bench_brush, which gives it the pictures and compares the canvases.
//
//   brush_peer SHADER_FILE BRUSH_RGBA COAT_RGBA DRAGS CANVASES_OUT TIMES_OUT
//
// The pictures are raw RGBA, rows from the top (64 x 64 and 394 x 712). After one drag on cleared canvases
// it writes the three canvases to CANVASES_OUT (raw RGBA, rows from the top), then times DRAGS more drags,
// each finished with glFinish, and writes their seconds to TIMES_OUT, one a line. Needs an X display.

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr unsigned kCanvasWidth = 394, kCanvasHeight = 712, kBrushSize = 64;

// The game's sprite vertex shader in desktop GL's terms: SFML hands over pixel texture coordinates and the
// matrix that makes them 0..1.
const char* const kVertexShader =
    "varying vec4 v_fragmentColor; varying vec2 v_texCoord;\n"
    "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "  v_texCoord = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy; v_fragmentColor = gl_Color; }\n";

std::string readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool loadTexture(const char* path, unsigned width, unsigned height, sf::Texture& texture) {
    const std::string pixels = readAll(path);
    if (pixels.size() != size_t(width) * height * 4) return false;
    sf::Image image;
    image.create(width, height, reinterpret_cast<const sf::Uint8*>(pixels.data()));
    if (!texture.loadFromImage(image)) return false;
    texture.setSmooth(true);  // the game's pictures are sampled smoothly wherever they are drawn
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: brush_peer SHADER_FILE BRUSH_RGBA COAT_RGBA DRAGS CANVASES_OUT TIMES_OUT\n");
        return 2;
    }
    const int drags = std::atoi(argv[4]);
    sf::Texture brush, coat;
    if (!loadTexture(argv[2], kBrushSize, kBrushSize, brush) || !loadTexture(argv[3], kCanvasWidth, kCanvasHeight, coat)) {
        std::fprintf(stderr, "brush_peer: cannot read the pictures\n");
        return 1;
    }
    sf::Shader shader;
    if (!shader.loadFromMemory(kVertexShader, readAll(argv[1]))) {
        std::fprintf(stderr, "brush_peer: the shader does not build\n");
        return 1;
    }
    shader.setUniform("s_texture_brush", sf::Shader::CurrentTexture);
    shader.setUniform("s_texture_target", coat);
    shader.setUniform("f_alpha_value_brush", 0.0f);
    shader.setUniform("f_alpha_value_target", 0.0f);
    shader.setUniform("v_texSize_brush", sf::Glsl::Vec2(kBrushSize, kBrushSize));
    shader.setUniform("v_texSize_target", sf::Glsl::Vec2(kCanvasWidth, kCanvasHeight));
    shader.setUniform("v_solid_brush", 1);

    std::unique_ptr<sf::RenderTexture> canvases[3];
    for (auto& canvas : canvases) {
        canvas = std::make_unique<sf::RenderTexture>();
        if (!canvas->create(kCanvasWidth, kCanvasHeight)) {
            std::fprintf(stderr, "brush_peer: cannot make a render texture\n");
            return 1;
        }
        canvas->clear(sf::Color::Transparent);
    }
    sf::Sprite stamp(brush);
    sf::RenderStates states(sf::BlendNone);
    states.shader = &shader;
    // The game's stroke from (150, 300) to (250, 300) on a canvas whose y grows upwards: stamps every
    // 16 units, the end left out; SFML's y grows downwards from the top.
    auto drag = [&] {
        for (auto& canvas : canvases) {
            for (int x = 150; x < 250; x += 16) {
                const float left = static_cast<float>(x) - kBrushSize / 2.0f;
                const float top = static_cast<float>(kCanvasHeight) - 300.0f - kBrushSize / 2.0f;
                shader.setUniform("v_texCoord_target", sf::Glsl::Vec2(left, top));
                stamp.setPosition(left, top);
                canvas->draw(stamp, states);
            }
            canvas->display();
        }
        glFinish();
    };

    drag();
    {
        std::ofstream out(argv[5], std::ios::binary);
        std::vector<unsigned char> rows(size_t(kCanvasWidth) * kCanvasHeight * 4);
        for (auto& canvas : canvases) {
            canvas->setActive(true);
            glReadPixels(0, 0, kCanvasWidth, kCanvasHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
            // GL's first row is the bottom one.
            for (unsigned row = kCanvasHeight; row-- > 0;) {
                out.write(reinterpret_cast<const char*>(rows.data() + size_t(row) * kCanvasWidth * 4), kCanvasWidth * 4);
            }
        }
    }
    for (int i = 0; i < 3; ++i) drag();  // the rasteriser's shader variants are built by now
    std::ofstream times(argv[6]);
    for (int i = 0; i < drags; ++i) {
        const auto start = std::chrono::steady_clock::now();
        drag();
        times << std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() << "\n";
    }
    return 0;
}
