/*
 * Renders labels into off-screen targets and judges them by the pixels that come out.
 * drawAndFindInk draws one label and reduces the picture to an Ink box, which the tests compare
 * with the line box that the label's own layout reports, moved into the parent's space. Because
 * the label is visited directly and not through a scene, that parent space is also the pixel space
 * of the target.
 */
#include <algorithm>
#include <climits>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/RenderTarget.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui/UiTest.h"
#include "tests/support/CapturedLog.h"

using namespace engine;

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The box around every pixel with any coverage, in render-target pixels with y from the bottom.
struct Ink {
    // The limits start inverted so that the first inked pixel sets all four. They stay that way if
    // nothing was drawn, so check pixels before using them.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    int pixels = 0;
    // The maxima are pixel indices, and pixel 9 covers 9 to 10, hence the strict comparison with
    // the upper edges. An Ink without pixels passes for any ordinary box, so this alone does not
    // prove that something was drawn.
    bool within(const Rect& box) const {
        return minX >= box.getMinX() && maxX < box.getMaxX() && minY >= box.getMinY() && maxY < box.getMaxY();
    }
};

class LabelTest : public uitest::UiTest {
protected:
    // Draws `label` alone into a width x height render target (one pixel per unit) and finds its ink.
    Ink drawAndFindInk(Label* label, int width, int height) {
        RefPtr<RenderTarget> target = RenderTarget::create(width, height);
        EXPECT_TRUE(target);
        if (!target) return {};
        target->beginWithClear(0, 0, 0, 0);
        label->visit(Renderer::getInstance());
        target->end();
        // Has to come before newImage(), so that the picture holds the finished drawing.
        Renderer::getInstance().render();
        RefPtr<Image> picture = target->newImage();
        Ink ink;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Image rows count from the top while Ink counts from the bottom. In a target 128
                // high, y = 0 reads row 127.
                Color4B pixel = picture->getPixel(x, height - 1 - y);
                if (pixel.a == 0) continue;
                // With premultiplied alpha, white at partial coverage keeps its colour channels
                // equal to alpha: an edge pixel of alpha 100 has red 100, not 255.
                EXPECT_EQ(pixel.r, pixel.a) << "white text, premultiplied";
                ++ink.pixels;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
        }
        return ink;
    }

    // The lines' box of `label` in its parent's space.
    static Rect lineBoxInParent(const Label* label) {
        Rect text = label->getLayout().getTextRect();
        return label->getNodeToParentTransform().apply(text);
    }
};

TEST_F(LabelTest, CentredTextDrawsInsideItsLineBoxOnly) {
    RefPtr<Label> label = Label::create("", kFont, 24);
    ASSERT_TRUE(label->getFont());
    label->setLineWidth(200);
    label->setHorizontalAlignment(Label::HAlignment::Center);
    label->setVerticalAlignment(Label::VAlignment::Center);
    label->setString("Hello");  // text changed after creation, as the dialog does
    label->setPosition(128, 64);

    EXPECT_FLOAT_EQ(label->getContentSize().width, 200.0f);
    Ink ink = drawAndFindInk(label, 256, 128);
    // Guards the checks below, which an empty Ink would partly pass.
    ASSERT_GT(ink.pixels, 50);
    Rect box = lineBoxInParent(label);
    EXPECT_TRUE(ink.within(box)) << "ink " << ink.minX << ".." << ink.maxX << " x " << ink.minY << ".." << ink.maxY
                                 << " outside the line box " << box;
    // Centred: the line box is centred on the label's position, and the ink with it (to a glyph's bearing).
    EXPECT_NEAR(box.getMidX(), 128.0f, 1.0f);
    EXPECT_NEAR(box.getMidY(), 64.0f, 1.0f);
    // The + 1 turns the last pixel's index into its right edge: ink in columns 100 to 155 is
    // centred on (100 + 155 + 1) / 2 = 128.
    EXPECT_NEAR((ink.minX + ink.maxX + 1) / 2.0f, 128.0f, 3.0f);
}

TEST_F(LabelTest, LongTextWrapsAtTheLineWidth) {
    // The confirmation dialog's label: size 36, line width 380.
    RefPtr<Label> label = Label::create("", kFont, 36);
    label->setLineWidth(380);
    label->setHorizontalAlignment(Label::HAlignment::Center);
    label->setVerticalAlignment(Label::VAlignment::Center);
    label->setString("Are you sure you want to choose another character? Your current progress will be lost.");
    label->setPosition(256, 256);

    const FontLayout& layout = label->getLayout();
    ASSERT_GE(layout.getLineCount(), 4);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 380.0f);
    Ink ink = drawAndFindInk(label, 512, 512);
    EXPECT_TRUE(ink.within(lineBoxInParent(label)));
    EXPECT_LE(ink.maxX - ink.minX + 1, 380) << "no line is wider than the line width";
    // Four lines have to span more than three line heights. Lines drawn on top of one another
    // would stay near one line height and fail.
    EXPECT_GT(ink.maxY - ink.minY + 1, (layout.getLineCount() - 1) * label->getFont()->getLineHeight())
        << "the lines stand one under the other";
}

TEST_F(LabelTest, TakesTheNodeColourAndOpacity) {
    RefPtr<Label> label = Label::create("I", kFont, 40);
    label->setPosition(32, 32);
    label->setColor({255, 0, 0});
    label->setOpacity(128);
    RefPtr<RenderTarget> target = RenderTarget::create(64, 64);
    target->beginWithClear(0, 0, 0, 0);
    label->visit(Renderer::getInstance());
    target->end();
    Renderer::getInstance().render();
    RefPtr<Image> picture = target->newImage();
    // The pixel with the highest alpha stands for full coverage, which leaves out the softened
    // edges of the glyph. Red at opacity 128 should then read about 128 in both alpha and red, as
    // the colour is premultiplied. The rows need no flipping here because the position of the
    // pixel does not matter.
    Color4B strongest;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Color4B pixel = picture->getPixel(x, y);
            if (pixel.a > strongest.a) strongest = pixel;
        }
    }
    EXPECT_NEAR(strongest.a, 128, 2);
    EXPECT_NEAR(strongest.r, 128, 2);
    EXPECT_EQ(strongest.g, 0);
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabelAndOneLogLine) {
    testsupport::CapturedLog log;
    RefPtr<Label> label = Label::create("Hello", "fonts/No Such Font.ttf", 36);
    ASSERT_TRUE(label) << "the game goes on with an empty label";
    EXPECT_EQ(label->getFont(), nullptr);
    // Counted before the text changes, so it covers the creation alone. Setting a string and
    // drawing without a font must then work and leave no ink.
    EXPECT_EQ(log.count("No Such Font.ttf"), 1) << log.text();
    label->setString("still nothing");
    Ink ink = drawAndFindInk(label, 64, 64);
    EXPECT_EQ(ink.pixels, 0);
}

}  // namespace
