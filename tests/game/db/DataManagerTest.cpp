/*
 * Runs DataManager's queries and statements against a small SQLite file and checks the records,
 * their order and the log lines. The file is made once per process, and the tests share it along
 * with the single DbConn connection. Each test therefore starts by pointing the engine at that
 * file and opening the connection if there is none. A test that changes the tables, closes the
 * connection or moves the writable path has to leave the fixture rows and a usable connection for
 * the tests after it.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/Db/DataManager.h"
#include "Classes/Db/DbConn.h"
#include "engine/base/Log.h"
#include "engine/io/Files.h"
#include "tests/support/CapturedLog.h"

namespace {

// A small catalogue, its rows inserted out of id order so that ordering shows. Model "all" rows are
// shared by both dogs; show 0 rows are hidden from the default queries; some columns are NULL.
const char* const kFixtureSql = R"(
CREATE TABLE component (id integer, category text, level integer, x real, y real, count integer, show integer, model text);
CREATE TABLE category (id integer, model text, category text, ordernum integer, dressname text);
CREATE TABLE modelCategory (id integer, model text, category text, ordernum integer, dressname text);
CREATE TABLE salon (id integer, category text, level integer, x real, y real, count integer, show integer, model text, ordernum integer);
INSERT INTO component VALUES
  (3, 'hat', 32, 10.5, 20.25, 16, 1, '1'),
  (1, 'hat', 32, 224, 278, 16, 1, '1'),
  (2, 'hat', 32, 1, 2, 16, 0, '1'),
  (4, 'hat', 32, 5, 6, 16, 1, 'all'),
  (5, 'shoe', 34, NULL, 7.5, NULL, 1, '2'),
  (6, 'hat', 32, 8, 9, 16, 1, '2'),
  (7, 'bow''s', 99, 1, 1, 1, 1, '1');
INSERT INTO category VALUES (1, '1', 'hat', 2, 'Hats'), (2, '1', 'shoe', 1, NULL);
INSERT INTO modelCategory VALUES (1, '1', 'hat', 1, 'Hats'), (2, '2', 'shoe', 1, 'Shoes'), (3, '1', 'bow', 2, NULL);
INSERT INTO salon VALUES
  (2, '2', 33, 262, 646, 16, 1, '1', 1),
  (1, '1', 32, 224.5, 278, 16, 1, '1', 3),
  (3, '3', 34, NULL, 353, NULL, 0, '1', 2),
  (4, NULL, 35, 255, 580, 16, 1, '2', 1);
)";

/// The folder that holds the fixture catalogue, removed when the process ends.
struct FixtureFolder {
    // The path stays empty when no test made the folder, and then there is nothing to remove.
    ~FixtureFolder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
};

// The folder is a function-local static, so it is created on first use and destroyed at process
// exit. An empty string means that the catalogue has not been made yet, which is what
// useFixtureCatalogue tests.
std::string& fixtureDirectory() {
    static FixtureFolder folder;
    return folder.path;
}

/// Makes the fixture catalogue as this process's writable "dress.db" (once) and points the engine at it.
void useFixtureCatalogue() {
    if (fixtureDirectory().empty()) {
        // mkdtemp writes the chosen name over the X characters, so this must be a modifiable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/pawvella-catalogue-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(nullptr, made);
        // The trailing slash matters because file names are appended to this string directly.
        fixtureDirectory() = std::string(made) + "/";
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open((fixtureDirectory() + "dress.db").c_str(), &db));
        char* error = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, kFixtureSql, nullptr, nullptr, &error)) << error;
        sqlite3_close(db);
    }
    // The path is set on every call, not just the first, because a test may have pointed the
    // engine at another folder. It must come before init, which looks for dress.db in the writable
    // path.
    engine::Files::getInstance().setWritablePath(fixtureDirectory());
    if (!DbConn::getInstance()->getConnection()) DbConn::getInstance()->init();
}

// Collects one value from each record, keeping the list's order. The call to front() sits inside
// decltype and is never evaluated, so an empty list is fine and gives an empty vector.
template <typename List, typename Get>
auto column(const List& records, Get get) {
    std::vector<decltype(get(*records.front()))> values;
    for (const auto& record : records) values.push_back(get(*record));
    return values;
}

std::vector<int> ids(const DataManager::ClothesList& records) {
    return column(records, [](const Clothes& c) { return c.getIid(); });
}
std::vector<int> ids(const DataManager::SalonList& records) {
    return column(records, [](const Salon& s) { return s.getIid(); });
}

class Catalogue : public testing::Test {
protected:
    void SetUp() override { useFixtureCatalogue(); }
    // Bound when the test object is constructed, which is before SetUp has made the catalogue or
    // opened the connection.
    DataManager& data = *DataManager::getInstance();
};

}  // namespace

// Asking for the connection again must give the same handle, not a second one on the same file.
TEST_F(Catalogue, ConnectionIsOpenedOnceWithItsBusyTimeout) {
    sqlite3* first = DbConn::getInstance()->getConnection();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(DbConn::getInstance(), DbConn::getInstance());
    EXPECT_EQ(first, DbConn::getInstance()->getConnection());
    EXPECT_EQ(60000, DbConn::getInstance()->getBusyTimeout());
}

TEST_F(Catalogue, ClothesQueriesFilterAndOrderAsTheGameExpects) {
    struct Case {
        const char* what;
        DataManager::ClothesList records;
        std::vector<int> expected;
    };
    // All the queries run while this array is built, before the first comparison. Dog "1" owns
    // rows 1, 2, 3 and 7; row 2 has show 0, so the default query drops it and the query by model
    // keeps it. Row 4 has model "all" and appears only when a category is asked for: "2" with
    // "hat" gives 4 (shared) and 6 (its own).
    const Case cases[] = {
        {"default: shown rows of the dog, by id", data.queryClothesDefault("1"), {1, 3, 7}},
        {"by model: hidden rows too, by id", data.queryClothesByModel("1"), {1, 2, 3, 7}},
        {"by category: every dog, table order", data.queryClothesByCategory("hat"), {3, 1, 2, 4, 6}},
        {"by model and category: the dog's and the shared rows", data.queryClothesByCategory("2", "hat"), {4, 6}},
        {"nothing matches", data.queryClothesByModel("3"), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, ids(c.records)) << c.what;
}

TEST_F(Catalogue, ClothesRecordCarriesEveryColumn) {
    DataManager::ClothesList records = data.queryClothesByModel("1");
    ASSERT_EQ(4u, records.size());
    // The rows of dog "1" come back as 1, 2, 3, 7, so index 2 is the row with id 3.
    const Clothes& third = *records[2];
    EXPECT_EQ(3, third.getIid());
    EXPECT_EQ("hat", third.getCategory());
    EXPECT_EQ(32, third.getLevel());
    EXPECT_FLOAT_EQ(10.5f, third.getX());
    EXPECT_FLOAT_EQ(20.25f, third.getY());
    EXPECT_EQ(16, third.getCount());
    EXPECT_EQ(1, third.getShow());
    EXPECT_EQ("1", third.getModel());
    // The component table has no column for this value, so a freshly read record must hold zero.
    EXPECT_EQ(0, third.getSelIndex());
}

// Each list contains a row with NULLs: shoe 5 lacks x and count, salon 4 lacks its category, and
// the second modelCategory row of dog "1" lacks its dressname. Numbers must come back as 0 and
// text as an empty string.
TEST_F(Catalogue, NullColumnsReadAsZeroOrEmpty) {
    DataManager::ClothesList shoes = data.queryClothesByModel("2");
    ASSERT_EQ(2u, shoes.size());
    EXPECT_EQ(5, shoes[0]->getIid());
    EXPECT_EQ(0.0f, shoes[0]->getX());
    EXPECT_FLOAT_EQ(7.5f, shoes[0]->getY());
    EXPECT_EQ(0, shoes[0]->getCount());

    DataManager::SalonList salons = data.querySalonByModel("2");
    ASSERT_EQ(1u, salons.size());
    EXPECT_EQ("", salons[0]->getCategory());

    DataManager::CategoryList categories = data.queryCategoryByModel("1");
    ASSERT_EQ(2u, categories.size());
    EXPECT_EQ("", categories[1]->getDressName());
}

TEST_F(Catalogue, SalonQueriesFilterAndOrderAsTheGameExpects) {
    // Row 3 belongs to dog "1" as well but has show 0, so only 1 and 2 remain.
    EXPECT_EQ((std::vector<int>{1, 2}), ids(data.querySalonDefault("1"))) << "shown only, by id";
    // The ordernum values of rows 2, 3 and 1 are 1, 2 and 3, which gives an order that sorting by
    // id could not produce.
    EXPECT_EQ((std::vector<int>{2, 3, 1}), ids(data.querySalonByModel("1"))) << "all of them, by ordernum";

    DataManager::SalonList byOrder = data.querySalonByModel("1");
    ASSERT_EQ(3u, byOrder.size());
    // The last record by ordernum is the row with id 1, whose ordernum is 3.
    const Salon& last = *byOrder[2];
    EXPECT_EQ("1", last.getCategory());
    EXPECT_EQ(32, last.getLevel());
    EXPECT_FLOAT_EQ(224.5f, last.getX());
    EXPECT_FLOAT_EQ(278.0f, last.getY());
    EXPECT_EQ(16, last.getCount());
    EXPECT_EQ(1, last.getShow());
    EXPECT_EQ("1", last.getModel());
    EXPECT_EQ(3, last.getOrderNum());
    EXPECT_EQ(0L, last.getSelIndex());
    // The middle record is row 3, the hidden one, whose x and count are NULL.
    const Salon& hidden = *byOrder[1];
    EXPECT_EQ(0.0f, hidden.getX());
    EXPECT_EQ(0, hidden.getCount());
}

// The fixture rows tell the two tables apart. The unfiltered query must read category, which has
// two rows and gives "hat" ordernum 2, where modelCategory has three rows and gives it 1. The
// query by dog must read modelCategory, since category has no row for dog "2".
TEST_F(Catalogue, CategoryQueriesReadTheirTables) {
    DataManager::CategoryList all = data.queryCategory();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ("hat", all[0]->getCategory());
    EXPECT_EQ("1", all[0]->getModel());
    EXPECT_EQ("Hats", all[0]->getDressName());
    EXPECT_EQ(2, all[0]->getOrderNum());

    DataManager::CategoryList forSecondDog = data.queryCategoryByModel("2");
    ASSERT_EQ(1u, forSecondDog.size());
    EXPECT_EQ("shoe", forSecondDog[0]->getCategory());
    EXPECT_EQ("Shoes", forSecondDog[0]->getDressName());
}

TEST_F(Catalogue, ArgumentsAreMatchedLiterallyQuotesIncluded) {
    // The doubled quote in the fixture SQL stores the text bow's in row 7. The argument is passed
    // with its single quote, which would end a string literal early if it were pasted into the
    // statement.
    EXPECT_EQ(std::vector<int>{7}, ids(data.queryClothesByCategory("bow's")));
    EXPECT_EQ(std::vector<int>{7}, ids(data.queryClothesByCategory("1", "bow's")));
    // Text that would widen a quoted WHERE clause matches no dog at all.
    EXPECT_EQ(std::vector<int>{}, ids(data.queryClothesByModel("1' or '1'='1")));
    EXPECT_EQ(std::vector<int>{}, ids(data.querySalonByModel("x' or show > '0")));
}

TEST_F(Catalogue, UnknownColumnNameIsReportedAndReadsTheFirstColumn) {
    testsupport::CapturedLog captured;
    // The alias hides the name "category", so the lookup by name fails and falls back to the first
    // column. That is id, whose value 2 reads as "2", while level is still found by its own name
    // and gives 33.
    DataManager::SalonList salons =
        data.querySalonBySql("SELECT id, category AS cat, level, x, y, count, show, model, ordernum FROM salon WHERE id = 2");
    const std::string printed = captured.text();

    ASSERT_EQ(1u, salons.size());
    EXPECT_EQ("2", salons[0]->getCategory()) << "the id column, read as text";
    EXPECT_EQ(33, salons[0]->getLevel());
    EXPECT_NE(std::string::npos, printed.find("Invalid field name requested")) << printed;
    EXPECT_NE(std::string::npos, printed.find("category")) << printed;
}

TEST_F(Catalogue, ColumnNamesAreCaseSensitive) {
    testsupport::CapturedLog captured;
    // SQL itself ignores case in column names, but the lookup on the result does not, so "Id" is
    // no match for "id". The fallback column here is that same first column, so the log line is
    // what reveals the miss.
    DataManager::ClothesList clothes =
        data.queryClothesBySql("SELECT id AS Id, category, level, x, y, count, show, model FROM component WHERE id = 3");
    const std::string printed = captured.text();
    ASSERT_EQ(1u, clothes.size());
    EXPECT_NE(std::string::npos, printed.find("Invalid field name requested: id")) << printed;
}

TEST_F(Catalogue, BrokenSqlGivesAnEmptyListAndAnErrorLineNamingTheCatalogue) {
    std::vector<std::string> errors;
    // The sink refers to the local vector, so the previous sink has to be back before this test
    // returns. It is restored ahead of the assertions because a failing ASSERT leaves the function
    // at once.
    auto previous = engine::Log::setSink([&](engine::LogLevel level, const std::string& tag, const std::string& line) {
        if (level == engine::LogLevel::Error) errors.push_back(tag + ": " + line);
    });
    DataManager::ClothesList clothes = data.queryClothesBySql("SELECT id FROM wardrobe");
    engine::Log::setSink(previous);

    EXPECT_TRUE(clothes.empty());
    ASSERT_EQ(1u, errors.size());
    // The line is made up of the tag, the path of the catalogue file, SQLite's own message and the
    // statement that failed.
    EXPECT_EQ("db: " + fixtureDirectory() + "dress.db: no such table: wardrobe in: SELECT id FROM wardrobe", errors[0]);
}

TEST_F(Catalogue, RecordsOutliveTheListThatHeldThem) {
    // Declared outside the block so that it outlives the list. The count goes from 1 to 2 when the
    // record is kept, and back to 1 when the list is destroyed.
    engine::RefPtr<Salon> kept;
    {
        DataManager::SalonList salons = data.querySalonDefault("1");
        ASSERT_FALSE(salons.empty());
        EXPECT_EQ(1u, salons[0]->getReferenceCount()) << "the list holds the only reference";
        kept = salons[0];
    }
    EXPECT_EQ(1u, kept->getReferenceCount());
    EXPECT_EQ(1, kept->getIid());
}

TEST_F(Catalogue, CountReadsTheFirstColumnOfTheFirstRow) {
    EXPECT_EQ(4, data.count("SELECT count(*) FROM salon"));
    // Reading stops at the first character that is not part of a number, so "42abc" gives 42.
    EXPECT_EQ(42, data.count("SELECT '42abc'")) << "text read as a decimal number";

    testsupport::CapturedLog captured;
    // Zero is also the result when there is no row to read or the statement fails, so the log is
    // what tells these cases from a real count of zero.
    EXPECT_EQ(0, data.count("SELECT id FROM salon WHERE id < 0"));
    EXPECT_EQ(0, data.count("SELECT n FROM nowhere"));
    const std::string printed = captured.text();
    EXPECT_NE(std::string::npos, printed.find("Invalid scalar query")) << printed;
    EXPECT_NE(std::string::npos, printed.find("no such table: nowhere")) << printed;
}

TEST_F(Catalogue, StatementsReturnTheRowsTheyChanged) {
    // A table of its own keeps the shared fixture rows unchanged, and dropping it first lets the
    // test run again in the same process. Two statements in one string are both carried out.
    ASSERT_EQ(0, data.update("DROP TABLE IF EXISTS scratch; CREATE TABLE scratch (n integer)"));
    EXPECT_EQ(3, data.insert("INSERT INTO scratch VALUES (1), (2), (3)"));
    // Only the rows holding 2 and 3 match n > 1, so two rows change.
    EXPECT_EQ(2, data.update("UPDATE scratch SET n = n + 10 WHERE n > 1"));
    EXPECT_EQ(3, data.remove("DELETE FROM scratch"));

    testsupport::CapturedLog captured;
    EXPECT_EQ(0, data.insert("INSERT INTO nowhere VALUES (1)"));
    const std::string printed = captured.text();
    EXPECT_NE(std::string::npos, printed.find("no such table: nowhere")) << printed;
}

TEST_F(Catalogue, ClosedConnectionMakesEveryOperationFailQuietly) {
    // This closes the connection that the other tests use too, so it is opened again below.
    DbConn::getInstance()->closeDB();
    ASSERT_EQ(nullptr, DbConn::getInstance()->getConnection());

    testsupport::CapturedLog captured;
    EXPECT_TRUE(data.querySalonDefault("1").empty());
    EXPECT_EQ(0, data.count("SELECT count(*) FROM salon"));
    EXPECT_EQ(0, data.insert("INSERT INTO salon (id) VALUES (9)"));
    const std::string printed = captured.text();
    EXPECT_NE(std::string::npos, printed.find("no open catalogue connection")) << printed;

    // The same DbConn object can be opened again after closeDB, and queries then find the
    // catalogue as it was.
    EXPECT_TRUE(DbConn::getInstance()->init());
    EXPECT_EQ((std::vector<int>{1, 2}), ids(data.querySalonDefault("1")));
}

TEST(CatalogueConnection, UnopenableFileLeavesNoHandleButInitStillSucceeds) {
    // This is a plain TEST without the Catalogue fixture, so it prepares the catalogue itself. A
    // connection is open from here on, which init below must replace with no handle at all.
    useFixtureCatalogue();
    char pattern[] = "/tmp/pawvella-unopenable-XXXXXX";
    const std::string directory = std::string(::mkdtemp(pattern)) + "/";
    std::filesystem::create_directory(directory + "dress.db");  // a directory where the file should be
    engine::Files::getInstance().setWritablePath(directory);

    testsupport::CapturedLog captured;
    EXPECT_TRUE(DbConn::getInstance()->init());
    const std::string printed = captured.text();
    EXPECT_EQ(nullptr, DbConn::getInstance()->getConnection());
    EXPECT_NE(std::string::npos, printed.find(directory + "dress.db")) << printed;

    std::filesystem::remove_all(directory);
    // The failed init left no handle, so this call both restores the writable path and opens the
    // fixture catalogue again for later tests.
    useFixtureCatalogue();
    EXPECT_NE(nullptr, DbConn::getInstance()->getConnection());
}
