// Emscripten's libc++ has no std::to_chars for a float with a format and a precision. The
// standard defines that overload as printf's conversion with that precision ("%.*g" for
// general), so this supplies exactly that, for the page's build of the exporter's number
// writer only (force-included there; no other code sees it).
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* p, char* fim, float x, chars_format, int precisao)
{
    char b[64];
    const int n = std::snprintf(b, sizeof b, "%.*g", precisao, static_cast<double>(x));
    if (n < 0 || n > fim - p) return {fim, errc::value_too_large};
    for (int i = 0; i < n; ++i) p[i] = b[i];
    return {p + n, errc{}};
}

}  // namespace std
