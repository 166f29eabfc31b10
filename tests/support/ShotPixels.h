#pragma once

#include "engine/render/Image.h"
#include "tests/support/ScreenPoint.h"

namespace testsupport {

/// How far apart two colours are: the sum of the three channels' differences, 0 to 765.
int colourDistance(engine::Color4B a, engine::Color4B b);

/// True where `picture` is opaque and the same colour (within 6) all around (x, y), so that scaling it to
/// any frame shows that colour there.
bool flatAround(const engine::Image& picture, int x, int y, int radius = 3);

/// True where `picture` is wholly transparent all around (x, y): what lies behind it shows there.
bool clearAround(const engine::Image& picture, int x, int y, int radius);

/// `top` drawn over the opaque `under`, as the renderer blends it.
engine::Color4B over(engine::Color4B top, engine::Color4B under);

/// The screenshot's pixel that shows a scene point of `shape`.
engine::Color4B shown(const engine::Image& shot, const ScreenShape& shape, engine::Vec2 scenePoint);

}  // namespace testsupport
