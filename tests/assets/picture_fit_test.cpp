// The pictures against the places the game puts them: coat layers over the dog they are painted on, the
// night sky behind the moon, the picker's icons inside their cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AssetManifest.h"
#include "AssetPixels.h"

namespace fs = std::filesystem;

namespace {

using assetpixels::Picture;

const fs::path kSd = fs::path(PAWVELLA_ASSET_DIR) / "sd";

Picture load(const std::string& name) {
    std::optional<Picture> picture = assetpixels::read(kSd / name);
    if (!picture) ADD_FAILURE() << "cannot decode " << name;
    return picture.value_or(Picture{});
}

// A mask of one picture's pixels, grown or shrunk by a square of `radius` pixels each way.
struct Mask {
    int width = 0, height = 0;
    std::vector<char> on;

    bool operator()(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<size_t>(y) * width + x];
    }
    Mask grown(int radius, bool grow = true) const {
        Mask rows = *this, out = *this;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool any = !grow;
                for (int d = -radius; d <= radius; ++d) {
                    const bool here = (*this)(x + d, y);
                    any = grow ? any || here : any && here;
                }
                rows.on[static_cast<size_t>(y) * width + x] = any;
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool any = !grow;
                for (int d = -radius; d <= radius; ++d) {
                    const bool here = rows(x, y + d);
                    any = grow ? any || here : any && here;
                }
                out.on[static_cast<size_t>(y) * width + x] = any;
            }
        return out;
    }
    Mask shrunk(int radius) const { return grown(radius, false); }
};

template <class Test>
Mask maskOf(const Picture& picture, Test test) {
    Mask mask{picture.width, picture.height, std::vector<char>(static_cast<size_t>(picture.width) * picture.height)};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) mask.on[static_cast<size_t>(y) * picture.width + x] = test(x, y);
    return mask;
}

// The longest run of pixels along which the picture's alpha steps sharply from one pixel to its
// neighbour across the run: a cut along a straight line, where a round blob's edge turns away after a few.
int longestStraightCut(const Picture& picture) {
    constexpr int kSharpStep = 96;
    int longest = 0;
    for (bool columns : {true, false}) {
        const int lines = columns ? picture.width - 1 : picture.height - 1;
        const int length = columns ? picture.height : picture.width;
        for (int line = 0; line < lines; ++line) {
            int run = 0;
            for (int i = 0; i < length; ++i) {
                const int a = columns ? picture.alpha(line, i) : picture.alpha(i, line);
                const int b = columns ? picture.alpha(line + 1, i) : picture.alpha(i, line + 1);
                run = std::abs(a - b) >= kSharpStep ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
    }
    return longest;
}

// What a coat layer must show under the closed eyes, which the spa draws beneath its coat layers.
enum class UnderLids {
    kCovered,      // dirt and water: the lids are as dirty or wet as the face round them
    kDryFur,       // the wet dog's own picture: the lids lie on it in dry fur, so it keeps that colour there
    kAnything,     // lather and foam keep off the eyes whether open or shut
};

struct CoatCase {
    const char* layer;
    const char* base;    // the picture the layer is laid over, at the same size
    int dog;             // whose closed eyes lie on the base; 0: none (a tail)
    int shift;           // pixels the game draws the layer to the right of the base
    double coverage;     // share of the base's opaque pixels the layer must reach, at least
    bool roundBlobs;     // lather and foam: a spread of blobs whose edges never run straight
    UnderLids underLids;
};

}  // namespace

// Each coat picture, fully painted on, as the spa lays it over its dog or its dog's tail at rest: it reaches
// the whole coat, the face round the eyes included, and no further than the soft edge past the outline.
TEST(CoatLayers, CoverTheirDogToItsOutlineAndNoFurther) {
    // Past the base's last opaque pixel the layer may fade out over this many pixels.
    constexpr int kSoftEdge = 4;
    // A layer pixel at least this opaque counts as covering (a faint wash is still dirt to a child's eye).
    constexpr int kCovering = 16;
    using enum UnderLids;
    // The tail is thin, so the outline's last pixel, which every layer leaves, is a larger share of it.
    const CoatCase cases[] = {
        {"spa/dirty_1.png", "common/model_1.png", 1, 0, 0.97, false, kCovered},
        {"spa/dirty_2.png", "common/model_2.png", 2, 0, 0.97, false, kCovered},
        {"spa/water_1.png", "common/model_1.png", 1, 0, 0.97, false, kCovered},
        {"spa/water_2.png", "common/model_2.png", 2, 0, 0.97, false, kCovered},
        {"spa/model_wet_1.png", "common/model_1.png", 1, 0, 0.99, false, kDryFur},
        {"spa/model_wet_2.png", "common/model_2.png", 2, 0, 0.99, false, kDryFur},
        {"spa/showergel_1.png", "common/model_1.png", 1, 0, 0.6, true, kAnything},
        {"spa/showergel_2.png", "common/model_2.png", 2, 0, 0.6, true, kAnything},
        {"spa/bubbles.png", "common/model_1.png", 1, 45, 0.6, true, kAnything},
        {"spa/bubbles.png", "common/model_2.png", 2, 45, 0.6, true, kAnything},
        {"spa/tail_dirty_1.png", "common/tail_1_1.png", 0, 0, 0.85, false, kAnything},
        {"spa/tail_dirty_2.png", "common/tail_2_1.png", 0, 0, 0.85, false, kAnything},
        {"spa/tail_water_1.png", "common/tail_1_1.png", 0, 0, 0.85, false, kAnything},
        {"spa/tail_water_2.png", "common/tail_2_1.png", 0, 0, 0.85, false, kAnything},
        {"spa/tail_showergel_1.png", "common/tail_1_1.png", 0, 0, 0.6, true, kAnything},
        {"spa/tail_showergel_2.png", "common/tail_2_1.png", 0, 0, 0.6, true, kAnything},
        {"spa/tail_bubbles_1.png", "common/tail_1_1.png", 0, 0, 0.6, true, kAnything},
        {"spa/tail_bubbles_2.png", "common/tail_2_1.png", 0, 0, 0.6, true, kAnything},
    };
    // The centre of the closed-eyes picture on each dog, from the dog's top-left corner in pixels.
    const int eyesAt[][2] = {{255, 712 - 587}, {259, 712 - 581}};
    for (const CoatCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layer << " over " << c.base);
        const Picture base = load(c.base);
        const Picture layer = load(c.layer);
        ASSERT_EQ(layer.width, base.width);
        ASSERT_EQ(layer.height, base.height);
        const Mask body = maskOf(base, [&](int x, int y) { return base.alpha(x, y) >= 128; });
        const Mask reach = body.grown(kSoftEdge);
        Mask underLids = maskOf(base, [](int, int) { return false; });
        if (c.dog != 0) {
            const Picture eyes = load("common/close_eyes_" + std::to_string(c.dog) + ".png");
            const int eyesLeft = eyesAt[c.dog - 1][0] - eyes.width / 2, eyesTop = eyesAt[c.dog - 1][1] - eyes.height / 2;
            underLids = maskOf(base, [&](int x, int y) { return eyes.alpha(x - eyesLeft, y - eyesTop) >= 128; }).shrunk(1);
        }
        long opaque = 0, covered = 0, outside = 0, unlikeTheFace = 0, lidPixels = 0;
        for (int y = 0; y < base.height; ++y)
            for (int x = 0; x < base.width; ++x) {
                const int a = layer.alpha(x - c.shift, y);
                if (body(x, y)) {
                    ++opaque;
                    covered += a >= kCovering ? 1 : 0;
                }
                if (!reach(x, y) && a >= 8) ++outside;
                if (!underLids(x, y)) continue;
                ++lidPixels;
                if (c.underLids == kCovered && a < kCovering) ++unlikeTheFace;
                if (c.underLids == kDryFur) {
                    for (int channel = 0; channel < 3; ++channel)
                        if (std::abs(layer.at(x, y)[channel] - base.at(x, y)[channel]) > 3) {
                            ++unlikeTheFace;
                            break;
                        }
                }
            }
        const double share = static_cast<double>(covered) / static_cast<double>(opaque);
        RecordProperty(std::string(c.layer) + "@" + c.base, std::to_string(share));
        EXPECT_GE(share, c.coverage) << "covers " << covered << " of the base's " << opaque << " opaque pixels";
        EXPECT_EQ(outside, 0) << "pixels beyond the outline and its soft edge";
        if (c.dog != 0) {
            EXPECT_GT(lidPixels, 1000) << "the closed eyes were not found on the dog";
        }
        EXPECT_EQ(unlikeTheFace, 0) << "pixels under the closed eyes that a blink would show as a clean patch";
        if (c.roundBlobs) {
            EXPECT_LT(longestStraightCut(layer), 24) << "pixels along one straight cut through the lather";
        }
    }
}

