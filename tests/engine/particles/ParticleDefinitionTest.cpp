/*
 * Feeds plist text to the particle definition loader and checks the fields, defaults and log lines
 * that come out. The fixture makes a temporary asset tree and points the shared file service at
 * it; tests either write a file there and load it by name, or hand the text straight to the
 * parser. A good file must load without logging, while a bad one must give an empty result and a
 * single line naming it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "engine/particles/ParticleDefinition.h"
#include "tests/support/CapturedLog.h"

using namespace engine;
using testsupport::CapturedLog;
namespace fs = std::filesystem;

namespace {

// The body goes in unchecked, so a test can also use it to build a well-formed document whose
// contents are wrong.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// An asset tree whose "data/" folder is searched, as the game sets it up.
class ParticleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pawvella-particles-XXXXXX";
        root = ::mkdtemp(pattern);
        Files::getInstance().setAssetRoot(root.string());
        // No sd/ folder is ever made here, so each file that loads has been found through the
        // second path.
        Files::getInstance().setSearchPaths({"sd/", "data/"});
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& name, const std::string& text) {
        // The folder is made on the first write and accepted on later ones. The unnamed stream on
        // the next line closes at the end of its statement, so the text is on disk before a test
        // loads it.
        fs::create_directories(root / "data");
        std::ofstream(root / "data" / name) << text;
    }
    fs::path root;
};

}  // namespace

TEST_F(ParticleFileTest, ReadsEveryKindOfValueAndIgnoresUnknownKeys) {
    // Numbers come both as integer and as real, and the vector keys carry a lower-case axis letter
    // at the end. No field is checked for emitterType and textureImageData; the empty log shows
    // that they pass without complaint.
    write("spray.plist", plist(R"(
        <key>maxParticles</key><integer>60</integer>
        <key>duration</key><real>0.5</real>
        <key>emissionRate</key><integer>120</integer>
        <key>particleLifespan</key><real>0.75</real>
        <key>angle</key><real>-45</real>
        <key>gravityy</key><real>-300.5</real>
        <key>sourcePositionVariancex</key><real>12</real>
        <key>finishParticleSize</key><real>4</real>
        <key>startColorGreen</key><real>0.25</real>
        <key>finishColorVarianceAlpha</key><real>0.1</real>
        <key>rotationEnd</key><real>180</real>
        <key>blendAdditive</key><integer>1</integer>
        <key>textureFileName</key><string>particles/drop.png</string>
        <key>emitterType</key><real>0</real>
        <key>textureImageData</key><string>H4sIAAAA</string>)"));
    CapturedLog log;
    std::optional<ParticleDefinition> loaded = ParticleDefinition::loadFromFile("spray.plist");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(log.lines().empty());
    const ParticleDefinition& d = *loaded;
    EXPECT_EQ(60, d.maxParticles);
    EXPECT_FLOAT_EQ(0.5f, d.duration);
    EXPECT_FALSE(d.isEndless());
    // The given rate wins over the derived one, which would be 60 / 0.75 = 80.
    EXPECT_FLOAT_EQ(120, d.emissionRate);
    EXPECT_FLOAT_EQ(0.75f, d.particleLifespan);
    EXPECT_FLOAT_EQ(-45, d.angle);
    // Only one axis is in the file, so the other must stay 0. Exact comparison works because
    // -300.5 and 12 have exact float values.
    EXPECT_EQ(Vec2(0, -300.5f), d.gravity);
    EXPECT_EQ(Vec2(12, 0), d.sourcePositionVariance);
    EXPECT_FLOAT_EQ(4, d.finishParticleSize);
    // Only green was given; the other three channels keep their default of 1.
    EXPECT_EQ((Color4F{1, 0.25f, 1, 1}), d.startColor);
    EXPECT_FLOAT_EQ(0.1f, d.finishColorVariance.a);
    EXPECT_FLOAT_EQ(180, d.rotationEnd);
    EXPECT_TRUE(d.blendAdditive);
    EXPECT_EQ("particles/drop.png", d.textureFileName);
}

TEST_F(ParticleFileTest, MissingKeysTakeTheirDefaults) {
    std::optional<ParticleDefinition> empty = ParticleDefinition::parse(plist(""), "empty.plist");
    ASSERT_TRUE(empty);
    EXPECT_EQ(100, empty->maxParticles);
    EXPECT_TRUE(empty->isEndless());
    EXPECT_FLOAT_EQ(100, empty->emissionRate) << "maxParticles / particleLifespan";
    // The default is a marker and not a size of its own.
    EXPECT_EQ(ParticleDefinition::kSameSizeAsStart, empty->finishParticleSize);
    EXPECT_EQ((Color4F{1, 1, 1, 0}), empty->finishColor);
    EXPECT_FALSE(empty->blendAdditive);
    EXPECT_EQ("", empty->textureFileName);

    auto rate = ParticleDefinition::parse(
        plist("<key>maxParticles</key><integer>30</integer><key>particleLifespan</key><real>2</real>"), "x.plist");
    ASSERT_TRUE(rate);
    // With no rate in the file it is derived from the other two keys: 30 particles / 2 s = 15 a
    // second.
    EXPECT_FLOAT_EQ(15, rate->emissionRate);
}

TEST_F(ParticleFileTest, AMissingOrMalformedFileGivesNothingAndOneLogLineNamingIt) {
    struct Case {
        const char* name;
        std::string text;  // empty: the file is not written
    };
    // The cases go from no file, through broken XML and a wrong structure, to values of the wrong
    // type or range. The tag counts as well as the text: 90 inside a string element is refused as
    // an angle.
    const std::vector<Case> cases = {
        {"missing.plist", ""},
        {"not_xml.plist", "this is { not xml"},
        {"truncated.plist", "<plist><dict><key>speed</key><real>3"},
        {"no_dict.plist", "<plist><array/></plist>"},
        {"key_without_value.plist", plist("<key>speed</key>")},
        {"two_keys.plist", plist("<key>speed</key><key>angle</key><real>1</real>")},
        {"word_for_number.plist", plist("<key>speed</key><real>fast</real>")},
        {"string_for_number.plist", plist("<key>angle</key><string>90</string>")},
        {"negative_count.plist", plist("<key>maxParticles</key><integer>-5</integer>")},
        {"negative_life.plist", plist("<key>particleLifespan</key><real>-1</real>")},
        {"texture_not_string.plist", plist("<key>textureFileName</key><integer>3</integer>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) write(c.name, c.text);
        // A new capture for each case, so that lines from earlier cases are not counted.
        CapturedLog log;
        EXPECT_FALSE(ParticleDefinition::loadFromFile(c.name));
        // Must be an ASSERT, as the next line reads the first entry and an empty log has none.
        ASSERT_EQ(1u, log.lines().size());
        EXPECT_NE(std::string::npos, log.lines()[0].find(c.name)) << log.lines()[0];
    }
}
