/*
 * Implements a plain record: setters take text by value and move it into the field, while getters
 * return copies that stay valid after the record changes or is released.
 */
#include "Category1.h"

#include <utility>

Category1* Category1::create() {
    auto* category = new Category1();
    category->autorelease();
    return category;
}

std::string Category1::getCategory() const { return category; }
void Category1::setCategory(std::string value) { category = std::move(value); }
std::string Category1::getModel() const { return model; }
void Category1::setModel(std::string value) { model = std::move(value); }
std::string Category1::getDressName() const { return dressName; }
void Category1::setDressName(std::string value) { dressName = std::move(value); }
int Category1::getOrderNum() const { return orderNum; }
void Category1::setOrderNum(int value) { orderNum = value; }
