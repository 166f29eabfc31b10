#pragma once

#include <string>

#include "engine/scene/Component.h"

/// A tool's name and tag, to be attached to a node as a component.
class ToolIcon : public engine::Component {
public:
    /// Autoreleased.
    static ToolIcon* create(const std::string& name, int tag);
    ToolIcon(const std::string& name, int tag);

    virtual const std::string& getName() const { return iconName; }
    virtual void setName(const std::string& name) { iconName = name; }
    virtual int getTag() const { return iconTag; }
    virtual void setTag(int tag) { iconTag = tag; }

private:
    std::string iconName;
    int iconTag = 0;
};
