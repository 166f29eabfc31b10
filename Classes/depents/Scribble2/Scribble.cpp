#include "depents/Scribble2/Scribble.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Notifications.h"
#include "engine/render/GL.h"
#include "engine/render/Program.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/RenderTarget.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// The exported text: tools outside the game compare it byte for byte, so it stays exactly as it is.
const char* const ScribbleShader_frag =
    "\n"
    "#ifdef GL_ES\n"
    " precision highp float; \n"
    "#endif\n"
    " varying vec4 v_fragmentColor; varying vec2 v_texCoord; uniform sampler2D s_texture_brush; uniform sampler2D s_texture_target; uniform float f_alpha_value_brush; uniform float f_alpha_value_target; uniform vec2 v_texCoord_target; uniform vec2 v_texSize_brush; uniform vec2 v_texSize_target; uniform int v_solid_brush; void main() { vec4 texColor = texture2D(s_texture_brush, v_texCoord); if ( texColor.a <= f_alpha_value_brush ) discard; vec2 v_texCoord2 = (v_texCoord_target + v_texCoord * v_texSize_brush) / v_texSize_target; vec4 texColor1 = texture2D(s_texture_target, v_texCoord2); if ( texColor1.a < f_alpha_value_target ) discard; vec4 lColor = v_fragmentColor * texColor1; if(0 != v_solid_brush) { gl_FragColor = lColor; } else { float lRate = distance(v_texCoord, vec2(0)); lRate /= 2.0; gl_FragColor = vec4(lColor.r, lColor.g, lColor.b, lColor.a * lRate); } }";

namespace {

constexpr const char* kScribbleShaderName = "kScribbleShaderName";

// Goes down through all descendants, so the brush's children are drawn with the same program.
void attachProgram(Node* node, Program* program) {
    node->setProgram(program);
    for (Node* child : node->getChildren()) attachProgram(child, program);
}

}  // namespace

Scribble::Scribble(Sprite* brush) : brushSprite(brush) {
    // A null brush is accepted; the setters and painting then do nothing.
    if (brushSprite) brushSprite->retain();
}

Scribble::~Scribble() {
    if (brushSprite) brushSprite->release();
    if (targetSprite) targetSprite->release();
}

void Scribble::setBrush(Texture2D* texture) {
    if (!brushSprite || !texture) return;
    brushSprite->setTexture(texture);
    brushSprite->setTextureRect(texture->getPixelRect());
    setBrushTexture();
}

void Scribble::setBrushType(int type) {
    brushType = type;
    if (!brushSprite) return;
    switch (type) {
        // The stamp replaces the canvas pixel outright, alpha included.
        case ePaint: brushSprite->setBlendFunc({GL_ONE, GL_ZERO}); break;
        // The stamp adds no colour and only fades what is there: an output alpha of 0.25 leaves
        // 75% of the pixel. That alpha comes from the target picture and the brush's tint, while
        // the brush texture decides only which pixels are touched.
        case eErase: brushSprite->setBlendFunc({GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}); break;
        default: break;  // kept, but the blend stays as it was
    }
}

void Scribble::setBrushAlphaTestValue(float value) {
    PAW_ASSERT(value >= 0.0f && value <= 1.0f, "Apha value must in [0.0,1.0]");
    if (Program* program = brushSprite ? brushSprite->getProgram() : nullptr) {
        // The shader drops pixels whose brush alpha is at or below this value, so 0 drops just the
        // fully transparent ones.
        program->setUniformFloat("f_alpha_value_brush", value);
    }
}

void Scribble::setTargetAlphaTestValue(float value) {
    PAW_ASSERT(value >= 0.0f && value <= 1.0f, "Apha value must in [0.0,1.0]");
    if (Program* program = brushSprite ? brushSprite->getProgram() : nullptr) {
        // The shader drops pixels whose target alpha is below this value, so 0 drops none and
        // transparent parts of the target are stamped too.
        program->setUniformFloat("f_alpha_value_target", value);
    }
}

void Scribble::setTargetSolid(bool solid) {
    if (Program* program = brushSprite ? brushSprite->getProgram() : nullptr) {
        // When not solid, the alpha is multiplied by half the distance from texture corner (0, 0):
        // about 0.35 in the middle of the brush and 0.71 at the opposite corner.
        program->setUniformInt("v_solid_brush", solid ? 1 : 0);
    }
}

