#pragma once

#include <string>

#include "engine/base/Ref.h"

/// An item category of the dress-up scene: a row of `salon`, or one built in code by the scene frame.
/// Its anchor (x, y) is where the category's item sits on the dog, its level the item's tag and drawing
/// order. Reference counted: a new record holds one reference, owned by its creator.
class Salon : public engine::Ref {
public:
    Salon() = default;
    /// A new record handed to the autorelease pool.
    static Salon* create();

    virtual int getIid() const;
    virtual void setIid(int iid);
    virtual std::string getCategory() const;
    virtual void setCategory(std::string category);
    virtual int getLevel() const;
    virtual void setLevel(int level);
    virtual float getX() const;
    virtual void setX(float x);
    virtual float getY() const;
    virtual void setY(float y);
    virtual int getCount() const;
    virtual void setCount(int count);
    virtual int getShow() const;
    virtual void setShow(int show);
    virtual std::string getModel() const;
    virtual void setModel(std::string model);
    virtual int getOrderNum() const;
    virtual void setOrderNum(int orderNum);
    /// The item last picked in this category, 1-based (0: none yet); set by the item picker.
    virtual long getSelIndex() const;
    virtual void setSelIndex(long selIndex);

private:
    int iid = 0;
    std::string category;
    int level = 0;
    float x = 0.0f;  // design units
    float y = 0.0f;
    int count = 0;
    int show = 0;
    std::string model;
    int orderNum = 0;
    long selIndex = 0;
};
