#include "exporter/formato_geodesica.h"

#include <charconv>
#include <cstddef>

namespace {

// Gathers text into blocks and hands each to the sink, keeping its first error.
class Blocos {
public:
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
        if (!erro_ && !b_.empty()) erro_ = escreve_(b_);
        b_.clear();
    }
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
        if (b.falhou()) break;
        f(*p);
        ++n;
    }
    return n;
}

}  // namespace

std::optional<std::string> escreve_geodesica_csv(const Perfil& perfil, const InicioGeodesica& inicio,
                                                 const EscreveBloco& escreve)
{
    Blocos b(escreve);
    b << "s,t,theta,psi,x,y,z,clairaut\n";
    percorre(perfil, inicio, b, [&](const PontoGeodesica& p) {
        b << p.s << ',' << p.t << ',' << p.theta << ',' << p.psi << ',' << p.x << ',' << p.y << ',' << p.z << ','
          << p.c << '\n';
    });
    return b.fim();
}

std::optional<std::string> escreve_geodesica_vtk(const Perfil& perfil, const InicioGeodesica& inicio,
                                                 const EscreveBloco& escreve)
{
    Blocos b(escreve);
    const std::size_t n = percorre(perfil, inicio, b, [](const PontoGeodesica&) {});
    b << "# vtk DataFile Version 3.0\n";
    // At most 5 numbers of 24 characters: the line stays within the 256 the format allows.
    b << "revolucao_dados: geodesic from (t, theta, psi) = (" << inicio.t0 << ", " << inicio.theta0 << ", "
      << inicio.psi0 << ") (radians), length " << inicio.comprimento << ", step " << inicio.passo;
    b << "\nASCII\nDATASET POLYDATA\n";

    b << "POINTS " << n << " double\n";
    percorre(perfil, inicio, b, [&](const PontoGeodesica& p) { b << p.x << ' ' << p.y << ' ' << p.z << '\n'; });

    b << "LINES 1 " << n + 1 << '\n' << n;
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
    b << "FIELD geodesica " << std::size(campos) << '\n';
    for (const Campo& c : campos) {
        b << c.nome << " 1 " << n << " double\n";
        percorre(perfil, inicio, b, [&](const PontoGeodesica& p) { b << p.*c.valor << '\n'; });
    }
    return b.fim();
}
