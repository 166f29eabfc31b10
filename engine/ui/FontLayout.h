#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Font;

/// A UTF-8 text laid out in one font: lines wrapped at a line width, each line aligned in a box, and one
/// quad per visible glyph. Positions are in the box's own space (origin at its lower-left corner, y up,
/// one unit per pixel); atlas rectangles are in the font atlas's pixels, y from the top. Whole-pixel pen
/// positions keep glyphs crisp. Main-thread only (it renders missing glyphs into the font's atlas).
class FontLayout {
public:
    enum class HAlignment { Left, Center, Right };
    enum class VAlignment { Top, Center, Bottom };

    struct Options {
        float lineWidth = 0;  // wrap at this width; 0 = no wrapping, the box is as wide as the widest line
        float boxHeight = 0;  // 0 = the box is as tall as the lines
        HAlignment horizontal = HAlignment::Left;
        VAlignment vertical = VAlignment::Top;
    };

    struct GlyphQuad {
        Rect rect;       // where the glyph's picture goes in the box
        Rect atlasRect;  // where it is in the font's atlas
        char32_t codepoint = 0;
        int line = 0;    // 0 = the top line
    };

    /// An empty layout (no lines, zero size).
    FontLayout() = default;
    /// Lays out `utf8` in `font`. Words wrap at spaces; a word longer than the line is broken between
    /// characters; "\n" starts a new line. Bytes that are not UTF-8 show as U+FFFD. A null font (one that
    /// failed to load and was logged) gives the empty layout.
    FontLayout(Font* font, std::string_view utf8, const Options& options);

    const std::vector<GlyphQuad>& getQuads() const { return quads; }
    /// The box: the line width (or the widest line) by the box height (or the lines' height).
    Size getContentSize() const { return contentSize; }
    /// The lines' boxes together (widest line by line count x line height), placed in the box as aligned.
    Rect getTextRect() const { return textRect; }
    int getLineCount() const { return static_cast<int>(lines.size()); }
    /// The characters of each line, without the spaces at which it was wrapped.
    const std::vector<std::u32string>& getLines() const { return lines; }

private:
    std::vector<std::u32string> lines;
    std::vector<GlyphQuad> quads;
    Size contentSize;
    Rect textRect;
};

}  // namespace engine
