// A file's points, in its order, and its triangles: what the exact answer is computed for
// when the points are not this tool's grid.
//
// Formats, told apart by their first bytes:
// - PLY (ascii or binary, scoring/ply.h): element vertex's x, y, z; element face's
//   vertex_indices (or vertex_index), when there is one;
// - OFF: "OFF", the counts, the vertices, the faces (each its size, then its indices);
// - legacy VTK (ASCII): POINTS, and POLYDATA's POLYGONS or an UNSTRUCTURED_GRID's CELLS of
//   CELL_TYPES triangle, quad or polygon (either layout), when there are any; the file is
//   read up to its first POINT_DATA or CELL_DATA;
// - VTK's XML files (scoring/vtu.h): the Piece's Points, and a .vtu's Cells of triangle,
//   quad and polygon types or a .vtp's Polys;
// - CSV with a header naming x, y and z (any other columns ignored; scoring/estimativas.h's
//   rules for fields), its first line one with a comma that does not start with '#';
// - OBJ: "v x y z" lines, "f" lines of 1-based (or negative, relative) indices, each index
//   optionally followed by /texture/normal; other lines ignored;
// - PCPNet's .xyz: three numbers a line, separated by spaces.
// A polygon of more than three corners is split into a fan from its first corner.
//
// Refused, one sentence naming the place: a file with no points, a coordinate that is not a
// finite number (its row named), a face naming a vertex the file does not have, a face of
// fewer than three corners, a line longer than MAIOR_LINHA, any fault of the format.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scoring/estimativas.h"
#include "surface/tabela.h"

struct PontosLidos {
    // (tables the reading threads fill, each its own part: nothing written twice)
    Tabela<std::array<double, 3>> posicoes;  // in the file's units and frame
    Tabela<std::array<std::int64_t, 3>> triangulos;  // into posicoes, counter-clockwise as given
    std::string formato;  // "PLY", "OFF", "VTK", "VTU", "VTP", "CSV", "OBJ", "XYZ"
    // The other named scalars per point: a PLY's vertex properties, a CSV's columns (an
    // empty field or nan: NaN); none from the other formats.
    std::vector<std::string> nomes;
    std::vector<Tabela<double>> colunas;  // per name, a value per point
    // false: a file of estimates by order, read with posicoes_opcionais, whose positions are
    // not given (posicoes empty, no triangles).
    bool com_posicoes = true;
    // The number of points: the positions', or the columns' rows when there are none.
    std::size_t pontos() const { return com_posicoes || colunas.empty() ? posicoes.size() : colunas[0].size(); }
};

// Whether a file's other property of this name is kept (nomes, colunas).
using GuardaColuna = std::function<bool(std::string_view nome)>;

// `posicoes_opcionais`: a CSV or PLY that does not give all of x, y, z (estimates by order)
// is read for its other columns or properties, every one of them, with com_posicoes false and
// its faces read past, instead of refused. `tarefas`: the threads a binary PLY's vertices and
// faces in a regular file are read on (the same points, triangles and refusals whatever the
// count). `guarda`: of a PLY that gives positions, the other properties kept (empty: all of
// them); the others are read past (checked as the format asks), never held, so that the memory
// grows with the points and not with the file's properties.
std::variant<PontosLidos, std::string> le_pontos(Entrada& entrada, bool posicoes_opcionais = false, int tarefas = 1,
                                                 const GuardaColuna& guarda = {});
