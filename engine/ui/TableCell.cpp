/*
 * Creates table cells through the engine's shared createWith helper and inherited init.
 */
#include "engine/ui/TableCell.h"

#include "engine/base/Create.h"

namespace engine {

TableCell* TableCell::create() {
    return createWith(new TableCell(), &TableCell::init);
}

}  // namespace engine
