// Numbers and messages as text.
#pragma once

#include <string>

// One message as printf writes it, at most 400 characters (longer is cut).
std::string formata(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// The shortest %g text (1 to 17 significant digits) that reads back as x; "-0" for negative
// zero, "nan" and "inf" as printf writes them.
std::string mais_curto(double x);

// x to 6 significant digits (%.6g), as a sentence names a number.
std::string seis_digitos(double x);
