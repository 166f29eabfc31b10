/*
 * Formats a printf-style message to standard output, then ends the line and flushes.
 */
#include "CatalogueLog.h"

#include <cstdarg>
#include <cstdio>

void catalogueLog(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
