// The packaged asset tree against its manifest and against what the game loads from it.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetManifest.h"
#include "AssetPixels.h"

namespace fs = std::filesystem;

namespace {

// Checks the packaged assets from two sides: the files on disk against the manifest's rows, and
// the decoded pictures, sounds, particle files, catalogue and font against the names and limits
// written in the tests. The manifest is read once and shared; findName() leads from a name to its
// row, resolvable() to a file, and a picture's decoded size is then held against a rule string.
// The sound tests share one audio device for the suite, while each catalogue test opens the
// database anew. No test needs another to have run before it.
const fs::path kAssets = PAWVELLA_ASSET_DIR;
const fs::path kManifest = PAWVELLA_ASSET_MANIFEST;

using Row = assetmanifest::Row;

struct Size {
    int width = 0;
    int height = 0;
    // Also gives EXPECT_EQ its comparison: both sides must match, so 394x712 and 712x394 differ.
    bool operator==(const Size&) const = default;
};

// In the same namespace as Size, so that GoogleTest finds it and prints "394x712" in a failure
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Size& size) { return out << size.width << "x" << size.height; }

// Read at the first call and then kept for the whole run, so the Row pointers findName() hands out
// stay valid. An unreadable manifest gives an empty list, not an error here.
const std::vector<Row>& manifest() {
    static const std::vector<Row> rows = assetmanifest::read(kManifest);
    return rows;
}

// A picture that did not decode stays nullopt, so callers can tell it from one of the wrong size.
std::optional<Size> sizeOf(const std::optional<assetpixels::Picture>& picture) {
    if (!picture) return std::nullopt;
    return Size{picture->width, picture->height};
}

std::optional<Size> pngSize(const fs::path& file) { return sizeOf(assetpixels::readPng(file)); }

std::optional<Size> jpegSize(const fs::path& file) { return sizeOf(assetpixels::readJpeg(file)); }

// The row's kind picks the decoder, not the file's ending. Whatever is not "png" goes to the JPEG
// reader, so callers going through the whole manifest sort out the other kinds first.
std::optional<Size> pictureSize(const Row& row) {
    return row.kind == "png" ? pngSize(kAssets / row.file) : jpegSize(kAssets / row.file);
}

// "394x712" exact, ">=720x1440" at least, "<=148x130" at most, "~90x120" within 15 %.
bool sizeMeetsRule(const Size& size, const std::string& rule) {
    // The operator is whatever stands before the first digit: for "<=148x130" it is "<=", and the
    // numbers are read from the third character on. Without a digit the whole rule becomes the
    // operator, nothing is left to scan, and the rule fails.
    std::string op = rule.substr(0, rule.find_first_of("0123456789"));
    Size want{};
    // Both numbers must be read: "394 by 712" stops after 394, as a space is not the "x", and
    // counts as not met.
    if (std::sscanf(rule.c_str() + op.size(), "%dx%d", &want.width, &want.height) != 2) return false;
    if (op.empty()) return size == want;
    // Both sides must keep the limit; a larger width does not make up for a smaller height.
    if (op == ">=") return size.width >= want.width && size.height >= want.height;
    if (op == "<=") return size.width <= want.width && size.height <= want.height;
    if (op == "~") {
        // Each side is judged alone, so the proportions may shift a little. For "~90x120" the
        // width may lie between 76.5 and 103.5, that is from 77 to 103 whole pixels.
        auto near = [](int got, int wanted) { return got >= wanted * 0.85 && got <= wanted * 1.15; };
        return near(size.width, want.width) && near(size.height, want.height);
    }
    // An operator not known here, such as a lone ">", fails the picture rather than letting it
    // pass unchecked.
    return false;
}

// The first row of that name wins. An hd picture shares its name with its sd one, so the order of
// the manifest's rows decides which of them is returned; nullptr when no row has the name.
const Row* findName(const std::string& name) {
    for (const Row& row : manifest())
        if (row.name == name) return &row;
    return nullptr;
}