void Scribble::setBrushTexture() {
    Program* program = brushSprite ? brushSprite->getProgram() : nullptr;
    if (!program) return;
    Size size = brushSprite->getContentSize();
    program->setUniformVec2("v_texSize_brush", Vec2(size.width, size.height));
    program->setUniformTexture("s_texture_brush", brushSprite->getTexture());
}

void Scribble::setTarget(Sprite* sprite) {
    // Textures are compared, not sprites: another sprite with the same texture is not taken over,
    // and paintOffset goes on using the stored sprite's position and size.
    if (targetSprite && sprite && targetSprite->getTexture() == sprite->getTexture()) return;
    if (sprite) sprite->retain();
    if (targetSprite) targetSprite->release();
    targetSprite = sprite;
    setTargetTexture(sprite);
}

void Scribble::setTargetTexture(Sprite* sprite) {
    Program* program = brushSprite ? brushSprite->getProgram() : nullptr;
    // With a null sprite the old uniforms stay in the program, but canStamp then refuses to paint.
    if (!sprite || !program) return;
    Size size = sprite->getContentSize();
    program->setUniformVec2("v_texSize_target", Vec2(size.width, size.height));
    program->setUniformTexture("s_texture_target", sprite->getTexture());
}

Program* Scribble::loadShader(const char* fragmentSource, const char* key) {
    Program* program = Program::createWithSources(Program::standardVertexShader(), fragmentSource);
    // The program has already read the GL's error flag while building; it keeps what it found.
    GLenum error = Program::getLastBuildGlError();
    if (error == GL_NO_ERROR) error = glGetError();
    if (error != GL_NO_ERROR) {
        Log::error("scribble", "OpenGL error 0x%04X in %s %s %d\n", error, __FILE__, __func__, __LINE__);
    }
    // A failed build is not cached, and setBrushShader then leaves the brush's program as it was.
    if (program) ProgramCache::getInstance().addProgram(key, program);
    return program;
}

void Scribble::setBrushShader() {
    Program* program = loadShader(ScribbleShader_frag, kScribbleShaderName);
    if (!program || !brushSprite || brushSprite->getProgram() == program) return;
    // Attached first, because the setters below write to the brush's current program. They also
    // give the new program its starting values; the target is not among them and comes from
    // setTarget.
    attachProgram(brushSprite, program);
    setBrushAlphaTestValue(0);
    setTargetAlphaTestValue(0);
    setTargetSolid(true);
    setBrushTexture();
}

