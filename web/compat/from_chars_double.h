// Emscripten's libc++ has no std::from_chars for a double. This supplies it from strtod for
// the page's build of the scorer's number reader only (force-included there; no other code
// sees it), keeping from_chars's own grammar: no leading space or '+', no hexadecimal
// ("0x1" reads as 0), "inf" and "nan" read; out of range is reported as such.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* p, const char* fim, double& x, chars_format = chars_format::general)
{
    if (p == fim || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        return {p, errc::invalid_argument};
    const char* q = p + (*p == '-' ? 1 : 0);
    if (fim - q >= 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X')) {  // from_chars stops at the x
        x = *p == '-' ? -0.0 : 0.0;
        return {q + 1, errc{}};
    }
    const std::string t(p, fim);
    char* fim_lido = nullptr;
    errno = 0;
    const double y = std::strtod(t.c_str(), &fim_lido);
    if (fim_lido == t.c_str()) return {p, errc::invalid_argument};
    const char* depois = p + (fim_lido - t.c_str());
    if (errno == ERANGE && (y == HUGE_VAL || y == -HUGE_VAL)) return {depois, errc::result_out_of_range};
    x = y;
    return {depois, errc{}};
}

}  // namespace std
