// A file's points (not a grid) written by every format with their exact values: each row or
// record at the point's own position, its nearest surface point's frame and curvatures, t,
// theta and `distancia` (where a grid's files have the ring and sample: PLY and VTU a
// property or array `distancia`, CSV a last column, VTK a FIELD array; OBJ has v and vn
// alone); the file's triangles as its cells (none for a point cloud).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "exporter/escrita.h"
#include "surface/ponto.h"

struct PontoEscrito {
    Vetor posicao;     // as written
    Ponto pe;          // the exact values written with it
    double distancia;  // signed along pe's normal, units
};

// The points, made when they are asked for: points de..ate-1 into `saida` (ate - de of them);
// called from several threads at once, each with other points.
struct Pontos {
    std::int64_t n = 0;
    std::function<void(std::int64_t de, std::int64_t ate, PontoEscrito* saida)> faz;
};

// `descricao` names the points in the files' comment lines; `triangulos` (indices into the
// points) must outlive the call. `tarefas` threads make and format the points ahead of the
// write (exporter/esteira.h): memory holds a few blocks of them, not all.
std::optional<std::string> grava_pontos(const std::string& caminho, const Pontos& pontos,
                                        std::span<const std::array<std::int64_t, 3>> triangulos, const std::string& descricao,
                                        const Perfil& perfil, Formato formato, Quantidade qualidade, Precisao precisao, int tarefas);

// PCPNet's three files of a point cloud, a line per point, numbers separated by spaces (9
// significant digits, 17 in Precisao::dupla): PREFIX.xyz the positions, PREFIX.normals the
// exact normals, PREFIX.curv k1 k2; the points made once, on `tarefas` threads, a piece at a
// time. Each whole or not at all; what went wrong first, or nothing.
std::optional<std::string> grava_xyz(const std::string& prefixo, const Pontos& pontos, Precisao precisao, int tarefas);
