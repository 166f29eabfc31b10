// The browser tests' native side: the scripts they feed the web page, written from the same road the
// desktop's play-through tests play, and the two picture checks they need a real decoder for.
//
//   web_roads scripts DIR        the scripts (below) into DIR
//   web_roads compare A.png B.png LEVEL [LEFT TOP RIGHT BOTTOM]  how far two screenshots differ, as one
//                                        JSON line, leaving out the pixels of the box given
//   web_roads size FILE          "WIDTH HEIGHT" of a picture; exit status 1 when it does not decode
//   web_roads pixel FILE X Y     "R G B A" of the pixel X from the left, Y from the top

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "tests/support/PlayThrough.h"
#include "tests/support/ScreenPoint.h"

namespace {

using testsupport::PlayThrough;
using testsupport::ScreenShape;

// The phone the touch test holds: 360 x 640 CSS pixels at a device pixel ratio of 2.
constexpr int kPhoneWidth = 720;
constexpr int kPhoneHeight = 1280;
// The largest tablet the memory test holds: 1024 x 1366 CSS pixels at a device pixel ratio of 2.
constexpr int kTabletWidth = 2048;
constexpr int kTabletHeight = 2732;

bool write(const std::string& path, const std::string& text) {
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "web_roads: cannot write %s\n", part.c_str());
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "web_roads: cannot rename %s into place\n", part.c_str());
        return false;
    }
    return true;
}

// A script's touches on the frame: its "tap", "down", "move" and "up" lines with X Y in frame pixels
// from the top-left corner, and after each tap that changes the screen, "expect NAME", the scene the
// trace must show before the next.
std::string asTouches(const ScreenShape& shape, const std::string& script, const std::vector<std::string>& scenes) {
    std::istringstream in(script);
    std::string out;
    size_t taps = 0;
    for (std::string line; std::getline(in, line);) {
        char command[8] = {};
        float x = 0, y = 0;
        if (std::sscanf(line.c_str(), "%7s %f %f", command, &x, &y) != 3) continue;
        const std::string kind = command;
        if (kind != "tap" && kind != "down" && kind != "move" && kind != "up") continue;
        int px = 0, py = 0;
        shape.pixel({x, y}, px, py);
        out += kind + " " + std::to_string(px) + " " + std::to_string(py) + "\n";
        if (kind == "tap" && taps < scenes.size()) out += "expect " + scenes[taps] + "\n";
        if (kind == "tap") ++taps;
    }
    return out;
}

int writeScripts(const std::string& dir) {
    const ScreenShape design(640, 960);
    const PlayThrough road(design, 1, "road-");
    // The whole road once, a shot of every screen on the way.
    const std::string whole = road.launch() + road.road();
    bool written = write(dir + "/road.txt", whole);
    // Home's sound switch by finger (the sound test plays in wall-clock time, as its ears do).
    written = written && write(dir + "/sound-" + design.frameOption() + ".txt",
                               asTouches(design, PlayThrough::tap(road.homeSound()), {}));
    // Home to the spa by finger, on the phone the touch test holds and on the design's frame (the
    // benchmarks' spa).
    for (const ScreenShape& shape : {ScreenShape(kPhoneWidth, kPhoneHeight), design, ScreenShape(kTabletWidth, kTabletHeight)}) {
        const std::string touches = asTouches(shape, PlayThrough(shape, 1).homeToSpa(), {"Select", "Spa"});
        written = written && write(dir + "/touch-" + shape.frameOption() + ".txt", touches);
    }
    const ScreenShape tablet(kTabletWidth, kTabletHeight);
    written = written && write(dir + "/rinse-" + tablet.frameOption() + ".txt",
                               asTouches(tablet, PlayThrough(tablet, 1).groomStep(), {}));
    // The first grooming step's drag, for the benchmarks' rinsing frames.
    written = written && write(dir + "/rinse-" + design.frameOption() + ".txt", asTouches(design, road.groomStep(), {}));
    return written ? 0 : 1;
}

