#include "ToolIcon.h"

ToolIcon* ToolIcon::create(const std::string& name, int tag) {
    auto* icon = new ToolIcon(name, tag);
    icon->autorelease();
    return icon;
}

// Through the setters, so a subclass that overrides them sees the first values too.
ToolIcon::ToolIcon(const std::string& name, int tag) {
    setName(name);
    setTag(tag);
}
