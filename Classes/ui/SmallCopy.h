#pragma once

namespace engine {
class Image;
}

/// A width x height copy of `picture` (upright RGBA), each of its pixels the average of the block of the
/// picture it stands for, opaque (a photo's file drops alpha). Textures have no mipmaps, so drawing a
/// photo at a seventh of its size would sample one pixel in seven and shimmer; averaging once also keeps
/// the small picture at a few kilobytes. Autoreleased; nullptr for a size below 1.
engine::Image* smallCopy(const engine::Image& picture, int width, int height);