// How the game finds a name: the search folders in order, then the root of the tree.
bool resolvable(const std::string& name) {
    // The empty last entry tries the name as a path from the root, which suits names that carry
    // their folder, such as "sound/button_play.mp3". The hd folder is not searched, so a picture
    // that lies only there does not count as found.
    for (const char* folder : {"sd/", "data/", "sound/", ""})
        if (fs::is_regular_file(kAssets / (std::string(folder) + name))) return true;
    return false;
}

// Both numbers are always passed; a pattern with one placeholder leaves the second unused, which
// printf allows. The result is cut at 255 characters.
std::string format(const std::string& pattern, int a, int b = 0) {
    char text[256];
    std::snprintf(text, sizeof text, pattern.c_str(), a, b);
    return text;
}

}  // namespace

TEST(AssetManifest, ListsExactlyTheFilesUnderAssets) {
    // Stops here on an empty manifest, since every file on disk would otherwise be reported as not
    // listed.
    ASSERT_FALSE(manifest().empty()) << "cannot read " << kManifest;
    std::set<std::string> listed, present;
    for (const Row& row : manifest()) listed.insert(row.file);
    // Paths are taken relative to the asset root and with forward slashes on every platform, the
    // form they are compared in with the manifest's file column.
    for (const auto& entry : fs::recursive_directory_iterator(kAssets))
        if (entry.is_regular_file()) present.insert(fs::relative(entry.path(), kAssets).generic_string());
    // Two passes, because each finds what the other cannot: a row without its file, then a file
    // without its row. Both go on after a failure, so one run names every difference.
    for (const std::string& file : listed) EXPECT_TRUE(present.count(file)) << "listed but missing: " << file;
    for (const std::string& file : present) EXPECT_TRUE(listed.count(file)) << "present but not listed: " << file;
}

