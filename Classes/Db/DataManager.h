#pragma once

#include <string>
#include <vector>

#include "Category1.h"
#include "Clothes.h"
#include "Salon.h"
#include "engine/base/RefPtr.h"

/// The catalogue queries. Each runs at once on the connection of `DbConn` and returns every matching row
/// as a record; the returned list holds one reference per record. Failures (SQL that does not prepare,
/// no open connection, an unknown column) are logged under "db" with the catalogue file and give an empty list or 0.
/// One instance, created on first use, never destroyed. Main-thread only.
class DataManager {
public:
    using ClothesList = std::vector<engine::RefPtr<Clothes>>;
    using CategoryList = std::vector<engine::RefPtr<Category1>>;
    using SalonList = std::vector<engine::RefPtr<Salon>>;

    static DataManager* getInstance();

    // The caller's SQL, run as it is: that is what these are for.
    /// The first column of the first row, its text read as a decimal number; 0 when there is no row.
    int count(const char* sql);
    /// Each runs one statement and returns the number of rows it changed (0 on failure).
    int insert(const char* sql);
    int update(const char* sql);
    int remove(const char* sql);

    // The arguments of these are bound as SQL parameters, so any text is matched literally.
    /// The dog's items that are shown, in id order.
    ClothesList queryClothesDefault(std::string model);
    /// All of the dog's items, in id order.
    ClothesList queryClothesByModel(std::string model);
    /// The items of one category, for every dog, in the database's order.
    ClothesList queryClothesByCategory(std::string category);
    /// The items of one category for the dog and those shared by every dog (model "all").
    ClothesList queryClothesByCategory(std::string model, std::string category);
    CategoryList queryCategoryByModel(std::string model);
    CategoryList queryCategory();
    /// The dog's item categories that are shown, in id order.
    SalonList querySalonDefault(std::string model);
    /// All of the dog's item categories, in `ordernum` order.
    SalonList querySalonByModel(std::string model);

    /// Any SQL whose result columns are named as those of `component`, `category` or `salon`.
    ClothesList queryClothesBySql(std::string sql);
    CategoryList queryCategoryBySql(std::string sql);
    SalonList querySalonBySql(std::string sql);

private:
    DataManager() = default;

    ClothesList queryClothes(const std::string& sql, const std::vector<std::string>& arguments);
    CategoryList queryCategories(const std::string& sql, const std::vector<std::string>& arguments);
    SalonList querySalons(const std::string& sql, const std::vector<std::string>& arguments);
    int runStatement(const char* sql);
};