// The crescent is cut out of the moon, so the sky's own gradient shows where the disc is missing.
TEST(NightSky, TheMoonsCutOutShowsTheSky) {
    const Picture night = load("show/bg_4.jpg");
    ASSERT_GE(night.width, 720);
    // The moon's disc is centred at (560, 330), radius 70; the cut-out at (590, 310), radius 62: its middle
    // lies well inside the disc. The sky changes only from top to bottom, so the same row far to the left is
    // the sky it must match; the median ignores the stars.
    const int row = 310;
    for (int channel = 0; channel < 3; ++channel) {
        SCOPED_TRACE(::testing::Message() << "channel " << channel);
        std::vector<int> sky, cut;
        for (int x = 100; x < 400; ++x) sky.push_back(night.at(x, row)[channel]);
        for (int y = row - 8; y <= row + 8; ++y)
            for (int x = 590 - 8; x <= 590 + 8; ++x) cut.push_back(night.at(x, y)[channel]);
        std::nth_element(sky.begin(), sky.begin() + sky.size() / 2, sky.end());
        std::nth_element(cut.begin(), cut.begin() + cut.size() / 2, cut.end());
        EXPECT_NEAR(cut[cut.size() / 2], sky[sky.size() / 2], 5);
    }
}
// The picker shows each icon centred on a cell card; every opaque pixel of it keeps a margin from the
// card's rounded border.
TEST(PickerIcons, SitInsideTheirCellsWithAMargin) {
    constexpr int kMargin = 6;
    const Picture cell = load("dress/cell_bg.png");
    // The card's inside: opaque and pale (white, or the light shelf line), not the blue border.
    const Mask inside = maskOf(cell, [&](int x, int y) { return cell.alpha(x, y) == 255 && cell.at(x, y)[0] >= 180; })
                            .shrunk(kMargin);
    int icons = 0;
    for (const auto& row : assetmanifest::read(PAWVELLA_ASSET_MANIFEST)) {
        if (row.file.find("sd/dress/") != 0 || row.file.find("/icon/") == std::string::npos) continue;
        ++icons;
        const Picture icon = load(row.file.substr(3));
        const int left = (cell.width - icon.width) / 2, top = (cell.height - icon.height) / 2;
        int astray = 0;
        for (int y = 0; y < icon.height; ++y)
            for (int x = 0; x < icon.width; ++x)
                if (icon.alpha(x, y) >= 24 && !inside(left + x, top + y)) ++astray;
        EXPECT_EQ(astray, 0) << row.file << ": pixels on or near the cell's border";
    }
    EXPECT_EQ(icons, 32 + 4 * 16);
}
