#pragma once

#include <string>

#include "engine/base/Ref.h"

/// A category of the dress-up catalogue (a row of `category` or `modelCategory`; the row's `id` is not
/// kept). Reference counted: a new record holds one reference, owned by its creator.
class Category1 : public engine::Ref {
public:
    Category1() = default;
    /// A new record handed to the autorelease pool.
    static Category1* create();

    virtual std::string getCategory() const;
    virtual void setCategory(std::string category);
    virtual std::string getModel() const;
    virtual void setModel(std::string model);
    virtual std::string getDressName() const;
    virtual void setDressName(std::string dressName);
    virtual int getOrderNum() const;
    virtual void setOrderNum(int orderNum);

private:
    std::string category;
    std::string model;
    std::string dressName;
    int orderNum = 0;
};
