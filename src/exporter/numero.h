// Numbers as text for the exports, fast: the same characters as std::to_chars (and printf's
// %.9g) with 9 significant digits, enough for every float to read back as itself; doubles
// with 17.
#pragma once

#include <cstdint>

// Room for any number written here, sign and exponent included.
inline constexpr int MAIOR_NUMERO = 24;

// Writes x at `p` (at most MAIOR_NUMERO characters, no terminator) and returns the end:
// the characters of std::to_chars(p, ..., x, std::chars_format::general, 9), from the
// float's significand scaled exactly by a power of ten in 128-bit integers and rounded to
// nearest, ties to even; subnormals, below 1e-35, infinities and NaN go through snprintf's
// %.9g, which to_chars matches.
char* escreve_float(char* p, float x);

// The same, with negative zero written as 0: for formats read as text by people and
// spreadsheets, where "-0" looks like a defect.
char* escreve_float_sem_zero_negativo(char* p, float x);

// A double with 17 significant digits (std::to_chars general, 17), enough for every double
// to read back as itself; and the same with negative zero written as 0.
char* escreve_double(char* p, double x);
char* escreve_double_sem_zero_negativo(char* p, double x);

// Decimal integer, as std::to_chars.
char* escreve_inteiro(char* p, std::int64_t n);
