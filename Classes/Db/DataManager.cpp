/*
 * Builds the catalogue SQL, runs it on DbConn's connection and turns the rows into
 * reference-counted records. The query methods pass their SQL and arguments to queryClothes,
 * queryCategories or querySalons, whose lambda fills one record from the current row; readRecords
 * does the looping and Statement the SQLite calls. count() uses Statement directly, while insert,
 * update and remove share runStatement. Failures are logged rather than returned, so an empty list
 * may mean either no match or a failed query.
 */
#include "DataManager.h"

#include <sqlite3.h>

#include <cstdlib>
#include <map>

#include "DbConn.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace {

// These are SQL beginnings to which the queries append the rest, so the trailing space matters.
// kCategoryColumns stops after FROM because the same columns are read from two tables.
const char* const kClothesColumns = "SELECT id, category,  level,  x, y,count, show,model FROM component ";
const char* const kCategoryColumns = "SELECT id, model, category, ordernum, dressname FROM ";
const char* const kSalonColumns = "SELECT id, category, level, x, y, count, show, model, ordernum FROM salon ";

constexpr const char* kTag = "db";

/// The catalogue file the queries run on, for the log lines that report their failures.
const char* catalogueFile() { return DbConn::getInstance()->getPath().c_str(); }

// Formats the arguments for the debug log: "all" and "hat" become ['all', 'hat'], and an empty
// list becomes an empty string without brackets.
std::string describeArguments(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) text += (text.empty() ? "['" : ", '") + argument + "'";
    return text.empty() ? text : text + "]";
}

/// One prepared statement with its arguments bound, finalised when it goes. Columns are found by the
/// names of the result (as written in the SELECT list), case-sensitively.
class Statement {
public:
    // On failure the statement stays null, which step() and columnCount() allow for, so a caller
    // can go straight to step() without asking whether the SQL prepared.
    Statement(const std::string& sql, const std::vector<std::string>& arguments) : sql(sql) {
        sqlite3* connection = DbConn::getInstance()->getConnection();
        if (!connection) {
            engine::Log::error(kTag, "%s: no open catalogue connection for: %s", catalogueFile(), sql.c_str());
            return;
        }
        if (sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            engine::Log::error(kTag, "%s: %s in: %s", catalogueFile(), sqlite3_errmsg(connection), sql.c_str());
            sqlite3_finalize(statement);
            statement = nullptr;
            return;
        }
        // SQLite numbers parameters from 1, so arguments[0] fills the first "?". SQLITE_TRANSIENT
        // makes SQLite take its own copy, so the strings need not outlive the constructor.
        for (size_t i = 0; i < arguments.size(); ++i) {
            sqlite3_bind_text(statement, static_cast<int>(i + 1), arguments[i].c_str(),
                              static_cast<int>(arguments[i].size()), SQLITE_TRANSIENT);
        }
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // emplace keeps an existing entry, so when two result columns share a name the
            // leftmost one is read.
            columns.emplace(sqlite3_column_name(statement, column), column);
        }
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Moves to the next row; false at the end or on an error (which is printed).
    bool step() {
        if (!statement) return false;
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) {
            engine::Log::error(kTag, "%s: %s in: %s", catalogueFile(), sqlite3_errmsg(sqlite3_db_handle(statement)),
                               sql.c_str());
        }
        return false;
    }

    int columnCount() const { return statement ? sqlite3_column_count(statement) : 0; }

    // NULL reads as 0, 0.0 or "".
    int getInt(const char* name) const { return sqlite3_column_int(statement, column(name)); }
    double getDouble(const char* name) const { return sqlite3_column_double(statement, column(name)); }
    std::string getText(const char* name) const { return textAt(column(name)); }

    std::string textAt(int index) const {
        // The text is fetched before its length: SQLite may have to convert the value, and the
        // byte count must be that of the converted text. Passing the length also keeps text with
        // embedded zero bytes whole.
        const unsigned char* text = sqlite3_column_text(statement, index);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<size_t>(sqlite3_column_bytes(statement, index)))
                    : std::string();
    }

