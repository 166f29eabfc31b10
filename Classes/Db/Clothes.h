#pragma once

#include <string>

#include "engine/base/Ref.h"

/// One item of the dress-up catalogue (a row of `component`). Reference counted: a new record holds one
/// reference, owned by its creator.
class Clothes : public engine::Ref {
public:
    Clothes() = default;
    /// A new record handed to the autorelease pool.
    static Clothes* create();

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
    /// The item the player picked; set by the game, never read from the catalogue.
    virtual int getSelIndex() const;
    virtual void setSelIndex(int selIndex);

private:
    int iid = 0;
    std::string category;
    int level = 0;
    float x = 0.0f;  // design units
    float y = 0.0f;
    int count = 0;
    int show = 0;
    std::string model;
    int selIndex = 0;
};
