/*
 * Formats through fixed local buffers with the C library and returns the text as a string.
 */
#include "surface/formata.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

std::string formata(const char* formato, ...)
{
    char b[400];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(b, sizeof b, formato, a);
    va_end(a);
    return b;
}

std::string mais_curto(double x)
{
    char b[40];
    // Tried upwards, so 0.1 stops at p = 1; NaN equals nothing and runs through all 17.
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(b, sizeof b, "%.*g", p, x);
        if (std::strtod(b, nullptr) == x) break;
    }
    return b;
}

std::string seis_digitos(double x) { return formata("%.6g", x); }
