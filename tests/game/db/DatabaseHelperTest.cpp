/*
 * Exercises how DatabaseHelper puts the packaged catalogue into the writable directory: copied
 * when absent, kept when sound, replaced when damaged, and read from the package when no copy can
 * be written. Apart from the file name cases, each test writes files into two temporary
 * directories, calls the helper, then judges the result by file bytes, directory listings and log
 * text. The helper, the file paths, the log sink and the database connection belong to
 * process-wide objects, so the fixture redirects paths and sink before a test body runs and puts
 * them back afterwards.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueFixture.h"
#include "Classes/Db/DatabaseHelper.h"
#include "Classes/Db/DbConn.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FileSizeLimit.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/pawvella-db-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so the pattern has to be a writable array and not
        // a pointer to a literal. On failure it returns null and path stays empty.
        const char* made = ::mkdtemp(pattern);
        path = made ? std::string(made) + "/" : std::string();
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // Ends in a slash, so the tests append file names directly.
    std::string path;
};

// Makes missing parent folders first, so a name such as "db/dress.db" works, and replaces any
// earlier content. The stream is a temporary that closes at the end of its statement, so the bytes
// are written out before the caller goes on.
void writeBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, just like an empty one, so comparing with non-empty
// bytes also proves that the file exists.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives bare names in no particular order; a directory that cannot be opened gives an empty list.
std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) names.push_back(entry.path().filename());
    return names;
}

// A real catalogue with a marker row, so that which file was copied shows.
std::string catalogueWith(const std::string& marker) {
    // The marker is pasted between single quotes unescaped, so it must not contain one. Tests
    // build the same catalogue twice and compare, which relies on equal SQL giving equal bytes.
    return catalogue_fixture::databaseBytes(std::string(catalogue_fixture::kSchemaSql) +
                                            "INSERT INTO category VALUES (1, '1', '" + marker + "', 1, 'x');");
}

// A catalogue of some 200 kB of bytes that are not text, so a copy made in a text mode or cut short shows.
const std::string& packagedBytes() {
    // Built once and shared: randomblob gives different content on each run, so a second build
    // would not match the file a test wrote earlier.
    static const std::string bytes = catalogue_fixture::databaseBytes(
        std::string(catalogue_fixture::kSchemaSql) +
        "CREATE TABLE filler (b blob); INSERT INTO filler VALUES (randomblob(200000));"
        "INSERT INTO category VALUES (1, '1', 'packaged', 1, 'x');");
    return bytes;
}

/// An installation: an asset tree and a writable directory of its own, with the log kept quiet.
class Installation : public testing::Test {
protected:
    void SetUp() override {
        engine::Files& files = engine::Files::getInstance();
        previousAssets = files.getAssetRoot();
        previousWritable = files.getWritablePath();
        files.setAssetRoot(assets.path);
        files.setSearchPaths({});
        files.setWritablePath(data.path);
        // The sink captures this fixture, so it must not stay installed once the fixture is gone.
        // Entries are stored as "tag: line", the form the log checks search for.
        previousSink = engine::Log::setSink([this](engine::LogLevel, const std::string& tag, const std::string& line) {
            log += tag + ": " + line + "\n";
        });
    }
    void TearDown() override {
        engine::Log::setSink(previousSink);
        engine::Files& files = engine::Files::getInstance();
        files.setAssetRoot(previousAssets);
        files.setWritablePath(previousWritable);
    }

    // As members, both directories exist before SetUp and are deleted only after TearDown has
    // pointed the paths elsewhere.
    TempDir assets;
    TempDir data;
    // Grows through the whole test, so tests that loop over cases clear it before each one.
    std::string log;

private:
    std::string previousAssets;
    std::string previousWritable;
    engine::Log::Sink previousSink;
};

// Gives an empty string when the query fails or finds no row. The lambda captures nothing, because
// SQLite takes a plain function pointer; the result travels through the void pointer instead.
std::string firstCategoryIn(sqlite3* connection) {
    std::string category;
    sqlite3_exec(
        connection, "SELECT category FROM category LIMIT 1",
        [](void* found, int, char** values, char**) {
            *static_cast<std::string*>(found) = values[0] ? values[0] : "";
            // Any non-zero value would make sqlite3_exec abort the query.
            return 0;
        },
        &category, nullptr);
    return category;
}

}  // namespace

TEST(DatabaseHelperFileName, IsTheLastComponentOfThePath) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // A path ending in a slash has an empty last component, so "db/" gives "" and not "db".
    const Case cases[] = {
        {"dress.db", "dress.db"},        {"db/dress.db", "dress.db"}, {"/data/app/assets/dress.db", "dress.db"},
        {"db/", ""},                     {"", ""},                    {"/", ""},
        {"a//dress.db", "dress.db"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, DatabaseHelper::getInstance()->fileName(c.path)) << "path \"" << c.path << "\"";
    }
}

TEST_F(Installation, FreshInstallCopiesThePackagedFileByteForByte) {
    writeBytes(assets.path + "dress.db", packagedBytes());

    EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("dress.db"));

    EXPECT_EQ(packagedBytes(), readBytes(data.path + "dress.db"));
    EXPECT_EQ(std::vector<std::string>{"dress.db"}, namesIn(data.path)) << "a temporary file was left behind";
    EXPECT_EQ(data.path + "dress.db", DatabaseHelper::getInstance()->databasePath("dress.db"));
}

TEST_F(Installation, FolderInThePackagedNameIsKeptForTheSourceButNotTheCopy) {
    // The source is looked up as "db/dress.db" under the asset root, while the copy lands directly
    // in the writable directory as "dress.db".
    writeBytes(assets.path + "db/dress.db", catalogueWith("in a folder"));

    EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("db/dress.db"));
    EXPECT_EQ(catalogueWith("in a folder"), readBytes(data.path + "dress.db"));
}

TEST_F(Installation, SecondLaunchKeepsTheExistingCopyUntouched) {
    writeBytes(assets.path + "dress.db", packagedBytes());
    writeBytes(data.path + "dress.db", catalogueWith("the copy the player already has"));
    struct stat before {};
    ASSERT_EQ(0, ::stat((data.path + "dress.db").c_str(), &before));

    EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("dress.db"));

    struct stat after {};
    ASSERT_EQ(0, ::stat((data.path + "dress.db").c_str(), &after));
    EXPECT_EQ(catalogueWith("the copy the player already has"), readBytes(data.path + "dress.db"));
    // Equal bytes would not reveal a rewrite with the same content; the modification time,
    // compared down to the nanosecond, does.
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST_F(Installation, MissingOrEmptyPackagedFileFailsAndNamesIt) {
    struct Case {
        const char* what;
        bool packagedExists;
    };
    // The order matters: both cases share one asset directory, so "missing" has to run before
    // "empty" creates the file.
    for (const Case c : {Case{"missing", false}, Case{"empty", true}}) {
        SCOPED_TRACE(c.what);
        if (c.packagedExists) writeBytes(assets.path + "dress.db", "");

        testsupport::CapturedLog captured;
        EXPECT_FALSE(DatabaseHelper::getInstance()->createDatabase("dress.db"));
        const std::string printed = captured.text();

        EXPECT_NE(std::string::npos, printed.find("dress.db")) << printed;
        EXPECT_TRUE(namesIn(data.path).empty()) << "the writable directory should stay empty";
    }
}

// Nothing but the game's own queries, which only read, uses the copy: where it cannot be written, the
// packaged file is read in its place and the child still plays.
TEST_F(Installation, ACopyThatCannotBeWrittenLeavesThePackagedFileReadInItsPlaceAndNothingBehind) {
    writeBytes(assets.path + "dress.db", packagedBytes());
    struct Case {
        const char* what;
        bool folderIsAFile;     // nothing can be created in it, whoever runs the test (root too)
        size_t fileSizeLimit;   // the write fails after the temporary exists, as on a full disk; 0: none
    };
    for (const Case c : {Case{"a plain file where the folder should be", true, 0},
                         Case{"the disk fills up during the copy", false, 4096}}) {
        SCOPED_TRACE(c.what);
        if (c.folderIsAFile) {
            writeBytes(data.path + "not-a-directory", "x");
            // With a plain file as a path component, opening anything below it fails regardless of
            // permissions.
            engine::Files::getInstance().setWritablePath(data.path + "not-a-directory/");
        }
        // Taken after the plain file is written, so that file counts as already there. It also
        // remains during the second case.
        const std::vector<std::string> before = namesIn(data.path);
        DatabaseHelper& helper = *DatabaseHelper::getInstance();
        bool created = false;
        testsupport::CapturedLog captured;
        {
            // Held by pointer so that only a case with a limit creates one, and destroyed with
            // this block, before the later full copy. The packaged file is some 200 kB, so a limit
            // of 4096 bytes stops the write partway.
            std::unique_ptr<testsupport::FileSizeLimit> limit;
            if (c.fileSizeLimit) limit = std::make_unique<testsupport::FileSizeLimit>(c.fileSizeLimit);
            created = helper.createDatabase("dress.db");
        }
        // Success here means that a catalogue can be read, not that a copy was made.
        EXPECT_TRUE(created);
        EXPECT_TRUE(helper.isReadingThePackage());
        EXPECT_EQ(helper.getCataloguePath(), assets.path + "dress.db");
        EXPECT_FALSE(helper.getCopyFailure().empty());
        EXPECT_EQ(captured.text(), "") << "the launch says it once, with what it does about it";
        EXPECT_EQ(namesIn(data.path), before) << "nothing left behind";

        // The queries read the packaged file, which is never opened for writing.
        ASSERT_TRUE(DbConn::getInstance()->init());
        sqlite3* connection = DbConn::getInstance()->getConnection();
        ASSERT_NE(connection, nullptr);
        // sqlite3_db_readonly gives 1 for read-only, 0 for writable and -1 for an unknown database
        // name, hence the exact comparison.
        EXPECT_EQ(sqlite3_db_readonly(connection, "main"), 1);
        EXPECT_EQ(firstCategoryIn(connection), "packaged");

        // The next launch, with room again, makes the copy and reads that.
        engine::Files::getInstance().setWritablePath(data.path);
        EXPECT_TRUE(helper.createDatabase("dress.db"));
        EXPECT_FALSE(helper.isReadingThePackage());
        EXPECT_EQ(packagedBytes(), readBytes(data.path + "dress.db"));
        // init has to run again to move from the packaged file to the new copy, and the connection
        // is fetched afresh instead of reusing the earlier pointer.
        ASSERT_TRUE(DbConn::getInstance()->init());
        EXPECT_EQ(sqlite3_db_readonly(DbConn::getInstance()->getConnection(), "main"), 0);
        DbConn::getInstance()->closeDB();
        // A sound copy left here would be kept in the next case, which would then never attempt
        // the write it is meant to see fail.
        fs::remove(data.path + "dress.db");
    }
}

TEST_F(Installation, DatabasePathOfAMissingCopyIsEmptyAndReported) {
    testsupport::CapturedLog captured;
    // createDatabase has not been called, so the fresh writable directory holds no copy.
    EXPECT_EQ("", DatabaseHelper::getInstance()->databasePath("dress.db"));
    const std::string printed = captured.text();
    EXPECT_NE(std::string::npos, printed.find("lDatabaseExist")) << printed;
}

namespace {

// The ways a catalogue file goes bad: damaged on the device, cut short by a full disk, or built wrongly.
struct Damage {
    const char* what;
    std::string bytes;
    const char* problem;  // a word of what SQLite or the check says
};

std::vector<Damage> damagedCatalogues() {
    std::string random;
    // A fixed formula gives the same bytes on each run: 13, 151, 38 and so on, which do not form
    // an SQLite header.
    for (int i = 0; i < 8192; ++i) random.push_back(static_cast<char>((i * 7919 + 13) % 251));
    // The first two are broken as files; the half-length one still has its header, so SQLite calls
    // it malformed. The last two are sound SQLite files that only a check of tables and columns
    // can reject.
    return {
        {"random bytes", random, "not a database"},
        {"cut short", packagedBytes().substr(0, packagedBytes().size() / 2), "malformed"},
        {"SQLite without the catalogue's tables", catalogue_fixture::databaseBytes("CREATE TABLE notes (t text);"),
         "no such table"},
        {"a table without a column the queries read",
         catalogue_fixture::databaseBytes(
             std::string(catalogue_fixture::kSchemaSql) +
             "DROP TABLE salon; CREATE TABLE salon (id integer, category text, level integer, x real, y real, "
             "count integer, show integer, model text);"),
         "no such column: ordernum"},
    };
}

}  // namespace

TEST_F(Installation, DamagedPackagedCatalogueFailsLikeAMissingOneAndCopiesNothing) {
    for (const Damage& damage : damagedCatalogues()) {
        SCOPED_TRACE(damage.what);
        writeBytes(assets.path + "dress.db", damage.bytes);
        log.clear();

        EXPECT_FALSE(DatabaseHelper::getInstance()->createDatabase("dress.db"));

        const std::string& reason = DatabaseHelper::getInstance()->getFailureReason();
        EXPECT_NE(std::string::npos, reason.find("packaged catalogue dress.db is damaged")) << reason;
        EXPECT_NE(std::string::npos, reason.find(damage.problem)) << reason;
        // The reason kept by the helper and the one logged must be the same text.
        EXPECT_NE(std::string::npos, log.find("db: createDatabase: " + reason)) << log;
        EXPECT_TRUE(namesIn(data.path).empty()) << "the writable directory should stay empty";
    }
}

TEST_F(Installation, DamagedCopyIsReportedAndReplacedFromThePackage) {
    std::vector<Damage> damages = damagedCatalogues();
    // SQLite opens a zero-byte file as a database without tables, so the problem shows only when a
    // table is looked for.
    damages.push_back({"an empty file", "", "no such table"});
    writeBytes(assets.path + "dress.db", packagedBytes());
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Overwrites the good copy that the previous round put in place.
        writeBytes(data.path + "dress.db", damage.bytes);
        // A journal of the damaged copy must not be played back into the new one.
        writeBytes(data.path + "dress.db-journal", "journal of the damaged copy");
        log.clear();

        EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("dress.db"));

        EXPECT_EQ(packagedBytes(), readBytes(data.path + "dress.db"));
        // The exact listing also proves that the stale journal is gone.
        EXPECT_EQ(std::vector<std::string>{"dress.db"}, namesIn(data.path));
        EXPECT_NE(std::string::npos, log.find("db: the catalogue copy " + data.path + "dress.db is damaged")) << log;
        EXPECT_NE(std::string::npos, log.find(damage.problem)) << log;
    }
}

TEST_F(Installation, TemporariesOfAnInterruptedCopyAreRemovedAtTheNextLaunch) {
    writeBytes(assets.path + "dress.db", packagedBytes());
    // The two leftovers differ after ".tmp-": six characters here, seven in the next. Only this
    // one may go, so a cleanup that matched the prefix alone would fail the test.
    writeBytes(data.path + "dress.db.tmp-a1B2c3", "half a copy");
    writeBytes(data.path + "dress.db.tmp-notours", "a name we never make");

    EXPECT_TRUE(DatabaseHelper::getInstance()->createDatabase("dress.db"));

    std::vector<std::string> names = namesIn(data.path);
    // Directory order is unspecified, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"dress.db", "dress.db.tmp-notours"}), names);
    EXPECT_NE(std::string::npos, log.find("dress.db.tmp-a1B2c3, left by an interrupted write")) << log;
}
