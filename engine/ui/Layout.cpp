#include "engine/ui/Layout.h"

namespace engine {

Layout* Layout::create() {
    auto* layout = new Layout();
    if (!layout->init()) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

}  // namespace engine
