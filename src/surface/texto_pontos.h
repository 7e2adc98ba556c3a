// The viewer's cubic's four control points as text: "x0,y0,x1,y1,x2,y2,x3,y3", the one text
// form of them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

// Eight finite decimal numbers separated by commas; spaces and tabs are allowed around each
// number. Each is read as a double and rounded to the nearest float. Nothing else is taken:
// an empty field, a ninth number, a trailing comma, "nan", "inf" or a number beyond the range
// of a float give nothing. Whether the profile itself is one the builder can handle is
// surface/dominio.h's question, not this one's.
std::optional<std::array<float, 8>> le_pontos(std::string_view texto);

// The end of the decimal number [-]digits[.digits][(e|E)[+-]digits] (or [-].digits...) that
// starts at p, or p when none does: no sign '+', no hexadecimal, no "inf" or "nan". The one
// rule of a number in every text this program reads.
const char* fim_do_numero(const char* p, const char* fim);

// Fills P0..P3 (x, y; z = 0) of `pontos` from the eight numbers.
void pontos_de(const std::array<float, 8>& numeros, float pontos[4][3]);
