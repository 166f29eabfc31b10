/*
 * Turns UTF-8 text into positioned glyph quads in stages: decode to code points, split at
 * newlines, fill lines through LineBreaker, measure the finished lines, then walk each one with a
 * pen. The box and its alignment depend on the widest line and the line count, so no quad can be
 * placed before all lines are broken. Breaking, measuring and placing use the same kerning and
 * advances, which keeps the widths and the pen in step.
 */
#include "engine/ui/FontLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes strictly: a malformed sequence gives U+FFFD and decoding goes on one byte later, so
// valid text after it survives. The bytes E2 41 42 become U+FFFD, A, B.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out += kReplacement;
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For E2 82 AC, length 3 gives mask 0x0F and
        // 0x2; the next bytes make it 0x82, then 0x20AC.
        char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        // Indexed by length, slot 0 unused. C0 80 decodes to 0, below 0x80, so it is rejected.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are not allowed
        if (!valid || codepoint < kSmallest[length] || codepoint > 0x10FFFF ||
            (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
            out += kReplacement;
            ++i;  // resynchronise on the next byte
            continue;
        }
        out += codepoint;
        i += static_cast<size_t>(length);
    }
    return out;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// The pen movement of `text` when it follows `previous` (0 = at the start of a line), pixels.
float measure(Font& font, char32_t previous, std::u32string_view text) {
    float width = 0;
    for (char32_t c : text) {
        if (previous) width += font.getKerning(previous, c);
        width += font.getGlyph(c).advance;
        previous = c;
    }
    return width;
}

// Greedy line filling: a word goes on the current line if it fits after the spaces before it, otherwise
// it starts the next line and those spaces vanish. A word wider than a whole line is cut where it fills one.
class LineBreaker {
public:
    LineBreaker(Font& font, float lineWidth, std::vector<std::u32string>& lines)
        : font(font), lineWidth(lineWidth), lines(lines) {}

    // Each round takes a run of spaces and the word after it. The closing finishLine also runs for
    // an empty paragraph, which is how a blank line in the text is kept.
    void addParagraph(std::u32string_view paragraph) {
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t wordStart = i;
            while (wordStart < paragraph.size() && isSpace(paragraph[wordStart])) ++wordStart;
            size_t wordEnd = wordStart;
            while (wordEnd < paragraph.size() && !isSpace(paragraph[wordEnd])) ++wordEnd;
            if (wordStart == wordEnd) break;  // trailing spaces take no room
            addWord(paragraph.substr(i, wordStart - i), paragraph.substr(wordStart, wordEnd - wordStart));
            i = wordEnd;
        }
        finishLine();
    }

private:
    char32_t last() const { return line.empty() ? 0 : line.back(); }
    // A line width of 0 or less turns wrapping off.
    bool fits(float width) const { return lineWidth <= 0 || width <= lineWidth; }

    void addWord(std::u32string_view spaces, std::u32string_view word) {
        float spacesWidth = measure(font, last(), spaces);
        // The word's first kerning pair is with the last space, or with the character already on
        // the line if there are no spaces.
        char32_t beforeWord = spaces.empty() ? last() : spaces.back();
        float wordWidth = measure(font, beforeWord, word);
        if (fits(width + spacesWidth + wordWidth)) {
            append(spaces, spacesWidth);
            append(word, wordWidth);
            return;
        }
        if (!line.empty()) finishLine();
        // Measured again because the word now starts a line and has no left neighbour to kern
        // with.
        wordWidth = measure(font, 0, word);
        if (fits(wordWidth)) {
            append(word, wordWidth);
            return;
        }
        // With a line width of 100 and five characters of 30 each, three fill the first line (90)
        // and two go on the next, which stays open for the following word.
        for (char32_t c : word) {  // too long for any line
            float step = measure(font, last(), std::u32string_view(&c, 1));
            // An empty line takes its character even if that is too wide, so no blank line is
            // pushed before it.
            if (!line.empty() && !fits(width + step)) {
                finishLine();
                step = measure(font, 0, std::u32string_view(&c, 1));
            }
            append(std::u32string_view(&c, 1), step);
        }
    }

    void append(std::u32string_view text, float textWidth) {
        line += text;
        width += textWidth;
    }

    void finishLine() {
        lines.push_back(std::move(line));
        // A moved-from string has an unspecified value, so it is cleared before reuse.
        line.clear();
        width = 0;
    }

    Font& font;
    float lineWidth;
    std::vector<std::u32string>& lines;
    std::u32string line;
    float width = 0;
};

