// The album screen on its own: which files it shows, what it does with one it cannot read, the small
// pictures it keeps, and its arrows, strokes and back key.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PhotoAlbum.h"
#include "app/PlatformSystemFunctions.h"
#include "engine/base/RefPtr.h"
#include "engine/io/Files.h"
#include "engine/render/Image.h"
#include "scenes/Album.h"
#include "scenes/Home.h"
#include "tests/game/support/GameTest.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A plain-coloured photo of the game's size, as the game writes one (marked) or as another program
// would (unmarked).
std::vector<uint8_t> photoBytes(engine::Color4B colour, bool marked = true) {
    engine::RefPtr<engine::Image> picture = engine::Image::create(64, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 64; ++x) picture->setPixel(x, y, colour);
    }
    std::vector<uint8_t> jpeg;
    EXPECT_TRUE(picture->encode(engine::Image::FileFormat::Jpeg, jpeg, "test photo"));
    return marked ? PhotoAlbum::marked(std::move(jpeg)) : jpeg;
}

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class AlbumTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        PlatformSystemFunctions::getInstance().setPicturesRoot(pictures.path());
        fs::create_directories(folder());
    }
    void TearDown() override {
        GameTest::TearDown();
        PlatformSystemFunctions::getInstance().setPicturesRoot("");
    }
    std::string folder() const { return pictures.file("Pawvella"); }
    std::string photo(const std::string& name) const { return folder() + "/" + name; }

    // The colour in the middle of the grid's cell `cell` (newest first).
    engine::Color4B cellColour(int cell) const {
        const float xs[] = {116, 320, 524}, ys[] = {650, 330};
        return framePixel(static_cast<int>(xs[cell % 3]), 960 - static_cast<int>(ys[cell / 3]));
    }

    testsupport::TempDir pictures;
};

bool near(engine::Color4B a, engine::Color4B b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

const engine::Color4B kRed{220, 40, 40, 255};
const engine::Color4B kGreen{40, 200, 60, 255};
const engine::Color4B kBlue{40, 60, 220, 255};

TEST_F(AlbumTest, OnlyTheGamesOwnReadablePhotosAreShownNewestFirstAndTheRestAreNamedInTheLog) {
    ASSERT_TRUE(launch());
    write(photo("1000000000000.jpg"), photoBytes(kRed));
    write(photo("1000000000002.jpg"), photoBytes(kGreen));
    write(photo("999999999999.jpg"), photoBytes(kBlue));  // a shorter time is an older one
    // Files the game did not write, or wrote only in part.
    write(photo("1000000000003.jpg"), photoBytes(kRed, false));
    write(photo("holiday.jpg"), photoBytes(kRed));
    std::vector<uint8_t> cut = photoBytes(kGreen);
    cut.resize(cut.size() / 3);
    write(photo("1000000000001.jpg"), cut);
    ASSERT_EQ(::mkfifo(photo("1000000000004.jpg").c_str(), 0600), 0);

    testsupport::CapturedLog log;
    show(Album::createScene());
    step();
    Album* album = screen<Album>();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->getPhotos(), (std::vector<std::string>{photo("1000000000002.jpg"), photo("1000000000000.jpg"),
                                                            photo("999999999999.jpg")}));
    EXPECT_TRUE(near(cellColour(0), kGreen));
    EXPECT_TRUE(near(cellColour(1), kRed));
    EXPECT_TRUE(near(cellColour(2), kBlue));
    EXPECT_EQ(log.count("1000000000003.jpg: not a photo this game took"), 1) << log.text();
    EXPECT_EQ(log.count("skipping " + photo("1000000000001.jpg")), 1) << log.text();
    // Nothing it cannot read is deleted: it is only left out.
    EXPECT_TRUE(fs::exists(photo("1000000000001.jpg")));
    EXPECT_TRUE(fs::exists(photo("1000000000003.jpg")));
}

TEST_F(AlbumTest, ASmallPictureIsMadeOnceAndMadeAgainOnlyForANewerPhoto) {
    ASSERT_TRUE(launch());
    const std::string path = photo("1000000000000.jpg");
    write(path, photoBytes(kRed));
    show(Album::createScene());
    step();
    const std::string kept = PhotoAlbum::smallPicturePath(path);
    ASSERT_TRUE(fs::is_regular_file(kept));
    EXPECT_EQ(kept.rfind(engine::Files::getInstance().getWritablePath(), 0), 0u) << kept;

    // The kept copy is what the grid shows: painted blue (and newer than its photo), it shows blue.
    write(kept, photoBytes(kBlue, false));
    show(Album::createScene());
    step();
    EXPECT_TRUE(near(cellColour(0), kBlue));

    // A photo newer than its kept copy is another photo of that name: the copy is made again.
    write(path, photoBytes(kGreen));
    struct stat keptInfo {};
    ASSERT_EQ(::stat(kept.c_str(), &keptInfo), 0);
    const timespec later[2] = {{0, UTIME_OMIT}, {keptInfo.st_mtim.tv_sec + 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    show(Album::createScene());
    step();
    EXPECT_TRUE(near(cellColour(0), kGreen));
}

TEST_F(AlbumTest, ArrowsAndStrokesTurnPagesAndPhotosAndBackLeadsOutOneStepAtATime) {
    ASSERT_TRUE(launch());
    for (int index = 0; index < 8; ++index) {
        write(photo(std::to_string(1000000000000LL + index) + ".jpg"), photoBytes(index % 2 ? kRed : kBlue));
    }
    show(Album::createScene());
    settleTouches();
    Album* album = screen<Album>();
    ASSERT_TRUE(album);
    ASSERT_EQ(album->getPhotos().size(), 8u);

    // From the grid's first page: the next arrow, a stroke back, the first cell, two strokes, the arrow back.
    tap({550, 80});
    EXPECT_EQ(album->getPage(), 1);
    EXPECT_EQ(album->getButtons().size(), 1u + 2u + 1u) << "back, two cells, the previous arrow";
    drag({200, 165}, {500, 165}, 8);  // below the cells
    EXPECT_EQ(album->getPage(), 0);
    tap({116, 650});
    EXPECT_EQ(album->getShownPhoto(), 0);
    drag({500, 500}, {200, 500}, 8);
    drag({500, 500}, {200, 520}, 8);
    EXPECT_EQ(album->getShownPhoto(), 2);
    drag({500, 500}, {460, 500}, 8);  // too short to be a stroke
    EXPECT_EQ(album->getShownPhoto(), 2);
    tap({90, 80});
    EXPECT_EQ(album->getShownPhoto(), 1);
    // back, delete, the two arrows
    EXPECT_EQ(album->getButtons().size(), 4u);

    pressBack();
    EXPECT_EQ(album->getShownPhoto(), -1);
    EXPECT_EQ(runningSceneName(), "Album");
    pressBack();
    step(2);
    EXPECT_EQ(runningSceneName(), Home::kSceneName);
}

TEST_F(AlbumTest, AnEmptyAlbumShowsTheCameraAndNoArrows) {
    ASSERT_TRUE(launch());
    show(Album::createScene());
    step();
    Album* album = screen<Album>();
    ASSERT_TRUE(album);
    EXPECT_TRUE(album->getPhotos().empty());
    EXPECT_EQ(album->getButtons().size(), 1u) << "only back";
    // The grey camera in the middle.
    const engine::Color4B middle = framePixel(320 + 88, 480);
    EXPECT_TRUE(near(middle, engine::Color4B{0xb8, 0xc0, 0xcc, 255})) << int(middle.r) << " " << int(middle.g) << " "
                                                                        << int(middle.b);
}

}  // namespace
