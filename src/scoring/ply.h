// PLY's header and records, for every PLY the scorer reads (estimates and a file's points):
// ascii, binary_little_endian and binary_big_endian 1.0, elements of scalar and list
// properties of any PLY type. Private to the scorer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "scoring/leitura.h"

struct PropriedadePly {
    std::string nome;
    Tipo tipo = Tipo::float32;
    bool lista = false;
    Tipo contagem = Tipo::uint8;  // a list's count
    std::size_t linha = 0;        // of the header
};

struct ElementoPly {
    std::string nome;
    std::int64_t n = 0;
    std::vector<PropriedadePly> propriedades;
    std::size_t linha = 0;
};

struct CabecalhoPly {
    enum class Formato { ascii, le, be } formato = Formato::ascii;
    std::string comentarios;  // the comment and obj_info lines, each with its LF
    std::vector<ElementoPly> elementos;
    std::size_t linha_do_fim = 0;  // end_header's
};

// The header, from "ply" to end_header; or why it is not one ("line N: ...").
std::variant<CabecalhoPly, std::string> le_cabecalho_ply(Leitor& l);

// The records that follow the header, one at a time, element by element.
class RegistrosPly {
public:
    RegistrosPly(Leitor& l, const CabecalhoPly& c) : l_(l), c_(c) {}
    // Record r of element e into `registro` (a value per property; a list gives NaN there,
    // and the values of list property `guardada`, when `lista` is given, are appended to it);
    // or why not, naming the place as "vertex r" for element `vertex`, "NAME r" for another.
    std::optional<std::string> le(const ElementoPly& e, std::int64_t r, std::vector<double>& registro,
                                  std::vector<double>* lista = nullptr, std::size_t guardada = 0);
    // After the last element: why the file goes on, or nothing.
    std::optional<std::string> fim();

private:
    Leitor& l_;
    const CabecalhoPly& c_;
    std::vector<std::string_view> fichas_;
};
