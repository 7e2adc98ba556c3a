// Reading a file of curvature estimates and scoring it (scoring/avaliacao.h) as it is read:
// memory grows with the mesh's vertices, not with the file's bytes.
//
// Formats, told apart by their first bytes:
// - CSV: a header line, then one row per vertex; commas, optional spaces around fields, LF or
//   CRLF line ends, names optionally in double quotes. The rows are the vertices in index
//   order, unless the header names both the ring (Verdade::nome_do_anel: "i", or "j" on the
//   viewer's grid) and "k": then each row is the vertex with that pair, in any order. An empty
//   field, or nan, is a vertex the estimator has no value for. A UTF-8 byte-order mark before
//   the header is skipped. Columns x, y, z, when all three are
//   there, are checked against the mesh's positions.
// - PLY (ascii, binary_little_endian, binary_big_endian 1.0): element vertex, one record per
//   vertex in index order, of scalar properties of any PLY type; other elements (faces) are
//   read past. x, y, z are checked against the mesh. NaN is a missing value.
// - Legacy VTK (ASCII, as ParaView saves it; any dataset): POINTS are checked against the
//   mesh, POINT_DATA arrays with one component (SCALARS or FIELD arrays) give the values;
//   the dataset's own FIELD (before POINT_DATA and CELL_DATA) is read past. NaN is a missing
//   value.
// - VTK's XML files, .vtu and .vtp (an XML declaration or VTKFile first): one Piece, its
//   Points checked against the mesh, its PointData arrays of one component the values; the
//   data inline (ascii, or binary in base64) or appended (raw or base64), either byte order,
//   UInt32 or UInt64 headers; compressed files are refused. NaN is a missing value. Held
//   whole in memory while read (their appended data come after the header).
// In all four the quantities are the columns, properties or arrays named K, H, k1, k2, or
// those that `campos` map to a quantity (a campo takes its quantity's place); other columns
// are ignored. Every value must be a finite number (or missing) of magnitude at most
// MAIOR_ESTIMATIVA.
//
// A file at fault is refused with one sentence naming its place, "line N: ..." or
// "vertex V: ..." (V counted from 0), and why: a non-number, too many or too few rows or
// records, a truncated body, a header that lies about counts, a property of an unknown type,
// a list where a scalar should be, a vertex count other than the mesh's, a campo that names
// nothing, infinity, a position other than the mesh's (naming the options the file's header
// comments give, when they give any), a line longer than 64 MiB (scoring/leitura.h's
// MAIOR_LINHA: memory stays bounded on a file with no line ends).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "scoring/avaliacao.h"
#include "scoring/verdade.h"

struct PontosLidos;

// A stream of bytes, read in blocks.
class Entrada {
public:
    virtual ~Entrada() = default;
    // Up to n bytes into d; 0 at the end (or after a failure, which erro() then names).
    virtual std::size_t le(char* d, std::size_t n) = 0;
    virtual std::optional<std::string> erro() const { return std::nullopt; }
    // A regular file is also read at offsets, from any number of threads at once: its size in
    // bytes from where the stream began; nothing for a pipe, standard input or a text.
    virtual std::optional<std::uint64_t> tamanho_posicional() const { return std::nullopt; }
    // Up to n bytes at offset `onde` from where the stream began into d; 0 at the end (or
    // after a failure, which erro() then names). Only where tamanho_posicional() is given.
    virtual std::size_t le_em(std::uint64_t onde, char* d, std::size_t n);
    // Moves the stream n bytes on without reading them, n no more than are left; false (the
    // stream unchanged) where it cannot. Only where tamanho_posicional() is given.
    virtual bool avanca(std::uint64_t n);
};

class EntradaTexto : public Entrada {
public:
    explicit EntradaTexto(std::string_view t) : t_(t) {}
    std::size_t le(char* d, std::size_t n) override;

private:
    std::string_view t_;
};

// An open file (not closed here); `nome` for the failure's sentence.
class EntradaArquivo : public Entrada {
public:
    // (read at offsets when `f` is a regular file other than standard input)
    EntradaArquivo(std::FILE* f, std::string nome);
    std::size_t le(char* d, std::size_t n) override;
    std::optional<std::string> erro() const override;
    std::optional<std::uint64_t> tamanho_posicional() const override;
    std::size_t le_em(std::uint64_t onde, char* d, std::size_t n) override;
    bool avanca(std::uint64_t n) override;

private:
    std::FILE* f_;
    std::string nome_;
    std::atomic<bool> falhou_{false};
    std::optional<std::uint64_t> inicio_, tamanho_;  // where the stream began in the file, and the bytes after it
};

// A file's column, property or array that holds a quantity.
struct Campo {
    std::string nome;
    Quantidade quantidade;
};

// The threads a file is read, located and scored on: one per core (reading and scoring
// scale with them, where writing a file stops at the disk). At least 1.
int tarefas_de_leitura();

// Reads the estimates from `entrada` and scores them against `verdade`. With `guarda`, the
// Avaliacao also keeps every estimate (for a map of the errors). `tarefas` threads score the
// points and read a CSV's rows (1: this thread alone); any number gives the same figures to
// the last bit.
// `lidos`: when the estimates are the file whose points le_pontos read (scoring/pontos_lidos.h),
// what it read, or null; a binary PLY's values are then taken from it, not read again (the
// same figures and refusals).
std::variant<Avaliacao, std::string> avalia_estimativas(Entrada& entrada, Verdade& verdade, std::span<const Campo> campos,
                                                        bool guarda = false, int tarefas = 1, const PontosLidos* lidos = nullptr);

// Reads `csv` (the CSV rules above) and scores it against `exatos`, whose ring is named
// `nome_indice`.
std::variant<Avaliacao, std::string> avalia(std::string_view csv, std::span<const Exato> exatos, std::string_view nome_indice);
