/*
 * Allocates an empty container node and initialises it with the inherited init.
 */
#include "engine/ui/Layout.h"

#include "engine/base/Create.h"

namespace engine {

Layout* Layout::create() {
    return createWith(new Layout(), &Layout::init);
}

}  // namespace engine
