/*
 * Default answers do nothing, so a screen overrides only those it needs.
 */
#include "DialogDelegate.h"

void DialogDelegate::dialogGoHome() {}

void DialogDelegate::dialogOk(int /*type*/) {}