TEST(AssetManifest, HasEveryNameTheGameLoads) {
    struct Format {
        std::string pattern;
        int firstCount, secondCount;  // each placeholder runs from 1 to its count
    };
    const std::vector<Format> formats = {
        {"common/model_%d.png", 2, 0},      {"spa/model_wet_%d.png", 2, 0},   {"common/close_eyes_%d.png", 2, 0},
        {"common/tail_%d_%d.png", 2, 4},    {"spa/dirty_%d.png", 2, 0},       {"spa/water_%d.png", 2, 0},
        {"spa/showergel_%d.png", 2, 0},     {"spa/icon_%d.png", 7, 0},        {"spa/icon_%d_2.png", 7, 0},
        {"dress/icon_%d.png", 5, 0},        {"show/bg_%d.jpg", 4, 0},         {"select/dog_%d.png", 2, 0},
        {"dress/1/%d.png", 32, 0},          {"dress/1/icon/%d.png", 32, 0},   {"common/dot_%d.png", 2, 0},
        {"select_filtericon%d.mp3", 5, 0},
    };
    std::vector<std::string> names;
    // A second count of 0 still gives one round, for patterns with a single placeholder.
    // "common/tail_%d_%d.png" with 2 and 4 gives eight names, from tail_1_1 to tail_2_4.
    for (const Format& f : formats)
        for (int a = 1; a <= f.firstCount; ++a)
            for (int b = 1; b <= std::max(1, f.secondCount); ++b) names.push_back(format(f.pattern, a, b));
    // Four categories of 16 items, each with a picture and an icon: 128 names. Category 1 is in
    // the patterns above instead, because its numbers run to 32.
    for (int category = 2; category <= 5; ++category)
        for (int item = 1; item <= 16; ++item) {
            names.push_back(format("dress/%d/%d.png", category, item));
            names.push_back(format("dress/%d/icon/%d.png", category, item));
        }
    for (const char* name :
         {"bg/home_bg.jpg", "bg/select_bg.jpg", "bg/spa_bg.jpg", "bg/dress_bg.jpg", "home/home_dog.png",
          "home/play.png", "home/moregames.png", "home/home_sound_on.png", "home/home_sound_off.png",
          "common/btn_back.png", "common/btn_next.png", "common/btn_more.png", "common/btn_list.png",
          "common/list_bg.png", "common/list_music.png", "common/list_music_off.png", "common/list_home.png",
          "common/list_reset.png", "spa/bubbles.png", "spa/table.png", "spa/block.png", "pen/solid_brush_64.png",
          "dress/popup_bg.png", "dress/cell_bg.png", "dress/close.png", "show/btn_home.png", "show/btn_bg.png",
          "show/btn_photo.png", "dialog_bg.png", "dialog_btn_ok.png", "dialog_btn_cancel.png", "Marker Felt.ttf",
          "dress.db", "shower1.plist", "dryer.plist", "perfume.plist", "stars_flashing.plist", "starBlink.plist",
          "sound/button_play.mp3", "play_bgm.mp3", "spa_bgm.mp3", "show_bgm.mp3", "animal_dog4_tavo.mp3",
          "button_back.mp3", "button_next.mp3", "button_common.mp3", "button_common2.mp3", "button_game.mp3",
          "button_camera.mp3", "button_setting_in.mp3", "button_setting_out.mp3", "select_filtericon8.mp3",
          "showerhead_pick.mp3", "showerhead_use2.mp3", "shampoo_pick.mp3", "shampoo_use.mp3",
          "bathflower_pick.mp3", "bathflower_use.mp3", "towel_pick.mp3", "towel_use.mp3", "hairdry_pick.mp3",
          "hairdry_use_loop.mp3", "hairdry_use_end.mp3", "colorspray_pick.mp3", "colorspray_use.mp3",
          "starts_flash.mp3"})
        names.push_back(name);
    // Two separate demands: a name can have a row and yet lie in a folder the search does not
    // visit, or be found on disk without a row.
    for (const std::string& name : names) {
        EXPECT_NE(findName(name), nullptr) << "the manifest lacks " << name;
        EXPECT_TRUE(resolvable(name)) << "the game would not find " << name;
    }
}

TEST(AssetPictures, DecodeAndMeetTheirSizeRules) {
    // Group key to the size and file of the first picture met with it; the file is kept only to
    // name it in a failure.
    std::map<std::string, std::pair<Size, std::string>> groups;
    int pictures = 0;
    for (const Row& row : manifest()) {
        if (row.kind != "png" && row.kind != "jpg") continue;
        ++pictures;
        std::optional<Size> size = pictureSize(row);
        // The size is dereferenced below, so the first picture that does not decode ends the test.
        ASSERT_TRUE(size) << "cannot decode " << row.file;
        EXPECT_TRUE(sizeMeetsRule(*size, row.size)) << row.file << " is " << *size << ", rule " << row.size;
        // A dash means the picture belongs to no group of equal sizes.
        if (row.same == "-") continue;
        // Inserts only when the key is new. A later picture of the group leaves the entry as it is
        // and is compared with that first one.
        auto [it, first] = groups.try_emplace(row.same, *size, row.file);
        if (!first) {
            EXPECT_EQ(*size, it->second.first) << row.file << " against " << it->second.second;
        }
    }
    // A floor on the count, so that a manifest cut short cannot pass by having little left to
    // check.
    EXPECT_GT(pictures, 250);
}