// How far from the box's left (or bottom) edge a span of `used` starts in `room`; rounded down so that
// glyphs land on whole pixels.
float leftOffset(float room, float used, FontLayout::HAlignment alignment) {
    switch (alignment) {
        case FontLayout::HAlignment::Left: return 0;
        // Room 100 and used 61 give floor(19.5) = 19. When the text is wider than the room the
        // result is negative and it sticks out on both sides.
        case FontLayout::HAlignment::Center: return std::floor((room - used) / 2);
        case FontLayout::HAlignment::Right: return std::floor(room - used);
    }
    return 0;
}

float bottomOffset(float room, float used, FontLayout::VAlignment alignment) {
    switch (alignment) {
        // Text taller than the box keeps its top at the box's top: room 50 and used 60 start at
        // -10 and end at 50.
        case FontLayout::VAlignment::Top: return std::floor(room - used);
        case FontLayout::VAlignment::Center: return std::floor((room - used) / 2);
        case FontLayout::VAlignment::Bottom: return 0;
    }
    return 0;
}

}  // namespace

FontLayout::FontLayout(Font* font, std::string_view utf8, const Options& options) {
    if (!font) return;
    const std::u32string text = decodeUtf8(utf8);
    LineBreaker breaker(*font, options.lineWidth, lines);
    size_t start = 0;
    // The <= lets a final newline open one more, empty line: "a\n" gives two lines.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string paragraph = text.substr(start, end - start);
        // Makes "\r\n" end a line just as "\n" does.
        std::erase(paragraph, U'\r');
        breaker.addParagraph(paragraph);
        start = end + 1;
    }
    // The loop gives even empty text one blank line; dropped here so that it counts as no lines.
    if (text.empty()) lines.clear();

    std::vector<float> lineWidths;
    float widest = 0;
    for (const std::u32string& line : lines) {
        lineWidths.push_back(measure(*font, 0, line));
        widest = std::max(widest, lineWidths.back());
    }
    const float lineHeight = font->getLineHeight();
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    contentSize = Size(options.lineWidth > 0 ? options.lineWidth : widest,
                       options.boxHeight > 0 ? options.boxHeight : textHeight);

    const float textBottom = bottomOffset(contentSize.height, textHeight, options.vertical);
    const float textTop = textBottom + textHeight;
    const float blockLeft = leftOffset(contentSize.width, widest, options.horizontal);
    textRect = Rect(blockLeft, textBottom, widest, textHeight);

    for (size_t index = 0; index < lines.size(); ++index) {
        // Each baseline is rounded from the exact position, so rounding errors do not add up. With
        // textTop 100, ascender 18.4 and line height 24.6, the first two are 82 and 57.
        const float baseline = std::round(textTop - font->getAscender() - lineHeight * static_cast<float>(index));
        float pen = leftOffset(contentSize.width, lineWidths[index], options.horizontal);
        char32_t previous = 0;
        for (char32_t c : lines[index]) {
            if (previous) pen += font->getKerning(previous, c);
            const Font::Glyph& glyph = font->getGlyph(c);
            // Spaces and glyphs the atlas had no room for get no quad, but still move the pen
            // below.
            if (glyph.atlasRect.size.width > 0) {
                GlyphQuad quad;
                // The rectangle starts at the picture's bottom edge: baseline 82, bearingY 12 and
                // height 15 give 79, three pixels below the baseline.
                quad.rect = Rect(pen + glyph.bearingX, baseline + glyph.bearingY - glyph.atlasRect.size.height,
                                 glyph.atlasRect.size.width, glyph.atlasRect.size.height);
                quad.atlasRect = glyph.atlasRect;
                quad.codepoint = c;
                quad.line = static_cast<int>(index);
                quads.push_back(quad);
            }
            pen += glyph.advance;
            previous = c;
        }
    }
}

}  // namespace engine
