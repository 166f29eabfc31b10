/*
 * Creates the do-nothing backend on first request and keeps it.
 */
#include "NullSystemFunctions.h"

NullSystemFunctions& NullSystemFunctions::getInstance() {
    static NullSystemFunctions* instance = new NullSystemFunctions();
    return *instance;
}