// Each picture of the hd set is its sd one drawn twice as fine: twice the size, and, brought down to the
// sd size, the same picture. Moved by one of its own pixels (half an sd pixel) either way, it matches
// worse: its edges lie where the sd one puts them to within a fraction of a pixel.
TEST(AssetPictures, TheHdSetIsTheSdSetTwiceAsFineInTheSamePlace) {
    // Colour is weighted by alpha, so what a transparent pixel hides does not count: a red of 200
    // gives 200 at alpha 255 and 0 at alpha 0. Alpha itself is compared as it stands.
    auto premultiplied = [](const uint8_t* p, int channel) { return channel == 3 ? p[3] : p[channel] * p[3] / 255.0; };
    // The mean difference, over every channel of every sd pixel, between the sd picture and the hd one
    // moved by (dx, dy) of its pixels and averaged over each 2 x 2 block.
    auto difference = [&](const assetpixels::Picture& sd, const assetpixels::Picture& hd, int dx, int dy) {
        double total = 0;
        for (int y = 0; y < sd.height; ++y)
            for (int x = 0; x < sd.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    double block = 0;
                    for (int j = 0; j < 2; ++j)
                        for (int i = 0; i < 2; ++i) {
                            // A shift past the border repeats the edge pixel: at x = 0 with dx =
                            // -1 the first column asks for -1 and gets 0.
                            const int hx = std::clamp(2 * x + i + dx, 0, hd.width - 1);
                            const int hy = std::clamp(2 * y + j + dy, 0, hd.height - 1);
                            block += premultiplied(hd.at(hx, hy), c);
                        }
                    // The block is averaged before the difference is taken, so hd pixels of 10,
                    // 20, 30 and 40 match an sd pixel of 25 exactly.
                    total += std::abs(block / 4 - premultiplied(sd.at(x, y), c));
                }
        return total / (sd.width * sd.height * 4.0);
    };
    int compared = 0;
    for (const Row& row : manifest()) {
        if (row.file.rfind("hd/", 0) != 0) continue;
        SCOPED_TRACE(row.file);
        // Relies on findName() returning the earlier row. Were the hd row first, the picture would
        // be compared with itself, which the second assertion below rules out.
        const Row* sdRow = findName(row.name);
        ASSERT_NE(sdRow, nullptr);
        ASSERT_NE(sdRow->file, row.file) << "the sd picture comes first under its name";
        const auto read = [](const Row& r) {
            return r.kind == "png" ? assetpixels::readPng(kAssets / r.file) : assetpixels::readJpeg(kAssets / r.file);
        };
        const std::optional<assetpixels::Picture> sd = read(*sdRow), hd = read(row);
        ASSERT_TRUE(sd && hd);
        EXPECT_EQ(hd->width, 2 * sd->width);
        EXPECT_EQ(hd->height, 2 * sd->height);
        // The sampling above takes two hd pixels for each sd one, so a pair of other proportions
        // is reported by the two checks before and then left out of the comparison.
        if (hd->width != 2 * sd->width || hd->height != 2 * sd->height) continue;
        ++compared;
        // The unmoved difference serves twice: as an absolute limit on the 0 to 255 scale, and as
        // the value each of the four shifts must exceed. A tie with a shift fails too.
        const double inPlace = difference(*sd, *hd, 0, 0);
        EXPECT_LT(inPlace, 2.0) << "mean levels apart from the sd picture";
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            EXPECT_LT(inPlace, difference(*sd, *hd, dx, dy)) << "moved by (" << dx << ", " << dy << ") it matches better";
    }
    EXPECT_GT(compared, 200);
}

