/*
 * Confirming a dialog does nothing unless the screen overrides this handler.
 */
#include "DialogDelegate.h"

void DialogDelegate::dialogOk(int /*type*/) {}
