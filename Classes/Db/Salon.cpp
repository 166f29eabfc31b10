/*
 * Implements the category record as plain accessors without range checks; text is moved in and
 * copied out, so a returned string stays valid when the record changes.
 */
#include "Salon.h"

#include <utility>

Salon* Salon::create() {
    auto* salon = new Salon();
    salon->autorelease();
    return salon;
}

int Salon::getIid() const { return iid; }
void Salon::setIid(int value) { iid = value; }
std::string Salon::getCategory() const { return category; }
void Salon::setCategory(std::string value) { category = std::move(value); }
int Salon::getLevel() const { return level; }
void Salon::setLevel(int value) { level = value; }
float Salon::getX() const { return x; }
void Salon::setX(float value) { x = value; }
float Salon::getY() const { return y; }
void Salon::setY(float value) { y = value; }
int Salon::getCount() const { return count; }
void Salon::setCount(int value) { count = value; }
int Salon::getShow() const { return show; }
void Salon::setShow(int value) { show = value; }
std::string Salon::getModel() const { return model; }
void Salon::setModel(std::string value) { model = std::move(value); }
int Salon::getOrderNum() const { return orderNum; }
void Salon::setOrderNum(int value) { orderNum = value; }
// DataManager's queries do not fill this, so a freshly read record starts at 0. Querying the table
// again therefore gives records that have lost the earlier picks.
long Salon::getSelIndex() const { return selIndex; }
void Salon::setSelIndex(long value) { selIndex = value; }
