/*
 * Implements the item record as plain accessors that store values unchecked; text is moved in and
 * copied out, so a returned string does not depend on the record's lifetime.
 */
#include "Clothes.h"

#include <utility>

// The creator's reference goes to the pool, so a caller that keeps the record for longer has to
// retain it.
Clothes* Clothes::create() {
    auto* clothes = new Clothes();
    clothes->autorelease();
    return clothes;
}

int Clothes::getIid() const { return iid; }
void Clothes::setIid(int value) { iid = value; }
std::string Clothes::getCategory() const { return category; }
void Clothes::setCategory(std::string value) { category = std::move(value); }
int Clothes::getLevel() const { return level; }
void Clothes::setLevel(int value) { level = value; }
float Clothes::getX() const { return x; }
void Clothes::setX(float value) { x = value; }
float Clothes::getY() const { return y; }
void Clothes::setY(float value) { y = value; }
int Clothes::getCount() const { return count; }
void Clothes::setCount(int value) { count = value; }
int Clothes::getShow() const { return show; }
void Clothes::setShow(int value) { show = value; }
std::string Clothes::getModel() const { return model; }
void Clothes::setModel(std::string value) { model = std::move(value); }
int Clothes::getSelIndex() const { return selIndex; }
void Clothes::setSelIndex(int value) { selIndex = value; }
