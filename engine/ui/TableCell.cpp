#include "engine/ui/TableCell.h"

namespace engine {

TableCell* TableCell::create() {
    auto* cell = new TableCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

}  // namespace engine