// What the layout needs, whatever the manifest says.
TEST(AssetPictures, HaveTheSizesTheLayoutDependsOn) {
    // The same rule syntax as the manifest's size column, but written here, so that loosening a
    // rule there does not loosen it for the layout.
    const std::vector<std::pair<std::string, std::string>> rules = {
        {"common/model_1.png", "394x712"},   {"common/model_2.png", "394x712"}, {"spa/model_wet_2.png", "394x712"},
        {"spa/dirty_1.png", "394x712"},      {"spa/water_2.png", "394x712"},    {"spa/showergel_1.png", "394x712"},
        {"spa/bubbles.png", "394x712"},      {"spa/block.png", "~90x120"},      {"dialog_bg.png", "~488x400"},
        {"dress/popup_bg.png", "~612x560"},  {"dress/cell_bg.png", "<=148x130"}, {"dress/1/icon/17.png", "<=148x130"},
        {"bg/spa_bg.jpg", ">=720x1440"},     {"show/bg_3.jpg", ">=720x1440"},   {"common/list_bg.png", "<=120x400"},
    };
    for (const auto& [name, rule] : rules) {
        const Row* row = findName(name);
        ASSERT_NE(row, nullptr) << name;
        std::optional<Size> size = pictureSize(*row);
        ASSERT_TRUE(size) << name;
        EXPECT_TRUE(sizeMeetsRule(*size, rule)) << name << " is " << *size << ", needs " << rule;
    }
    // Read by its path, without the manifest; only the width is fixed.
    std::optional<Size> brush = pngSize(kAssets / "sd/pen/solid_brush_64.png");
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->width, 64);
}

TEST(AssetPictures, BrokenFilesAreNotDecoded) {
    // The stream lives in its own braces, so it is closed and the text is on disk before the
    // decoders open the file.
    const fs::path broken = fs::temp_directory_path() / "pawvella-broken-picture";
    { std::ofstream(broken) << "not a picture"; }
    EXPECT_FALSE(pngSize(broken));
    EXPECT_FALSE(jpegSize(broken));
    // A rule that cannot be read must fail even for a size that would fit it.
    EXPECT_FALSE(sizeMeetsRule({394, 712}, "394 by 712"));
    fs::remove(broken);
}

TEST(AssetParticles, LoadWithEveryKeyAndAnExistingPicture) {
    const std::vector<std::string> reals = {
        "duration", "emissionRate", "particleLifespan", "particleLifespanVariance", "angle", "angleVariance",
        "speed", "speedVariance", "gravityx", "gravityy", "sourcePositionVariancex", "sourcePositionVariancey",
        "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
        "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
        "finishColorGreen", "finishColorBlue", "finishColorAlpha", "rotationStart", "rotationStartVariance",
        "rotationEnd", "rotationEndVariance"};
    // the spray and the air stream run while the tool is held; the others end by themselves
    const std::map<std::string, bool> endless = {{"shower1.plist", true},         {"dryer.plist", true},
                                                 {"perfume.plist", false},        {"stars_flashing.plist", false},
                                                 {"starBlink.plist", false}};
    for (const auto& [name, runsForever] : endless) {
        const Row* row = findName(name);
        ASSERT_NE(row, nullptr) << name;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kAssets / row->file).c_str())) << "cannot parse " << row->file;
        std::map<std::string, pugi::xml_node> values;
        pugi::xml_node dict = doc.child("plist").child("dict");
        // In a plist dict each key element is followed by its value as the next sibling: after
        // <key>duration</key> comes <real>. The parser drops whitespace between elements by
        // default, so the plain next sibling is the value. The nodes point into doc and must not
        // outlive it.
        for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
            values[key.text().get()] = key.next_sibling();
        for (const std::string& key : reals) {
            // Asserted before the lookup, as indexing the map with a missing key would add an
            // empty node.
            ASSERT_TRUE(values.count(key)) << name << " lacks " << key;
            // The element's type counts, not only its value: a whole number written as an integer
            // element fails here.
            EXPECT_STREQ(values[key].name(), "real") << name << ": " << key;
        }
        for (const char* key : {"maxParticles", "blendAdditive"}) {
            ASSERT_TRUE(values.count(key)) << name << " lacks " << key;
            EXPECT_STREQ(values[key].name(), "integer") << name << ": " << key;
        }
        EXPECT_GT(values["maxParticles"].text().as_int(), 0) << name;
        ASSERT_TRUE(values.count("textureFileName")) << name;
        std::string texture = values["textureFileName"].text().get();
        EXPECT_TRUE(resolvable(texture)) << name << " names a missing picture " << texture;
        double duration = values["duration"].text().as_double();
        // A duration of -1 marks an emitter without an end. It is exact as a double, so it can be
        // compared without a tolerance.
        if (runsForever) {
            EXPECT_EQ(duration, -1.0) << name;
        } else {
            EXPECT_GT(duration, 0.0) << name;
        }
    }
}