private:
    int column(const char* name) const {
        auto found = columns.find(name);
        if (found != columns.end()) return found->second;
        engine::Log::error(kTag, "%s: Invalid field name requested: %s in: %s", catalogueFile(), name, sql.c_str());
        return 0;
    }

    // Kept as a copy because step() and column() quote the SQL in their log lines after the
    // constructor has returned.
    std::string sql;
    sqlite3_stmt* statement = nullptr;
    std::map<std::string, int> columns;
};

// Runs the SQL and lets `fill` copy each row into a new record. `fill` must take what it needs
// during the call, since the next step() moves the statement on.
template <typename Record, typename Fill>
std::vector<engine::RefPtr<Record>> readRecords(const std::string& sql, const std::vector<std::string>& arguments,
                                                Fill fill) {
    engine::Log::debug("db", " %s %s", sql.c_str(), describeArguments(arguments).c_str());
    std::vector<engine::RefPtr<Record>> records;
    Statement statement(sql, arguments);
    // An SQLite error ends the loop just as the last row does, so rows read before it are still
    // returned.
    while (statement.step()) {
        auto* record = new Record();
        fill(statement, *record);
        records.emplace_back(record);
        // The new record starts with the creator's reference and the list adds its own; giving up
        // the first leaves the list as sole owner (1, 2, then 1 again). Without this the record
        // would never be freed.
        record->release();
    }
    return records;
}

}  // namespace

DataManager* DataManager::getInstance() {
    static DataManager* instance = new DataManager();
    return instance;
}

// Reads the first row and ignores further ones. The value goes through text and atoi, so 12 gives
// 12, 3.7 gives 3, and NULL or text that does not start with a number gives 0.
int DataManager::count(const char* sql) {
    PAW_ASSERT(sql, "count without SQL");
    if (!sql) return 0;
    Statement statement(sql, {});
    // SQL that does not prepare is logged twice: by Statement with SQLite's message, then here as
    // an invalid scalar query.
    if (!statement.step() || statement.columnCount() < 1) {
        engine::Log::error(kTag, "%s: Invalid scalar query: %s", catalogueFile(), sql);
        return 0;
    }
    return std::atoi(statement.textAt(0).c_str());
}

int DataManager::insert(const char* sql) { return runStatement(sql); }
int DataManager::update(const char* sql) { return runStatement(sql); }
int DataManager::remove(const char* sql) { return runStatement(sql); }

