/*
 * Checks shader programs by what they draw: a test builds a program from source text, stores
 * uniform values on it, queues quads with the shared renderer, calls render(), and reads single
 * pixels back. Queued quads and callbacks take effect in render(), so a pixel is read only after
 * that call. Blending is disabled for the quads, so a pixel holds the shader's output rather than
 * a mix with what was there. The remaining tests look at failed builds through the captured log,
 * and at the program cache through its lookups and reference counts.
 */
#include "engine/render/Program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/DrawHelpers.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/GlTest.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::Program;
using engine::ProgramCache;
using engine::Renderer;
using engine::Texture2D;
using rendertest::makeImage;
using rendertest::rectQuad;

namespace {

// Shows the uniforms as a colour: red from a float, green from an int, blue and alpha from a vec2, all
// multiplied by a second texture on its own unit.
const char* const kUniformFragmentShader = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform float u_red;
uniform int u_greenSteps;
uniform vec2 u_blueAlpha;
void main() {
    vec4 shown = vec4(u_red, float(u_greenSteps) / 4.0, u_blueAlpha.x, u_blueAlpha.y);
    gl_FragColor = shown * texture2D(u_mask, v_texCoord) * texture2D(u_texture, v_texCoord) * v_fragmentColor;
}
)";

class ProgramTest : public testsupport::GlTest {
protected:
    // The renderer is a singleton, so its queue outlives a single test; each test that adds quads
    // also renders them before it ends.
    Renderer& renderer = Renderer::getInstance();

    // One white texel multiplies the shader's result by 1, so an expected colour can be worked out
    // from the uniforms, the mask and the quad's colour alone.
    Texture2D* whiteTexture() {
        Texture2D* texture = Texture2D::createWithImage(makeImage(1, 1, {{255, 255, 255, 255}}));
        texture->setAliasTexParameters();
        return texture;
    }
};

TEST_F(ProgramTest, BrokenShadersGiveNullAndLogTheCompilerOrLinker) {
    // `logged` is the part of the message after "program: ", and `name` only labels a failure.
    struct Case { std::string name; const char* vertex; const char* fragment; std::string logged; };
    const char* standardVertex = Program::standardVertexShader();
    // Each case breaks one stage and keeps the other sources valid, which is why exactly one log
    // line is expected per case.
    const std::vector<Case> cases = {
        {"vertex compile", "void main() { gl_Position = undeclaredThing; }", Program::standardFragmentShader(),
         "cannot compile the vertex shader"},
        {"fragment compile", standardVertex, "void main() { gl_FragColor = vec4(1.0) + missingValue; }",
         "cannot compile the fragment shader"},
        // Reads a varying the vertex shader never writes: each compiles, the link fails.
        {"link", standardVertex, "precision mediump float; varying vec3 v_unknown;"
                                 " void main() { gl_FragColor = vec4(v_unknown, 1.0); }",
         "cannot link"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the line count from including messages of the case
        // before.
        testsupport::CapturedLog log;
        EXPECT_EQ(Program::createWithSources(c.vertex, c.fragment), nullptr) << c.name;
        // An assertion that ends the test, because lines()[0] is read below and needs a line to
        // exist.
        ASSERT_EQ(log.lines().size(), 1u) << c.name << "\n" << log.text();
        EXPECT_EQ(log.count("program: " + c.logged), 1) << log.text();
        // The line carries the GL's own log after the colon, not just our words.
        EXPECT_GT(log.lines()[0].size(), ("program: " + c.logged + ": ").size() + 4) << log.text();
    }
    // Failed compiles and links must not leave a GL error pending, or a later glGetError() would
    // report it against unrelated calls.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ProgramTest, AShaderAskingForHighPrecisionDrawsOnAGpuWithAndWithoutIt) {
    // GLES 2.0 leaves high precision optional in fragment shaders; many tablets' GPUs lack it there.
    const std::string asking = R"(
precision highp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform highp float u_level;
void main() {
    highp vec4 colour = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    gl_FragColor = colour * u_level;
}
)";
    const std::string guarded = Program::guardFragmentPrecision(asking);
    EXPECT_EQ(Program::guardFragmentPrecision(guarded), guarded) << "guarding twice changes nothing";
    // This GL has high precision; a GPU without it is this text with the GL's macro left undefined.
    std::string without = guarded;
    // The search restarts from the beginning each time and ends because the replacement does not
    // contain the macro's name. The 26 is the length of that name and must change with it.
    for (size_t at; (at = without.find("GL_FRAGMENT_PRECISION_HIGH")) != std::string::npos;) {
        without.replace(at, 26, "PAW_NOT_DEFINED_ANYWHERE");
    }
    struct Case { const char* gpu; std::string source; };
    for (const Case& c : {Case{"with high precision", asking}, Case{"without it", without}}) {
        Program* program = Program::createWithSources(Program::standardVertexShader(), c.source.c_str());
        ASSERT_NE(program, nullptr) << c.gpu;
        // White times 0.5 is 127.5 in bytes, which may round to 127 or 128, hence the tolerance of
        // 1 below. Alpha is scaled too, since the shader multiplies the whole vector.
        program->setUniformFloat("u_level", 0.5f);
        renderer.addQuad(rectQuad(0, 0, 4, 4), whiteTexture(), program, BlendFunc::disabled());
        renderer.render();
        const Color4B got = testsupport::readPixel(1, 1);
        EXPECT_TRUE(rendertest::near(got, Color4B{128, 128, 128, 128}, 1)) << c.gpu << ": " << got;
    }
}