class AssetSounds : public ::testing::Test {
protected:
    // The mixer needs an open device even though nothing is played: loading a sound converts it to
    // the device's format. SDL's audio comes up before the mixer and goes down after it.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

TEST_F(AssetSounds, EveryMp3DecodesAndMusicLoopsAreShort) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Asks what was really opened, which may differ from what was requested. With the requested
    // 22050 Hz, one channel and 16 bits, a second takes 44100 bytes.
    ASSERT_TRUE(Mix_QuerySpec(&frequency, &format, &channels));
    const double bytesPerSecond = frequency * channels * (SDL_AUDIO_BITSIZE(format) / 8.0);
    int sounds = 0;
    for (const Row& row : manifest()) {
        if (row.kind != "mp3") continue;
        ++sounds;
        Mix_Chunk* chunk = Mix_LoadWAV((kAssets / row.file).c_str());
        ASSERT_NE(chunk, nullptr) << "cannot decode " << row.file << ": " << Mix_GetError();
        // The length is counted in decoded bytes, so at 44100 bytes a second a chunk of 66150
        // lasts 1.5 s.
        double seconds = chunk->alen / bytesPerSecond;
        // Music is told by "_bgm" in its name and must last between 5 and 25 seconds; any other
        // sound between 0.03 and 3. A new music file without that mark is held to the short
        // limits.
        bool music = row.name.find("_bgm") != std::string::npos;
        EXPECT_GT(seconds, music ? 5.0 : 0.03) << row.file;
        EXPECT_LT(seconds, music ? 25.0 : 3.0) << row.file;
        Mix_FreeChunk(chunk);
    }
    EXPECT_GT(sounds, 30);
}

class AssetCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // Read-only, so a query cannot change the packaged file, and a missing one is an error
        // instead of a new empty database.
        ASSERT_EQ(sqlite3_open_v2((kAssets / "dress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    // Runs even when the open failed, where SQLite may still have handed out a handle to close;
    // closing a null one does nothing.
    void TearDown() override { sqlite3_close(db); }

    // Every value comes back as text, so expectations are written as SQLite prints them: an
    // integer as "32", a real as "224.0". A null becomes the word NULL.
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // A query that does not compile leaves the statement null: the failure is recorded above,
        // and the caller gets an empty list.
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // SQLite owns this text and may reuse it at the next step, so it is copied into
                // the row at once.
                const unsigned char* text = sqlite3_column_text(statement, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out.push_back(row);
        }
        sqlite3_finalize(statement);
        return out;
    }

    sqlite3* db = nullptr;
};

TEST_F(AssetCatalogue, PassesTheIntegrityCheck) {
    EXPECT_EQ(rows("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
}

TEST_F(AssetCatalogue, HasTheTablesAndColumnsTheQueriesRead) {
    const std::string category = "id integer,model text,category text,ordernum integer,dressname text";
    const std::map<std::string, std::string> schema = {
        {"component", "id integer,category text,level integer,x real,y real,count integer,show integer,model text"},
        {"category", category},
        {"modelCategory", category},
        {"salon", "id integer,category text,level integer,x real,y real,count integer,show integer,model text,"
                  "ordernum integer"},
    };
    for (const auto& [table, columns] : schema) {
        std::string got;
        // Of each row, field 1 is the column's name and field 2 its declared type. They are joined
        // in table order, so a moved column fails as well; a missing table gives no rows and an
        // empty string.
        for (auto column : rows("PRAGMA table_info(" + table + ")")) {
            // declared types compare without case, as SQLite reads them
            for (char& c : column[2]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            got += (got.empty() ? "" : ",") + column[1] + " " + column[2];
        }
        EXPECT_EQ(got, columns) << table;
    }
}

TEST_F(AssetCatalogue, DescribesBothDogsAndTheFiveCategories) {
    // category, level, anchor x, anchor y, items
    const std::vector<std::vector<std::string>> categories = {
        {"1", "32", "224.0", "278.0", "16"}, {"2", "33", "262.0", "646.0", "16"}, {"3", "34", "256.0", "353.0", "16"},
        {"4", "35", "255.0", "580.0", "16"}, {"5", "99", "440.0", "150.0", "16"}};
    for (const char* model : {"1", "2"}) {
        // The order is part of the expectation: the rows must come sorted by ordernum, and those
        // with show at 0 are left out.
        EXPECT_EQ(rows(std::string("SELECT id, level, x, y, count FROM salon WHERE model = '") + model +
                       "' AND show > 0 ORDER BY ordernum"),
                  categories)
            << "dog " << model;
        EXPECT_EQ(rows(std::string("SELECT count(*) FROM modelCategory WHERE model = '") + model + "'"),
                  (std::vector<std::vector<std::string>>{{"5"}}));
        for (int c = 1; c <= 5; ++c) {
            // Items for one dog and items shared by both are counted together, and must make up
            // the 16 that salon's count column states.
            auto items = rows(std::string("SELECT id FROM component WHERE (model = 'all' OR model = '") + model +
                              "') AND category = '" + std::to_string(c) + "'");
            EXPECT_EQ(items.size(), 16u) << "dog " << model << ", category " << c;
        }
    }
    // Dog 1 has its own sixteen items here, 17 to 32, which is why category 1 needs pictures
    // numbered beyond 16.
    EXPECT_EQ(rows("SELECT min(id), max(id) FROM component WHERE category = '1' AND model = '1'"),
              (std::vector<std::vector<std::string>>{{"17", "32"}}));
    // One row after DISTINCT means that every such item has the same anchor.
    EXPECT_EQ(rows("SELECT DISTINCT x, y FROM component WHERE category = '3' AND model = '2'"),
              (std::vector<std::vector<std::string>>{{"251.0", "323.0"}}));
    EXPECT_EQ(rows("SELECT count(*) FROM category WHERE dressname = ''"), (std::vector<std::vector<std::string>>{{"0"}}));
    // Ties the catalogue to the files: category 1 with id 17 needs both dress/1/17.png and
    // dress/1/icon/17.png.
    for (const auto& item : rows("SELECT category, id FROM component")) {
        EXPECT_TRUE(resolvable("dress/" + item[0] + "/" + item[1] + ".png")) << item[0] << "/" << item[1];
        EXPECT_TRUE(resolvable("dress/" + item[0] + "/icon/" + item[1] + ".png")) << item[0] << "/" << item[1];
    }
}

TEST(AssetFont, IsATrueTypeFileWithItsLicenceBeside) {
    std::ifstream font(kAssets / "Marker Felt.ttf", std::ios::binary);
    // Zeroed first, so a missing or empty font compares as four zeros and fails.
    unsigned char magic[4] = {};
    font.read(reinterpret_cast<char*>(magic), 4);
    // The bytes 0, 1, 0, 0 are the version tag a TrueType font starts with; an OpenType font with
    // CFF outlines starts with "OTTO" instead.
    EXPECT_EQ(std::vector<int>(magic, magic + 4), (std::vector<int>{0, 1, 0, 0}));
    std::ifstream licence(kAssets / "Marker Felt.LICENSE.txt");
    // A missing licence file gives an empty text, in which the search finds nothing, so it fails
    // the same check.
    std::string text((std::istreambuf_iterator<char>(licence)), {});
    EXPECT_NE(text.find("SIL OPEN FONT LICENSE"), std::string::npos);
}