Vec2 Scribble::paintOffset(Vec2 point) const {
    Vec2 targetPosition = targetSprite->getPosition();
    Size targetSize = targetSprite->getContentSize();
    Size brushSize = brushSprite->getContentSize();
    // Double precision first, then stored as floats, so the offset is the same on every device.
    double x = (double(point.x) - targetPosition.x) + targetSize.width / 2.0 - brushSize.width / 2.0;
    double y = targetSize.height - ((double(point.y) - targetPosition.y) + targetSize.height / 2.0 +
                                    brushSize.height / 2.0);
    // A stamp of an upright, unscaled brush lands on whole pixels (see stampPoint), and so reads the
    // target on whole texels too.
    if (stampsTexelForPixel()) {
        x = std::round(x);
        y = std::round(y);
    }
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

bool Scribble::stampsTexelForPixel() const {
    return brushSprite->getScaleX() == 1 && brushSprite->getScaleY() == 1 && brushSprite->getRotation() == 0;
}

Vec2 Scribble::stampPoint(RenderTarget* canvas, Vec2 worldPoint) const {
    Vec2 point = canvas->getSprite()->convertToNodeSpace(worldPoint);
    if (!stampsTexelForPixel()) return point;
    // The brush's corner on a whole pixel of the canvas: every pixel then reads the brush and the target
    // at texel centres, where blocky sampling gives what smooth sampling gives, and costs less.
    const float halfWidth = brushSprite->getContentSize().width / 2;
    const float halfHeight = brushSprite->getContentSize().height / 2;
    return Vec2(std::round(point.x - halfWidth) + halfWidth, std::round(point.y - halfHeight) + halfHeight);
}

void Scribble::setPaintPosition(Vec2 point) {
    Program* program = brushSprite ? brushSprite->getProgram() : nullptr;
    if (!program || !targetSprite) return;
    // Written at once, so a later call before rendering overwrites it; queueStamp queues the write
    // instead.
    program->setUniformVec2("v_texCoord_target", paintOffset(point));
}

std::vector<Vec2> Scribble::interpolate(Vec2 from, Vec2 to, float step) {
    std::vector<Vec2> points;
    float distance = from.distance(to);
    // A segment shorter than 1 unit gives a count of 0 and an empty list, which also keeps the
    // division by distance below from meeting zero.
    int count = static_cast<int>(distance);
    // A step below 1 unit would never get to the end of the segment.
    int advance = std::max(1, static_cast<int>(step));
    // The end point is left out: from (0, 0) to (10, 0) with step 4 gives x 0, 4 and 8. A
    // following segment that starts at this end therefore does not stamp it twice.
    for (int i = 0; i < count; i += advance) {
        points.push_back(from + (to - from) * (static_cast<float>(i) / distance));
    }
    return points;
}

int Scribble::strokeStep() const {
    if (!brushSprite) return 1;
    // A quarter of the brush's drawn width, so neighbouring stamps overlap: a brush 64 wide at
    // scale 0.5 steps by 8.
    double step = double(brushSprite->getContentSize().width) / 4.0 * brushSprite->getScaleX();
    return std::max(1, static_cast<int>(step));
}

void Scribble::queueStamp(RenderTarget* canvas, Vec2 worldPoint) {
    Vec2 point = stampPoint(canvas, worldPoint);
    // Every stamp of a pass has its own target offset: it is set in the queue, just before the stamp's
    // quad, so one pass can hold many stamps. The changed uniform also ends the previous quad's batch.
    RefPtr<Program> program = brushSprite->getProgram();
    Vec2 offset = paintOffset(point);
    Renderer::getInstance().addStateKeepingCustom(
        [program, offset] { program->setUniformVec2("v_texCoord_target", offset); });
    brushSprite->setPosition(point);
    brushSprite->visit(Renderer::getInstance(), AffineTransform::identity(), true);
}

bool Scribble::canStamp() const {
    // Without a target the shader would sample no picture at all and stamp opaque black.
    return brushSprite && brushSprite->getProgram() && targetSprite;
}

void Scribble::paint(RenderTarget* canvas, Vec2 worldPoint) { paint(canvas, std::vector<Vec2>{worldPoint}); }

void Scribble::paint(RenderTarget* canvas, Vec2 from, Vec2 to) {
    // Segments under 1 unit paint nothing, so a tap needs the single-point overload.
    paint(canvas, interpolate(from, to, static_cast<float>(strokeStep())));
}

void Scribble::queueSampling(bool nearest) {
    if (!stampsTexelForPixel()) return;
    RefPtr<Texture2D> brush = brushSprite->getTexture();
    RefPtr<Texture2D> target = targetSprite->getTexture();
    Renderer::getInstance().addCustom([brush, target, nearest] {
        if (brush) brush->sampleNearestForNow(nearest);
        if (target) target->sampleNearestForNow(nearest);
    });
}

void Scribble::paint(RenderTarget* canvas, const std::vector<Vec2>& worldPoints) {
    if (!canvas || !canStamp() || worldPoints.empty()) return;
    canvas->begin();
    queueSampling(true);
    for (const Vec2& point : worldPoints) queueStamp(canvas, point);
    queueSampling(false);
    canvas->end();
    Renderer::getInstance().render();
}

void Scribble::paintEachStampSeparately(RenderTarget* canvas, const std::vector<Vec2>& worldPoints) {
    if (!canvas || !canStamp()) return;
    for (const Vec2& point : worldPoints) {
        canvas->begin();
        queueSampling(true);
        queueStamp(canvas, point);
        queueSampling(false);
        canvas->end();
        Renderer::getInstance().render();
    }
}

// Through the render target, which remembers the choice for the texture it makes again after a lost context.
void Scribble::antiAliasing(RenderTarget* canvas) {
    if (canvas) canvas->setAntiAliasTexParameters();
}

void Scribble::disAntiAliasing(RenderTarget* canvas) {
    if (canvas) canvas->setAliasTexParameters();
}

void Scribble::removeTargetObserver(RenderTarget* canvas) {
    if (!canvas) return;
    // Observers are removed by canvas and event name together, so each event needs its own call.
    Notifications::getInstance().removeObserver(canvas, "event_come_to_background");
    Notifications::getInstance().removeObserver(canvas, "event_come_to_foreground");
}
