// VTK's XML files (.vtu, .vtp), for every one the scorer reads (estimates and a file's
// points): the document held whole, its one Piece found, its DataArrays decoded (inline as
// ASCII or base64, or appended, raw or base64, either byte order, UInt32 or UInt64 headers;
// compressed files refused by name). Private to the scorer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scoring/leitura.h"

// The value of attribute `nome` in the tag `etiqueta` (its text from '<' to '>').
std::optional<std::string_view> atributo(std::string_view etiqueta, std::string_view nome);
// The tag that starts at `de` (s[de] == '<'), up to its '>'.
std::string_view etiqueta_em(std::string_view s, std::size_t de);
// The '<' of the first tag named `nome` starting in [de, ate); npos when none.
std::size_t acha_etiqueta(std::string_view s, std::string_view nome, std::size_t de, std::size_t ate);
// The line (from 1) that byte `de` of `s` is on: where a refusal places what it found.
std::size_t linha_em(std::string_view s, std::size_t de);

struct Arquivo {
    std::string_view texto;
    bool troca = false;        // big-endian on this little-endian machine, or the reverse
    std::size_t cabecalho = 4;  // UInt32 or UInt64 byte counts
    std::optional<std::size_t> anexo;  // where the appended data start, after their '_'
    bool anexo_base64 = false;
};

// The values of the DataArray whose tag starts at `de`: `componentes` x `tuplas` of them, in
// order, as doubles into `r`; or why not, placed at the DataArray's line.
std::optional<std::string> valores_do_arranjo(const Arquivo& a, std::size_t de, std::int64_t tuplas, int componentes, const std::string& nome,
                                              std::vector<double>& r);

// The document read whole into `texto` (which the result points into): its root's type
// ("UnstructuredGrid" or "PolyData"), its one Piece and NumberOfPoints; or why it is not one.
struct DocumentoVtu {
    Arquivo a;
    std::string_view tipo;
    std::size_t xml = 0;   // the end of the XML to search (the appended data's start)
    std::size_t peca = 0;  // the Piece's '<'
    std::int64_t n = 0;    // its NumberOfPoints
};
std::variant<DocumentoVtu, std::string> le_documento_vtu(Leitor& l, std::string& texto);
