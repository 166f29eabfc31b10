/*
 * Gives the pick callback an empty body, so overriding it is optional.
 */
#include "IconLayerDelegate.h"

void IconLayerDelegate::iconLayerBack(long /*index*/) {}
