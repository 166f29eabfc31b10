// On a large frame the pictures come from the set drawn twice as fine: their outlines are as sharp as
// the screen can show, and every edge lies where the plain picture puts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "scenes/Home.h"
#include "tests/game/support/GameTest.h"

namespace {

using engine::Vec2;

// Brightness of a frame pixel, 0..255.
double brightness(const engine::Color4B& c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000.0; }

// The first dark edge met going right along a row: where a picture's outline begins over what lies
// behind it.
struct Edge {
    double position;  // frame pixel where the brightness crosses half way from the backdrop to the outline
    double width;     // how many pixels the fall is spread over: 1 for a clean step, n for an even ramp of n
};

std::optional<Edge> firstDarkEdge(const std::vector<double>& row) {
    // The fall begins where a pixel is clearly darker than the one before it, and ends where the row
    // stops getting darker: the outline's own colour.
    size_t start = 0;
    while (start + 1 < row.size() && row[start] - row[start + 1] <= 8) ++start;
    if (start > 0) --start;
    // Only an outline over a plain backdrop measures the picture alone (not one over another outline,
    // or a shadow's ramp).
    if (start < 4) return std::nullopt;
    const auto [low, high] = std::minmax_element(row.begin() + static_cast<long>(start) - 4, row.begin() + static_cast<long>(start) + 1);
    if (*high - *low > 6) return std::nullopt;
    size_t floor = start + 1;
    while (floor + 1 < row.size() && row[floor] - row[floor + 1] > 1) ++floor;
    if (floor >= row.size()) return std::nullopt;
    const double step = row[start] - row[floor];
    if (step < 60) return std::nullopt;
    const double half = row[start] - step / 2;
    Edge edge{0, 0};
    double energy = 0;
    for (size_t i = start; i < floor; ++i) {
        const double fall = row[i] - row[i + 1];
        energy += fall * fall;
        if (row[i] >= half && row[i + 1] < half) edge.position = static_cast<double>(i) + (row[i] - half) / fall;
    }
    edge.width = step * step / energy;
    return edge;
}

struct Frame {
    int width, height;
};

class SharpArtTest : public gametest::GameTest, public ::testing::WithParamInterface<Frame> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A picture another case loaded would be taken from the cache at whatever density it had.
        engine::TextureCache::getInstance().removeAllTextures();
    }

    // The sprite on the running screen that shows `picture`.
    static engine::Sprite* spriteShowing(const std::string& picture) {
        engine::Texture2D* texture = engine::TextureCache::getInstance().getTextureForKey(picture);
        std::function<engine::Sprite*(engine::Node*)> find = [&](engine::Node* node) -> engine::Sprite* {
            auto* sprite = dynamic_cast<engine::Sprite*>(node);
            if (sprite && texture && sprite->getTexture() == texture && sprite->isVisible()) return sprite;
            for (engine::Node* child : node->getChildren())
                if (engine::Sprite* found = find(child)) return found;
            return nullptr;
        };
        return find(engine::Stage::getInstance().getRunningScene());
    }

    struct Seen {
        std::vector<std::optional<Edge>> edges;  // one per row looked along
        float density = 0;
    };

    // The first outline met along frame rows across the sprite showing `picture`, from a few pixels
    // left of its box to its middle, on rows from a fifth to four fifths of its height.
    Seen look(const std::string& picture) {
        const Frame shape = GetParam();
        engine::RefPtr<engine::Image> shown = engine::Image::create(shape.width, shape.height);
        EXPECT_TRUE(frame->readPixels(shown));
        Seen seen;
        engine::Sprite* sprite = spriteShowing(picture);
        if (!sprite) return seen;
        seen.density = sprite->getTexture()->getPixelsPerUnit();
        // The sprite's own box, which the plain picture and the fine one share to the last bit.
        const engine::Size box = sprite->getContentSize();
        const float pixelsPerUnit = shape.width / engine::Stage::getInstance().getVisibleSize().width;
        for (float part = 0.2f; part <= 0.8f; part += 0.05f) {
            const Vec2 left = sprite->convertToWorldSpace({0, box.height * part});
            const Vec2 middle = sprite->convertToWorldSpace({box.width / 2, box.height * part});
            const int y = shape.height - 1 - static_cast<int>(middle.y * pixelsPerUnit);
            std::vector<double> row;
            for (int x = static_cast<int>(left.x * pixelsPerUnit) - 6; x < static_cast<int>(middle.x * pixelsPerUnit); ++x)
                row.push_back(brightness(shown->getPixel(std::clamp(x, 0, shape.width - 1), y)));
            seen.edges.push_back(firstDarkEdge(row));
        }
        return seen;
    }

    // The home screen drawn again with only the plain pictures, as a frame under 2000 pixels gets them.
    // Unused pictures leave the cache first, so the screen built again loads the plain ones.
    void showHomeWithPlainPictures() {
        engine::Stage::getInstance().replaceScene(engine::Scene::create());
        step(1);
        engine::TextureCache::getInstance().removeUnusedTextures();
        engine::Files::getInstance().setSearchPaths({"sd/", "data/", "sound/"});
        engine::Stage::getInstance().replaceScene(Home::createScene());
        step(2);
    }
};

TEST_P(SharpArtTest, OutlinesAreSharpAndWhereThePlainPicturesPutThem) {
    ASSERT_TRUE(launch(GetParam().width, GetParam().height));
    step(2);
    const std::vector<std::string> pictures = {"home/play.png", "home/home_sound_on.png", "home/home_dog.png"};
    std::vector<Seen> fine, plain;
    for (const std::string& picture : pictures) fine.push_back(look(picture));
    showHomeWithPlainPictures();
    for (const std::string& picture : pictures) plain.push_back(look(picture));

    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i]);
        EXPECT_EQ(fine[i].density, 2.0f);
        EXPECT_EQ(plain[i].density, 1.0f);
        ASSERT_EQ(fine[i].edges.size(), plain[i].edges.size());
        double fineWidth = 0, plainWidth = 0;
        int rows = 0;
        for (size_t r = 0; r < fine[i].edges.size(); ++r) {
            const auto& f = fine[i].edges[r];
            const auto& p = plain[i].edges[r];
            if (!f || !p) continue;
            ++rows;
            fineWidth += f->width;
            plainWidth += p->width;
            EXPECT_NEAR(f->position, p->position, 0.5) << "row " << r << ": the same place within half a pixel";
        }
        ASSERT_GE(rows, 5) << "outlines over a plain backdrop on enough rows";
        EXPECT_LT(fineWidth / rows, 0.75 * plainWidth / rows) << "the fine outlines' spread against the plain ones'";
    }
}

// A tall phone, and a tablet's page at two device pixels per CSS pixel.
INSTANTIATE_TEST_SUITE_P(LargeFrames, SharpArtTest, ::testing::Values(Frame{1080, 2400}, Frame{1536, 2048}),
                         [](const ::testing::TestParamInfo<Frame>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
