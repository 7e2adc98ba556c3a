#include "exporter/formato.h"

#include <charconv>

#include "surface/segmentos.h"

namespace {

// Appends numbers and text to one growing buffer.
class Texto {
public:
    Texto& operator<<(const char* s)
    {
        t_ += s;
        return *this;
    }
    Texto& operator<<(const std::string& s)
    {
        t_ += s;
        return *this;
    }
    Texto& operator<<(char c)
    {
        t_ += c;
        return *this;
    }
    Texto& operator<<(int n)
    {
        char b[16];
        t_.append(b, std::to_chars(b, b + sizeof b, n).ptr);
        return *this;
    }
    Texto& operator<<(float x)  // 9 significant digits: the same float when read back
    {
        char b[32];
        t_.append(b, std::to_chars(b, b + sizeof b, x, std::chars_format::general, 9).ptr);
        return *this;
    }
    // Three floats separated by `sep`.
    Texto& tres(const float v[3], char sep)
    {
        return *this << v[0] << sep << v[1] << sep << v[2];
    }
    std::string fim() { return std::move(t_); }

private:
    std::string t_;
};

int id(int j, int k) { return j * aSteps + k; }

bool no_eixo(const Superficie& s, int j, int k) { return s.pts_super[j][k][0] == 0 && s.pts_super[j][k][2] == 0; }

}  // namespace

std::string texto_vtk(const Superficie& s, const float pontos[4][3])
{
    Texto t;
    t << "# vtk DataFile Version 3.0\n";
    t << "revolucao_final: solid of revolution of the cubic Bezier P0..P3 =";
    for (int i = 0; i < 4; ++i) t << ' ' << '(' << pontos[i][0] << ',' << ' ' << pontos[i][1] << ')';
    t << "\nASCII\nDATASET POLYDATA\n";

    t << "POINTS " << ANEIS * aSteps << " float\n";
    for (int j = 0; j < ANEIS; ++j)
        for (int k = 0; k < aSteps; ++k) t.tres(s.pts_super[j][k], ' ') << '\n';

    int segmentos = 0;
    para_cada_segmento([&](Familia, int, int, int, int) { ++segmentos; });
    t << "LINES " << segmentos << ' ' << 3 * segmentos << '\n';
    para_cada_segmento([&](Familia, int ja, int ka, int jb, int kb) { t << "2 " << id(ja, ka) << ' ' << id(jb, kb) << '\n'; });

    // Cell (j, k): along the profile first, then around the axis, so that its vertex order
    // turns about the stored normal (tangente1 x tangente2).
    struct Celula {
        int v[4], n;
    };
    int celulas = 0, inteiros = 0;
    Texto poligonos;
    for (int j = 0; j < ANEIS; ++j) {
        const int jn = (j + 1) % ANEIS;
        for (int k = 0; k + 1 < aSteps; ++k) {
            Celula c{{id(j, k), id(j, k + 1), id(jn, k + 1), id(jn, k)}, 4};
            if (no_eixo(s, j, k) && no_eixo(s, jn, k)) c.n = 3;  // (jn, k) is (j, k): a triangle
            poligonos << c.n;
            for (int i = 0; i < c.n; ++i) poligonos << ' ' << c.v[i];
            poligonos << '\n';
            ++celulas;
            inteiros += c.n + 1;
        }
    }
    t << "POLYGONS " << celulas << ' ' << inteiros << '\n' << poligonos.fim();

    // The first array of each kind is the active one; the rest go in a FIELD block, which
    // every reader of the format reads whole (VTK's keeps only the first SCALARS and
    // VECTORS unless told otherwise).
    auto escalares = [&](int c) {
        for (int j = 0; j < ANEIS; ++j)
            for (int k = 0; k < aSteps; ++k) t << s.curvaturas[j][k][c] << '\n';
    };
    auto vetores = [&](const float (*v)[aSteps][3]) {
        for (int j = 0; j < ANEIS; ++j)
            for (int k = 0; k < aSteps; ++k) t.tres(v[j][k], ' ') << '\n';
    };
    auto indices = [&](bool anel) {
        for (int j = 0; j < ANEIS; ++j)
            for (int k = 0; k < aSteps; ++k) t << (anel ? j : k) << '\n';
    };
    const int n = ANEIS * aSteps;
    t << "POINT_DATA " << n << '\n';
    t << "SCALARS K float 1\nLOOKUP_TABLE default\n";
    escalares(0);
    t << "NORMALS normal float\n";
    vetores(s.normais);
    t << "VECTORS tangente1 float\n";
    vetores(s.tangente1);
    t << "FIELD FieldData 4\n";
    t << "H 1 " << n << " float\n";
    escalares(1);
    t << "tangente2 3 " << n << " float\n";
    vetores(s.tangente2);
    t << "j 1 " << n << " int\n";
    indices(true);
    t << "k 1 " << n << " int\n";
    indices(false);
    return t.fim();
}

std::string texto_csv(const Superficie& s)
{
    Texto t;
    t << "j,k,t,x,y,z,nx,ny,nz,t1x,t1y,t1z,t2x,t2y,t2z,K,H\n";
    for (int j = 0; j < ANEIS; ++j) {
        for (int k = 0; k < aSteps; ++k) {
            t << j << ',' << k << ',' << static_cast<float>(static_cast<double>(k) / aSteps) << ',';
            t.tres(s.pts_super[j][k], ',') << ',';
            t.tres(s.normais[j][k], ',') << ',';
            t.tres(s.tangente1[j][k], ',') << ',';
            t.tres(s.tangente2[j][k], ',') << ',';
            t << s.curvaturas[j][k][0] << ',' << s.curvaturas[j][k][1] << '\n';
        }
    }
    return t.fim();
}
