/*
 * Writes a geodesic as CSV or legacy VTK text, tracing it point by point instead of storing it.
 * percorre starts a new TracadoGeodesica on each call, and Blocos batches the text for the sink.
 * CSV needs one pass; VTK lists its data array by array, so it retraces the path for each one,
 * after a first pass that only counts the points. Both end with fim, which sends the last partial
 * block and returns the sink's first error.
 */
#include "exporter/formato_geodesica.h"

#include <charconv>
#include <cstddef>
#include <string_view>

namespace {

// Gathers text into blocks and hands each to the sink, keeping its first error.
class Blocos {
public:
    // The room beyond TAMANHO lets a short piece overrun the threshold without reallocating, since
    // the size is checked only after appending.
    explicit Blocos(const EscreveBloco& escreve) : escreve_(escreve) { b_.reserve(TAMANHO + 256); }
    Blocos& operator<<(std::string_view s)
    {
        b_ += s;
        return cheio();
    }
    Blocos& operator<<(char c)
    {
        b_ += c;
        return cheio();
    }
    Blocos& operator<<(std::size_t n)
    {
        char t[24];
        b_.append(t, std::to_chars(t, t + sizeof t, n).ptr);
        return cheio();
    }
    Blocos& operator<<(double x)  // shortest text that reads back as the same double
    {
        char t[32];
        b_.append(t, std::to_chars(t, t + sizeof t, x).ptr);
        return cheio();
    }
    bool falhou() const { return erro_.has_value(); }
    std::optional<std::string> fim()
    {
        descarrega();
        return erro_;
    }

private:
    static constexpr std::size_t TAMANHO = 64 * 1024;
    Blocos& cheio()
    {
        if (b_.size() >= TAMANHO) descarrega();
        return *this;
    }
    void descarrega()
    {
        // After an error nothing more is sent, but the text is still cleared, so memory stays
        // bounded while the caller winds down.
        if (!erro_ && !b_.empty()) erro_ = escreve_(b_);
        b_.clear();
    }
    // Held by reference: the sink must outlive this object.
    const EscreveBloco& escreve_;
    std::string b_;
    std::optional<std::string> erro_;
};

// Calls f(point) for every point of the path, stopping early once the sink has failed.
template <class F>
std::size_t percorre(const Perfil& perfil, const InicioGeodesica& inicio, const Blocos& b, F&& f)
{
    TracadoGeodesica tracado(perfil, inicio);
    std::size_t n = 0;
    while (const auto p = tracado.proximo()) {
        // The count comes out short after a failure, which does no harm because fim then returns
        // the error.
        if (b.falhou()) break;
        f(*p);
        ++n;
    }
    return n;
}

// The shortest text that reads back as x.
std::string numero(double x)
{
    char t[32];
    return std::string(t, std::to_chars(t, t + sizeof t, x).ptr);
}

// The title line: the start and, on a chain, the chain's name and text as far as the
// format's 256 characters allow (the start's five numbers always fit).
std::string titulo(const Perfil& perfil, const InicioGeodesica& inicio)
{
    std::string linha = "revolucao_dados: geodesic from (t, theta, psi) = (" + numero(inicio.t0) + ", " + numero(inicio.theta0) +
                        ", " + numero(inicio.psi0) + ") (radians), length " + numero(inicio.comprimento) + ", step " +
                        numero(inicio.passo);
    if (!perfil.texto().empty())
        linha += "; on the chain " + (perfil.nome().empty() ? "" : perfil.nome() + " = ") + perfil.texto();
    // Leaves one of the 256 characters for the line feed. A long chain is cut at its end, after
    // the start's numbers.
    if (linha.size() > 255) linha.resize(255);
    return linha;
}

}  // namespace

std::optional<std::string> escreve_geodesica_csv(const Perfil& perfil, const InicioGeodesica& inicio,
                                                 const EscreveBloco& escreve)
{
    Blocos b(escreve);
    const bool cadeia = !perfil.texto().empty();
    b << (cadeia ? "s,t,theta,psi,x,y,z,clairaut,segment\n" : "s,t,theta,psi,x,y,z,clairaut\n");
    percorre(perfil, inicio, b, [&](const PontoGeodesica& p) {
        b << p.s << ',' << p.t << ',' << p.theta << ',' << p.psi << ',' << p.x << ',' << p.y << ',' << p.z << ','
          << p.c;
        // The cast selects the overload that writes a decimal integer. This condition must match
        // the one that picks the header, or rows and columns disagree.
        if (cadeia) b << ',' << std::size_t(perfil.segmento_de(p.t));
        b << '\n';
    });
    return b.fim();
}

std::optional<std::string> escreve_geodesica_vtk(const Perfil& perfil, const InicioGeodesica& inicio,
                                                 const EscreveBloco& escreve)
{
    Blocos b(escreve);
    // POINTS, LINES and POINT_DATA state n ahead of their data, so it must be known first. The
    // later passes have to yield the same n points.
    const std::size_t n = percorre(perfil, inicio, b, [](const PontoGeodesica&) {});
    b << "# vtk DataFile Version 3.0\n" << titulo(perfil, inicio);
    b << "\nASCII\nDATASET POLYDATA\n";

    b << "POINTS " << n << " double\n";
    percorre(perfil, inicio, b, [&](const PontoGeodesica& p) { b << p.x << ' ' << p.y << ' ' << p.z << '\n'; });

    b << "LINES 1 " << n + 1 << '\n' << n;
    // Breaks before indices 15, 31 and so on, which puts 16 numbers on each full line, n being the
    // first of them.
    for (std::size_t i = 0; i < n; ++i) b << (i % 16 == 15 ? '\n' : ' ') << i;
    b << '\n';

    b << "POINT_DATA " << n << "\nSCALARS clairaut double 1\nLOOKUP_TABLE default\n";
    percorre(perfil, inicio, b, [&](const PontoGeodesica& p) { b << p.c << '\n'; });

    struct Campo {
        const char* nome;
        double PontoGeodesica::*valor;
    };
    const Campo campos[] = {
        {"s", &PontoGeodesica::s},
        {"t", &PontoGeodesica::t},
        {"theta", &PontoGeodesica::theta},
        {"psi", &PontoGeodesica::psi},
    };
    const bool cadeia = !perfil.texto().empty();
    // This number must equal the arrays written below: four, or five with segment on a chain.
    b << "FIELD geodesica " << std::size(campos) + (cadeia ? 1 : 0) << '\n';
    for (const Campo& c : campos) {
        b << c.nome << " 1 " << n << " double\n";
        percorre(perfil, inicio, b, [&](const PontoGeodesica& p) { b << p.*c.valor << '\n'; });
    }
    if (cadeia) {
        b << "segment 1 " << n << " int\n";
        percorre(perfil, inicio, b, [&](const PontoGeodesica& p) { b << std::size_t(perfil.segmento_de(p.t)) << '\n'; });
    }
    return b.fim();
}
