#include "surface/formata.h"

#include <cstdarg>
#include <cstdio>

std::string formata(const char* formato, ...)
{
    char b[400];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(b, sizeof b, formato, a);
    va_end(a);
    return b;
}