// Per channel, 0-255. The mean is over every channel of every pixel; "over" counts the pixels with a
// channel more than `level` apart, and "boxes" says where they are: [left, top, right, bottom, pixels]
// of the far pixels in each 32 x 32 tile, the fullest tiles first, so a failure says what moved. Pixels in
// `skip` (left, top, right, bottom, inclusive; none when right < left) are not compared: where the two
// editions rightly show different things, such as their own words.
struct Skip {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool has(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

int compare(const std::string& first, const std::string& second, int level, Skip skip = {}) {
    engine::RefPtr<engine::Image> a = engine::Image::createWithFile(first);
    engine::RefPtr<engine::Image> b = engine::Image::createWithFile(second);
    if (!a || !b) {
        std::fprintf(stderr, "web_roads: cannot decode %s\n", !a ? first.c_str() : second.c_str());
        return 1;
    }
    if (a->getWidth() != b->getWidth() || a->getHeight() != b->getHeight()) {
        std::printf("{\"size\":false,\"a\":\"%dx%d\",\"b\":\"%dx%d\"}\n", a->getWidth(), a->getHeight(), b->getWidth(),
                    b->getHeight());
        return 0;
    }
    const int width = a->getWidth(), height = a->getHeight();
    constexpr int kTile = 32;
    const int tilesAcross = (width + kTile - 1) / kTile;
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, pixels = 0;
    };
    std::vector<Box> tiles(static_cast<size_t>(tilesAcross * ((height + kTile - 1) / kTile)));
    double sum = 0;
    long over = 0;
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (skip.has(x, y)) continue;
            const engine::Color4B p = a->getPixel(x, y), q = b->getPixel(x, y);
            const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
            sum += dr + dg + db;
            const int most = std::max({dr, dg, db});
            worst = std::max(worst, most);
            if (most <= level) continue;
            ++over;
            Box& box = tiles[static_cast<size_t>((y / kTile) * tilesAcross + x / kTile)];
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
            ++box.pixels;
        }
    }
    // The tiles with the most far pixels first; a dozen say where to look.
    std::vector<Box> far;
    for (const Box& box : tiles) {
        if (box.pixels > 0) far.push_back(box);
    }
    std::sort(far.begin(), far.end(), [](const Box& p, const Box& q) { return p.pixels > q.pixels; });
    std::string boxes;
    for (size_t i = 0; i < far.size() && i < 12; ++i) {
        char text[96];
        std::snprintf(text, sizeof text, "%s[%d,%d,%d,%d,%d]", boxes.empty() ? "" : ",", far[i].left, far[i].top,
                      far[i].right, far[i].bottom, far[i].pixels);
        boxes += text;
    }
    std::printf("{\"size\":true,\"mean\":%.4f,\"worst\":%d,\"over\":%ld,\"tiles\":%zu,\"boxes\":[%s]}\n",
                sum / (3.0 * width * height), worst, over, far.size(), boxes.c_str());
    return 0;
}

int size(const std::string& path) {
    engine::RefPtr<engine::Image> image = engine::Image::createWithFile(path);
    if (!image) return 1;
    std::printf("%d %d\n", image->getWidth(), image->getHeight());
    return 0;
}

int pixel(const std::string& path, int x, int y) {
    engine::RefPtr<engine::Image> image = engine::Image::createWithFile(path);
    if (!image || x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) return 1;
    const engine::Color4B color = image->getPixel(x, y);
    std::printf("%d %d %d %d\n", color.r, color.g, color.b, color.a);
    return 0;
}

// How many pixels of the picture are each of the colours (RRGGBB, within 8 levels a channel: a browser
// may round the page's colours on their way to the screen), and how many it has in all.
int colours(const std::string& path, const std::vector<std::string>& wanted) {
    engine::RefPtr<engine::Image> image = engine::Image::createWithFile(path);
    if (!image) return 1;
    std::vector<long> counts(wanted.size(), 0);
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            const engine::Color4B p = image->getPixel(x, y);
            for (size_t i = 0; i < wanted.size(); ++i) {
                const unsigned long rgb = std::strtoul(wanted[i].c_str(), nullptr, 16);
                const int r = static_cast<int>(rgb >> 16 & 0xff), g = static_cast<int>(rgb >> 8 & 0xff),
                          b = static_cast<int>(rgb & 0xff);
                if (std::abs(p.r - r) <= 8 && std::abs(p.g - g) <= 8 && std::abs(p.b - b) <= 8) ++counts[i];
            }
        }
    }
    std::string out = "{\"pixels\":" + std::to_string(static_cast<long>(image->getWidth()) * image->getHeight());
    for (size_t i = 0; i < wanted.size(); ++i) out += ",\"" + wanted[i] + "\":" + std::to_string(counts[i]);
    std::printf("%s}\n", out.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "scripts") return writeScripts(args[1]);
    if (args.size() == 4 && args[0] == "compare") return compare(args[1], args[2], std::atoi(args[3].c_str()));
    if (args.size() == 8 && args[0] == "compare") {
        const Skip skip{std::atoi(args[4].c_str()), std::atoi(args[5].c_str()), std::atoi(args[6].c_str()),
                        std::atoi(args[7].c_str())};
        return compare(args[1], args[2], std::atoi(args[3].c_str()), skip);
    }
    if (args.size() == 2 && args[0] == "size") return size(args[1]);
    if (args.size() == 4 && args[0] == "pixel") {
        return pixel(args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()));
    }
    if (args.size() >= 3 && args[0] == "colours") return colours(args[1], {args.begin() + 2, args.end()});
    std::fprintf(stderr, "usage: web_roads scripts DIR | compare A.png B.png LEVEL [LEFT TOP RIGHT BOTTOM] | size FILE | "
                         "pixel FILE X Y | colours FILE RRGGBB...\n");
    return 2;
}
