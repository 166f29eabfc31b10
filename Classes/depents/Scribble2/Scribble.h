#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Program;
class RenderTarget;
class Sprite;
class Texture2D;
}  // namespace engine

/// The exported text of the masking fragment shader: wherever the brush picture is not transparent, a
/// stamp writes the pixel of the target picture that lies under the brush.
extern const char* const ScribbleShader_frag;

/// Stamps a brush into a canvas (a render target). The brush is only a mask: each stamp writes the
/// target picture's pixels inside the brush's shape (paint) or removes canvas content where the target
/// is opaque (erase). Owned by its ScribbleNode; main-thread only.
class Scribble {
public:
    /// The brush mode, applied as the brush sprite's blend function.
    enum BrushType { ePaint = 0, eErase = 1 };

    explicit Scribble(engine::Sprite* brush);
    ~Scribble();
    Scribble(const Scribble&) = delete;
    Scribble& operator=(const Scribble&) = delete;

    engine::Sprite* getBrush() const { return brushSprite; }
    engine::Sprite* getTarget() const { return targetSprite; }

    void setBrush(engine::Texture2D* texture);
    /// Any value other than paint or erase is stored but leaves the blend function as it was.
    void setBrushType(int type);
    int getBrushType() const { return brushType; }
    void setBrushAlphaTestValue(float value);
    void setTargetAlphaTestValue(float value);
    void setTargetSolid(bool solid);
    void setBrushTexture();
    /// Makes `sprite` the target, unless it shows the same texture as the current target.
    void setTarget(engine::Sprite* sprite);
    void setTargetTexture(engine::Sprite* sprite);
    void setBrushShader();
    /// Builds a program from the standard sprite vertex shader and `fragmentSource` and stores it in the
    /// program cache under `key`; nullptr (with the GL error logged) when none was built.
    engine::Program* loadShader(const char* fragmentSource, const char* key);
    /// The target pixel under the brush's top-left corner for a stamp at `point` (canvas coordinates).
    void setPaintPosition(engine::Vec2 point);
    /// The stamp points of a segment: from `from` every `step` units towards `to`, `to` itself excluded.
    static std::vector<engine::Vec2> interpolate(engine::Vec2 from, engine::Vec2 to, float step);

    /// One stamp at a world point; the canvas holds it when this returns. No form stamps anything before
    /// a target is chosen.
    void paint(engine::RenderTarget* canvas, engine::Vec2 worldPoint);
    /// Stamps along the segment from `from` towards `to` (world points), in one pass over the canvas.
    void paint(engine::RenderTarget* canvas, engine::Vec2 from, engine::Vec2 to);
    /// One stamp at each world point, in order, in one pass over the canvas.
    void paint(engine::RenderTarget* canvas, const std::vector<engine::Vec2>& worldPoints);
    /// The same stamps as `paint(canvas, worldPoints)`, each in a pass of its own with its own flush:
    /// the slow path, kept to check and measure the batched one against.
    void paintEachStampSeparately(engine::RenderTarget* canvas, const std::vector<engine::Vec2>& worldPoints);

    void antiAliasing(engine::RenderTarget* canvas);
    void disAntiAliasing(engine::RenderTarget* canvas);
    void removeTargetObserver(engine::RenderTarget* canvas);

    /// The stamp spacing of a segment: a quarter of the brush width at its scale, never below 1 unit.
    int strokeStep() const;

private:
    engine::Vec2 paintOffset(engine::Vec2 point) const;
    // An upright brush at its own size: its stamps land on whole canvas pixels.
    bool stampsTexelForPixel() const;
    engine::Vec2 stampPoint(engine::RenderTarget* canvas, engine::Vec2 worldPoint) const;
    // Queues blocky sampling of the brush and the target for the stamps to come, or puts theirs back.
    void queueSampling(bool nearest);
    bool canStamp() const;
    void queueStamp(engine::RenderTarget* canvas, engine::Vec2 worldPoint);

    engine::Sprite* brushSprite = nullptr;
    int brushType = ePaint;
    engine::Sprite* targetSprite = nullptr;
};