// Shared by insert, update and remove, which do not check that the SQL is of their kind. The
// result comes from sqlite3_changes, which reports the latest completed INSERT, UPDATE or DELETE
// on the connection; other SQL, such as CREATE TABLE, leaves the earlier number standing.
int DataManager::runStatement(const char* sql) {
    PAW_ASSERT(sql, "statement without SQL");
    if (!sql) return 0;
    sqlite3* connection = DbConn::getInstance()->getConnection();
    if (!connection) {
        engine::Log::error(kTag, "%s: no open catalogue connection for: %s", catalogueFile(), sql);
        return 0;
    }
    char* error = nullptr;
    if (sqlite3_exec(connection, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::Log::error(kTag, "%s: %s in: %s", catalogueFile(), error ? error : sqlite3_errmsg(connection), sql);
        // The message from sqlite3_exec is allocated for the caller and must be freed with
        // sqlite3_free, which accepts null. The one from sqlite3_errmsg belongs to the connection
        // and is not freed.
        sqlite3_free(error);
        return 0;
    }
    return sqlite3_changes(connection);
}

DataManager::ClothesList DataManager::queryClothesDefault(std::string model) {
    return queryClothes(std::string(kClothesColumns) + " WHERE model = ? and show > 0 order by id", {model});
}

DataManager::ClothesList DataManager::queryClothesByModel(std::string model) {
    return queryClothes(std::string(kClothesColumns) + " WHERE model = ? order by id", {model});
}

DataManager::ClothesList DataManager::queryClothesByCategory(std::string category) {
    return queryClothes(std::string(kClothesColumns) + "where category = ?", {category});
}

DataManager::ClothesList DataManager::queryClothesByCategory(std::string model, std::string category) {
    // The parentheses are needed because AND binds tighter than OR: without them every item of
    // model 'all' would match, whatever its category. The arguments follow the order of the
    // placeholders, model first.
    return queryClothes(std::string(kClothesColumns) + "where (model = 'all' or model = ?) and category = ?",
                        {model, category});
}

DataManager::CategoryList DataManager::queryCategoryByModel(std::string model) {
    // There is no ORDER BY, so a caller that needs `ordernum` order has to sort the records
    // itself.
    return queryCategories(std::string(kCategoryColumns) + "modelCategory where model = ?", {model});
}

DataManager::CategoryList DataManager::queryCategory() {
    return queryCategories(std::string(kCategoryColumns) + "category", {});
}

DataManager::SalonList DataManager::querySalonDefault(std::string model) {
    return querySalons(std::string(kSalonColumns) + "where model = ? and show > 0 order by id", {model});
}

DataManager::SalonList DataManager::querySalonByModel(std::string model) {
    return querySalons(std::string(kSalonColumns) + "where model = ? order by ordernum", {model});
}

// These three bind no arguments, so a "?" left in the SQL would count as NULL. The result columns
// need the names that the lambdas below look up, given with AS where an expression is selected.
DataManager::ClothesList DataManager::queryClothesBySql(std::string sql) { return queryClothes(sql, {}); }
DataManager::CategoryList DataManager::queryCategoryBySql(std::string sql) { return queryCategories(sql, {}); }
DataManager::SalonList DataManager::querySalonBySql(std::string sql) { return querySalons(sql, {}); }

DataManager::ClothesList DataManager::queryClothes(const std::string& sql, const std::vector<std::string>& arguments) {
    // Columns are looked up by name, so their order in the SELECT list is free. The selection
    // index is not read and keeps its initial 0.
    return readRecords<Clothes>(sql, arguments, [](const Statement& row, Clothes& clothes) {
        clothes.setIid(row.getInt("id"));
        clothes.setCategory(row.getText("category"));
        clothes.setLevel(row.getInt("level"));
        clothes.setX(static_cast<float>(row.getDouble("x")));
        clothes.setY(static_cast<float>(row.getDouble("y")));
        clothes.setCount(row.getInt("count"));
        clothes.setShow(row.getInt("show"));
        clothes.setModel(row.getText("model"));
    });
}

DataManager::CategoryList DataManager::queryCategories(const std::string& sql,
                                                       const std::vector<std::string>& arguments) {
    // The `id` column is selected but has no field in Category1, so it is dropped here.
    return readRecords<Category1>(sql, arguments, [](const Statement& row, Category1& category) {
        category.setCategory(row.getText("category"));
        category.setModel(row.getText("model"));
        category.setDressName(row.getText("dressname"));
        category.setOrderNum(row.getInt("ordernum"));
    });
}

DataManager::SalonList DataManager::querySalons(const std::string& sql, const std::vector<std::string>& arguments) {
    // A new salon column has to be added in four places: the record, kSalonColumns, this lambda
    // and the expected tables of the catalogue check.
    return readRecords<Salon>(sql, arguments, [](const Statement& row, Salon& salon) {
        salon.setIid(row.getInt("id"));
        salon.setCategory(row.getText("category"));
        salon.setLevel(row.getInt("level"));
        salon.setX(static_cast<float>(row.getDouble("x")));
        salon.setY(static_cast<float>(row.getDouble("y")));
        salon.setCount(row.getInt("count"));
        salon.setShow(row.getInt("show"));
        salon.setModel(row.getText("model"));
        salon.setOrderNum(row.getInt("ordernum"));
    });
}
