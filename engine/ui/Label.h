#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontLayout.h"

namespace engine {

/// A text in a TTF font, drawn from the font's glyph atlas as one quad per glyph in the displayed colour
/// (white by default) and opacity. Its content size is the text box: the line width (or the widest line)
/// by the box height (or the lines' height); lines are aligned in that box. Anchor (0.5, 0.5).
/// Needs a GL context to draw; main-thread only.
class Label : public Node {
public:
    using HAlignment = FontLayout::HAlignment;
    using VAlignment = FontLayout::VAlignment;

    /// A label of `text` (UTF-8) in `fontFile` (through Files) at `fontSize` pixels, one line per "\n"
    /// and no wrapping. A missing or unreadable font still gives a label, which shows nothing (the font
    /// cache logged the file name). Autoreleased.
    static Label* create(const std::string& text, const std::string& fontFile, float fontSize);

    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    /// Draws the same text in the same font file at `fontSize` pixels (wrapping again at the line width).
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize; }
    const std::string& getString() const { return text; }
    /// Wraps words at `width` design units; 0 turns wrapping off.
    void setLineWidth(float width);
    float getLineWidth() const { return options.lineWidth; }
    /// A fixed box: wrap at `size.width`, box `size.height` tall (0 = as tall as the lines).
    void setDimensions(Size size);
    void setHorizontalAlignment(HAlignment alignment);
    HAlignment getHorizontalAlignment() const { return options.horizontal; }
    void setVerticalAlignment(VAlignment alignment);
    VAlignment getVerticalAlignment() const { return options.vertical; }

    /// The font, or nullptr when it could not be loaded.
    Font* getFont() const { return font.get(); }
    /// The laid-out text (lines, glyph quads, the lines' box within the content).
    const FontLayout& getLayout() const { return layout; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Label() = default;

private:
    void relayout();

    std::string text;
    std::string fontFile;
    float fontSize = 0;
    RefPtr<Font> font;
    FontLayout::Options options;
    FontLayout layout;
};

}  // namespace engine