TEST_F(ProgramTest, UniformValuesPersistAcrossUsesAndRenders) {
    Program* program = Program::createWithSources(Program::standardVertexShader(), kUniformFragmentShader);
    ASSERT_NE(program, nullptr);
    program->setUniformFloat("u_red", 1.0f);
    program->setUniformInt("u_greenSteps", 2);
    program->setUniformVec2("u_blueAlpha", {0.25f, 1.0f});
    Texture2D* mask = Texture2D::createWithImage(makeImage(1, 1, {{255, 255, 255, 255}}));
    program->setUniformTexture("u_mask", mask);
    Texture2D* whitePicture = whiteTexture();
    Program* standard = ProgramCache::getInstance().getProgram(ProgramCache::kStandardSprite);

    // Red is 1.0, so 255; green is 2 / 4 = 0.5, about 128; blue is 0.25 * 255 = 63.75, about 64;
    // alpha is 1.0. The white mask and texture change none of them.
    const Color4B expected{255, 128, 64, 255};
    renderer.addQuad(rectQuad(0, 0, 4, 4), whitePicture, program, BlendFunc::disabled());
    // Another program in between must not disturb the stored values.
    renderer.addQuad(rectQuad(4, 0, 4, 4), whitePicture, standard, BlendFunc::disabled());
    renderer.addQuad(rectQuad(8, 0, 4, 4), whitePicture, program, BlendFunc::disabled());
    renderer.render();
    // A later frame, with nothing set again.
    renderer.addQuad(rectQuad(12, 0, 4, 4), whitePicture, program, BlendFunc::disabled());
    renderer.render();

    // The three positions lie in the quad drawn first, the one drawn after the standard program,
    // and the one from the second render. The standard program's own quad, at x 5, is checked
    // separately.
    for (int x : {1, 9, 13}) {
        Color4B got = testsupport::readPixel(x, 1);
        EXPECT_TRUE(rendertest::near(got, expected, 1)) << "at x " << x << " got " << got;
    }
    const Color4B opaqueWhite{255, 255, 255, 255};
    EXPECT_EQ(testsupport::readPixel(5, 1), opaqueWhite);
}

TEST_F(ProgramTest, UniformChangeQueuedBetweenQuadsAppliesToTheLaterOnly) {
    Program* program = Program::createWithSources(Program::standardVertexShader(), kUniformFragmentShader);
    ASSERT_NE(program, nullptr);
    // Red starts at 0 and is raised by the queued callback, so it is the one channel that differs
    // between the two quads.
    program->setUniformFloat("u_red", 0.0f);
    program->setUniformInt("u_greenSteps", 4);
    program->setUniformVec2("u_blueAlpha", {0.0f, 1.0f});
    // The sprite's texture on unit 0 and the mask on its own unit: a half-grey mask halves the colour.
    Texture2D* mask = Texture2D::createWithImage(makeImage(1, 1, {{128, 128, 128, 255}}));
    mask->setAliasTexParameters();
    program->setUniformTexture("u_mask", mask);
    Texture2D* white = whiteTexture();

    renderer.addQuad(rectQuad(0, 0, 4, 4), white, program, BlendFunc::disabled());
    // The callback runs inside render(), at its place in the queue. Drawing both quads in one
    // batch, or running the callback early, would give them the same red. It captures a bare
    // pointer, so the program must stay alive until render() returns.
    renderer.addCustom([program] { program->setUniformFloat("u_red", 1.0f); });
    renderer.addQuad(rectQuad(4, 0, 4, 4), white, program, BlendFunc::disabled());
    renderer.render();

    Color4B before = testsupport::readPixel(1, 1);
    Color4B after = testsupport::readPixel(5, 1);
    // The mask is 128 / 255, about 0.5: full green (4 / 4) becomes 128, while red stays 0 before
    // the callback and becomes 128 after it. The mask's alpha is 255, so alpha stays full.
    EXPECT_TRUE(rendertest::near(before, {0, 128, 0, 255}, 1)) << before;
    EXPECT_TRUE(rendertest::near(after, {128, 128, 0, 255}, 1)) << after;
}

TEST_F(ProgramTest, CacheReplacesUnderAnExistingKeyAndReleasesTheOldProgram) {
    ProgramCache& cache = ProgramCache::getInstance();
    Program* first = Program::createWithSources(Program::standardVertexShader(), Program::standardFragmentShader());
    Program* second = Program::createWithSources(Program::standardVertexShader(), kUniformFragmentShader);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->retain();  // our own reference, to watch the cache's go away

    cache.addProgram("outline", first);
    EXPECT_EQ(cache.getProgram("outline"), first);
    EXPECT_EQ(first->getReferenceCount(), 3u);  // ours, the autorelease pool's, the cache's
    // Replacing the entry must drop the cache's reference to the old program, taking its count
    // from 3 to 2.
    cache.addProgram("outline", second);
    EXPECT_EQ(cache.getProgram("outline"), second);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    // Balances the retain() above; the autorelease pool's reference remains, so `first` must not
    // be released again here.
    first->release();

    EXPECT_EQ(cache.getProgram("never added"), nullptr);
    Program* standard = cache.getProgram(ProgramCache::kStandardSprite);
    ASSERT_NE(standard, nullptr);
    // Asking twice must give the same object, not a newly built program for each lookup.
    EXPECT_EQ(cache.getProgram(ProgramCache::kStandardSprite), standard);
}

}  // namespace
