#include "exporter/escrita.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "exporter/guardada.h"
#include "exporter/plano.h"
#include "surface/segmentos.h"

static_assert(std::endian::native == std::endian::little, "PLY records are copied as they are in memory");

namespace {

template <class T>
void copia3(double d[3], const T& o)
{
    d[0] = o[0];
    d[1] = o[1];
    d[2] = o[2];
}

// ---- Sources

class FonteSuperficie : public Fonte {
public:
    FonteSuperficie(const Superficie& s, const Perfil& perfil) : s_(s), valores_(ANEIS * aSteps)
    {
        for (int j = 0; j < ANEIS; ++j) {
            std::vector<Celula> c;
            celulas(j, c);
            indices_antes_[j] = indices_;
            for (const Celula& x : c) {
                ++celulas_;
                indices_ += x.n;
                triangulos_ += x.n - 2;
            }
            const float theta = static_cast<float>(j * 10.0 * std::numbers::pi / 180.0);
            for (int k = 0; k < aSteps; ++k) {
                Valores& v = valores_[j * aSteps + k];
                copia3(v.pos, s_.pts_super[j][k]);
                copia3(v.n, s_.normais[j][k]);
                copia3(v.t1, s_.tangente1[j][k]);
                copia3(v.t2, s_.tangente2[j][k]);
                copia3(v.d1, s_.direcao1[j][k]);
                copia3(v.d2, s_.direcao2[j][k]);
                v.K = s_.curvaturas[j][k][0];
                v.H = s_.curvaturas[j][k][1];
                v.k1 = s_.principais[j][k][0];
                v.k2 = s_.principais[j][k][1];
                v.t = static_cast<float>(static_cast<double>(k) / aSteps);
                v.theta = theta;
                v.i = j;
                v.k = k;
                v.s = perfil.segmento_de(static_cast<double>(k) / aSteps);
            }
        }
    }
    int blocos_de_vertices() const override { return ANEIS; }
    int blocos_de_celulas() const override { return ANEIS; }
    std::int64_t vertices() const override { return ANEIS * aSteps; }
    std::int64_t celulas() const override { return celulas_; }
    std::int64_t triangulos() const override { return triangulos_; }
    std::int64_t indices_das_celulas() const override { return indices_; }
    std::int64_t primeiro_do_bloco(int j) const override { return std::int64_t(j) * aSteps; }
    std::int64_t indices_antes_do_bloco(int j) const override { return indices_antes_[j]; }
    std::span<const Valores> vertices(int j, std::vector<Valores>&, Campos) const override
    {
        return std::span<const Valores>(valores_).subspan(std::size_t(j) * aSteps, aSteps);
    }
    // Cell (j, k): along the profile first, then around the axis, so that its vertex order
    // turns about the stored normal (tangente1 x tangente2); a triangle at a pole, where
    // (j+1, k) is the same point as (j, k).
    void celulas(int j, std::vector<Celula>& saida) const override
    {
        saida.clear();
        const int jn = (j + 1) % ANEIS;
        for (int k = 0; k + 1 < aSteps || (s_.fechado && k < aSteps); ++k) {
            const int kn = (k + 1) % aSteps;
            Celula c{4, {id(j, k), id(j, kn), id(jn, kn), id(jn, k)}};
            if (no_eixo(j, k) && no_eixo(jn, k)) c.n = 3;
            saida.push_back(c);
        }
    }
    const char* nome_do_anel() const override { return "j"; }
    std::string linhas_vtk() const override
    {
        int segmentos = 0;
        para_cada_segmento(s_.fechado != 0, [&](Familia, int, int, int, int) { ++segmentos; });
        Texto t;
        t.garante(64);
        char* p = t.fim();
        p = std::strcpy(p, "LINES ") + 6;
        p = escreve_inteiro(p, segmentos);
        *p++ = ' ';
        p = escreve_inteiro(p, 3 * segmentos);
        *p++ = '\n';
        t.ate(p);
        para_cada_segmento(s_.fechado != 0, [&](Familia, int ja, int ka, int jb, int kb) {
            t.garante(3 * MAIOR_NUMERO);
            char* q = t.fim();
            *q++ = '2';
            *q++ = ' ';
            q = escreve_inteiro(q, id(ja, ka));
            *q++ = ' ';
            q = escreve_inteiro(q, id(jb, kb));
            *q++ = '\n';
            t.ate(q);
        });
        return std::string(t.vista());
    }
    std::string descricao() const override
    {
        return std::string("the viewer's grid: 36 rings at theta = 10 degrees j (written as i) by 30 samples at t = k / 30 ") +
               (s_.fechado ? "(closed: sample 29 joined to sample 0)" : "(t = 1 not one)") + ", vertex j * 30 + k; a pole is 36 vertices";
    }

private:
    static std::int32_t id(int j, int k) { return j * aSteps + k; }
    bool no_eixo(int j, int k) const { return s_.pts_super[j][k][0] == 0 && s_.pts_super[j][k][2] == 0; }
    const Superficie& s_;
    std::vector<Valores> valores_;
    std::int64_t celulas_ = 0, indices_ = 0, triangulos_ = 0;
    std::int64_t indices_antes_[ANEIS];
};

// A block is a piece of at most PEDACO vertices of one parallel, or the triangles of at most
// PEDACO rings of one band: the memory held stays bounded however long a parallel is. Each
// parallel and band has the same number of blocks; a pole's are empty but the first.
class FonteMalha : public Fonte {
public:
    static constexpr int PEDACO = 1024;  // with their scratch, a piece stays within a core's cache
    explicit FonteMalha(const Malha& m) : m_(m), pedacos_((m.aneis() + PEDACO - 1) / PEDACO) {}
    int blocos_de_vertices() const override { return m_.paralelos() * pedacos_; }
    int blocos_de_celulas() const override { return m_.passos() * pedacos_; }
    std::int64_t vertices() const override { return m_.vertices(); }
    std::int64_t celulas() const override { return m_.triangulos(); }
    std::int64_t triangulos() const override { return m_.triangulos(); }
    std::int64_t indices_das_celulas() const override { return 3 * m_.triangulos(); }
    bool calcula() const override { return true; }
    std::int64_t primeiro_do_bloco(int bloco) const override
    {
        if (bloco >= blocos_de_vertices()) return m_.vertices();
        const int k = bloco / pedacos_, de = std::min((bloco % pedacos_) * PEDACO, m_.vertices_no_paralelo(k));
        return m_.primeiro(k) + de;
    }
    std::span<const Valores> vertices(int bloco, std::vector<Valores>& saida, Campos) const override
    {
        thread_local std::vector<Vertice> pontos;
        const int k = bloco / pedacos_, no_paralelo = m_.vertices_no_paralelo(k);
        const int de = std::min((bloco % pedacos_) * PEDACO, no_paralelo);
        m_.paralelo(k, de, std::min(de + PEDACO, no_paralelo), pontos);
        saida.resize(pontos.size());
        for (std::size_t n = 0; n < pontos.size(); ++n) {
            const Ponto& p = pontos[n].ponto;
            Valores& v = saida[n];
            copia3(v.pos, p.position);
            copia3(v.n, p.normal);
            copia3(v.t1, p.tangente1);
            copia3(v.t2, p.tangente2);
            copia3(v.d1, p.d1);
            copia3(v.d2, p.d2);
            v.K = p.K;
            v.H = p.H;
            v.k1 = p.k1;
            v.k2 = p.k2;
            v.t = p.t;
            v.theta = p.theta;
            v.i = pontos[n].i;
            v.k = pontos[n].k;
            v.s = m_.perfil().segmento_de(p.t);
        }
        return saida;
    }
    // Band k holds 2 N triangles, or N next to a pole; only band 0 can precede another as
    // a pole's.
    std::int64_t indices_antes_do_bloco(int bloco) const override
    {
        const int k = bloco / pedacos_, n = m_.aneis();
        const std::int64_t antes = 2 * std::int64_t(n) * k - (k > 0 && m_.polo(0) ? n : 0);
        const std::int64_t por_anel = m_.triangulos_na_faixa(k) / n;
        return 3 * (antes + por_anel * std::min((bloco % pedacos_) * PEDACO, n));
    }
    void celulas(int bloco, std::vector<Celula>& saida) const override
    {
        thread_local std::vector<Triangulo> t;
        const int de = (bloco % pedacos_) * PEDACO;
        m_.faixa(bloco / pedacos_, de, std::min(de + PEDACO, m_.aneis()), t);
        saida.resize(t.size());
        for (std::size_t n = 0; n < t.size(); ++n) saida[n] = Celula{3, {t[n].a, t[n].b, t[n].c, 0}};
    }
    const char* nome_do_anel() const override { return "i"; }
    std::string linhas_vtk() const override { return {}; }
    std::string descricao() const override
    {
        const Grade& g = m_.grade();
        std::string d = "--grade " + std::to_string(g.aneis) + "," + std::to_string(g.passos) + ": rings at theta = 2 pi i / " +
                        std::to_string(g.aneis) + ", parallels at t = k / " + std::to_string(g.passos) +
                        (m_.fechada() ? " (closed: k = 0.." + std::to_string(g.passos - 1) + ", parallel " + std::to_string(g.passos - 1) +
                                            " joined to parallel 0)"
                                      : std::string(" (t = 1 included)")) +
                        ", vertices parallel-major, a pole one vertex; diagonals " +
                        (g.diagonais == Diagonais::iguais ? "iguais" : "alternadas");
        if (g.tremor > 0) {
            char b[64];
            std::snprintf(b, sizeof b, "; tremor %.17g, seed %llu", g.tremor, static_cast<unsigned long long>(g.semente));
            d += b;
        }
        return d;
    }

private:
    const Malha& m_;
    int pedacos_;  // blocks per parallel and per band
};

// ---- Text pieces

// A value as the file's precision has it: rounded to float, or the double; in the formats
// read as text by people, negative zero as 0 (sem_zero).
char* escreve_valor(char* p, double x, bool dupla) { return dupla ? escreve_double(p, x) : escreve_float(p, static_cast<float>(x)); }
char* escreve_valor_sem_zero(char* p, double x, bool dupla)
{
    return dupla ? escreve_double_sem_zero_negativo(p, x) : escreve_float_sem_zero_negativo(p, static_cast<float>(x));
}

char* tres(char* p, const double v[3], char sep, bool dupla)
{
    p = escreve_valor(p, v[0], dupla);
    *p++ = sep;
    p = escreve_valor(p, v[1], dupla);
    *p++ = sep;
    p = escreve_valor(p, v[2], dupla);
    return p;
}

char* tres_sem_zero_negativo(char* p, const double v[3], char sep, bool dupla)
{
    p = escreve_valor_sem_zero(p, v[0], dupla);
    *p++ = sep;
    p = escreve_valor_sem_zero(p, v[1], dupla);
    *p++ = sep;
    p = escreve_valor_sem_zero(p, v[2], dupla);
    return p;
}

std::string numero(float x)
{
    char b[MAIOR_NUMERO];
    return std::string(b, escreve_float(b, x));
}

std::string titulo(const Perfil& perfil)
{
    if (perfil.texto().empty()) {
        std::string t = "revolucao_final: solid of revolution of the cubic Bezier P0..P3 =";
        for (int i = 0; i < 4; ++i) t += " (" + numero(perfil.pontos()[i][0]) + ", " + numero(perfil.pontos()[i][1]) + ")";
        return t;
    }
    return "revolucao_final: solid of revolution of the chain " + (perfil.nome().empty() ? "" : perfil.nome() + " = ") + perfil.texto();
}

// What a chain's files say of its segments, or nothing for the cubic of four points.
std::string sobre_a_cadeia(const Perfil& perfil)
{
    if (perfil.texto().empty()) return {};
    if (perfil.formula())
        return std::string("a formula in u, t = (u - A) / (B - A) over u = A..B") + (perfil.fechado() ? ", closed" : ", open") +
               "; s is 0 (one segment)";
    return "segments: " + std::to_string(perfil.segmentos()) + (perfil.fechado() ? ", closed" : ", open") +
           "; s is the segment of a vertex (0-based), segment j covering t in [j/S, (j+1)/S]; a vertex on a joint carries the "
           "one-sided values of the segment that starts there (t+)";
}

const char* const SINAIS =
    "signs: every curvature against the normal (nx, ny, nz) = tangente1 x tangente2 (tangente1 along growing t, "
    "tangente2 along growing theta), which points away from the axis where the profile rises; a cylinder of radius R "
    "whose profile rises has K = 0, H = -1/(2R), k1 = 0 along the profile, k2 = -1/R around the axis (one that falls: "
    "H = +1/(2R), k1 = +1/R around, k2 = 0); k1 >= k2 with unit directions d1, d2";
const char* const UNIDADES = "units: lengths as the control points, curvatures in 1/units (K in 1/units^2), theta in radians";

double qualidade(const Valores& v, Quantidade q)
{
    switch (q) {
    case Quantidade::K: return v.K;
    case Quantidade::H: return v.H;
    case Quantidade::k1: return v.k1;
    case Quantidade::k2: return v.k2;
    }
    return v.K;
}

Peca texto(std::string t)
{
    Peca p;
    p.texto = std::move(t);
    return p;
}

Peca sobre_vertices(std::string t, std::size_t maior, std::function<void(Texto&, const Valores&)> f)
{
    Peca p;
    p.texto = std::move(t);
    p.maior_por_item = maior;
    p.sobre = Peca::Sobre::vertices;
    p.vertice = std::move(f);
    return p;
}

Peca sobre_celulas(std::string t, std::size_t maior, std::function<void(Texto&, const Celula&, std::int64_t)> f)
{
    Peca p;
    p.texto = std::move(t);
    p.maior_por_item = maior;
    p.sobre = Peca::Sobre::celulas;
    p.celula = std::move(f);
    return p;
}

// A piece of one float per line, of three separated by spaces, or of one integer per line.
Peca escalar(std::string t, double Valores::*campo, bool dupla)
{
    Peca p = sobre_vertices(std::move(t), MAIOR_NUMERO + 1, [campo, dupla](Texto& x, const Valores& v) {
        char* q = escreve_valor(x.fim(), v.*campo, dupla);
        *q++ = '\n';
        x.ate(q);
    });
    p.campos = campos_de(campo);
    return p;
}

Peca vetor(std::string t, double (Valores::*campo)[3], bool dupla)
{
    Peca p = sobre_vertices(std::move(t), 3 * MAIOR_NUMERO + 3, [campo, dupla](Texto& x, const Valores& v) {
        char* q = tres(x.fim(), v.*campo, ' ', dupla);
        *q++ = '\n';
        x.ate(q);
    });
    p.campos = campos_de(campo);
    return p;
}

Peca inteiro(std::string t, std::int32_t Valores::*campo)
{
    Peca p = sobre_vertices(std::move(t), MAIOR_NUMERO + 1, [campo](Texto& x, const Valores& v) {
        char* q = escreve_inteiro(x.fim(), v.*campo);
        *q++ = '\n';
        x.ate(q);
    });
    p.campos = campos_de(campo);
    return p;
}

std::vector<Peca> plano_vtk(const Fonte& f, const Perfil& perfil, bool dupla)
{
    const std::string n = std::to_string(f.vertices());
    const std::string tipo = dupla ? " double" : " float";
    std::string linha = titulo(perfil);
    if (f.nome_do_anel()[0] == 'i') linha += "; " + f.descricao();
    if (linha.size() > 255) linha.resize(255);  // the format's limit for its title line
    const std::string cabecalho = "# vtk DataFile Version 3.0\n" + linha + "\nASCII\nDATASET POLYDATA\nPOINTS " + n + tipo + "\n";
    std::vector<Peca> r;
    r.push_back(vetor(cabecalho, &Valores::pos, dupla));
    r.push_back(texto(f.linhas_vtk()));
    r.push_back(sobre_celulas("POLYGONS " + std::to_string(f.celulas()) + " " + std::to_string(f.celulas() + f.indices_das_celulas()) + "\n",
                              5 * (MAIOR_NUMERO + 1), [](Texto& t, const Celula& c, std::int64_t) {
                                  char* p = t.fim();
                                  *p++ = char('0' + c.n);
                                  for (int i = 0; i < c.n; ++i) {
                                      *p++ = ' ';
                                      p = escreve_inteiro(p, c.v[i]);
                                  }
                                  *p++ = '\n';
                                  t.ate(p);
                              }));
    // The first array of each kind is the active one; the rest go in a FIELD block, which
    // every reader of the format reads whole (VTK's keeps only the first SCALARS and
    // VECTORS unless told otherwise).
    r.push_back(escalar("POINT_DATA " + n + "\nSCALARS K" + tipo + " 1\nLOOKUP_TABLE default\n", &Valores::K, dupla));
    r.push_back(vetor("NORMALS normal" + tipo + "\n", &Valores::n, dupla));
    r.push_back(vetor("VECTORS tangente1" + tipo + "\n", &Valores::t1, dupla));
    // The store's file keeps the layout it has always had; a grid's adds the principal
    // curvatures, their directions and the parameters.
    const bool grade = f.nome_do_anel()[0] == 'i', cadeia = !perfil.texto().empty();
    const int campos = (grade ? 10 : 4) + (cadeia ? 1 : 0);
    r.push_back(escalar("FIELD FieldData " + std::to_string(campos) + "\nH 1 " + n + tipo + "\n", &Valores::H, dupla));
    r.push_back(vetor("tangente2 3 " + n + tipo + "\n", &Valores::t2, dupla));
    r.push_back(inteiro(std::string(f.nome_do_anel()) + " 1 " + n + " int\n", &Valores::i));
    r.push_back(inteiro("k 1 " + n + " int\n", &Valores::k));
    if (cadeia) r.push_back(inteiro("s 1 " + n + " int\n", &Valores::s));
    if (!grade) return r;
    r.push_back(escalar("k1 1 " + n + tipo + "\n", &Valores::k1, dupla));
    r.push_back(escalar("k2 1 " + n + tipo + "\n", &Valores::k2, dupla));
    r.push_back(vetor("d1 3 " + n + tipo + "\n", &Valores::d1, dupla));
    r.push_back(vetor("d2 3 " + n + tipo + "\n", &Valores::d2, dupla));
    r.push_back(escalar("t 1 " + n + tipo + "\n", &Valores::t, dupla));
    r.push_back(escalar("theta 1 " + n + tipo + "\n", &Valores::theta, dupla));
    return r;
}

std::vector<Peca> plano_csv(const Fonte& f, bool cadeia, bool dupla)
{
    const std::string cabecalho = std::string(f.nome_do_anel()) +
                                  ",k,t,x,y,z,nx,ny,nz,t1x,t1y,t1z,t2x,t2y,t2z,K,H,k1,k2,d1x,d1y,d1z,d2x,d2y,d2z,theta" +
                                  (cadeia ? ",s\n" : "\n");
    return {sobre_vertices(cabecalho, 27 * (MAIOR_NUMERO + 1), [cadeia, dupla](Texto& t, const Valores& v) {
        char* p = t.fim();
        p = escreve_inteiro(p, v.i);
        *p++ = ',';
        p = escreve_inteiro(p, v.k);
        *p++ = ',';
        p = escreve_valor_sem_zero(p, v.t, dupla);
        for (const double* x : {v.pos, v.n, v.t1, v.t2}) {
            *p++ = ',';
            p = tres_sem_zero_negativo(p, x, ',', dupla);
        }
        for (double x : {v.K, v.H, v.k1, v.k2}) {
            *p++ = ',';
            p = escreve_valor_sem_zero(p, x, dupla);
        }
        for (const double* x : {v.d1, v.d2}) {
            *p++ = ',';
            p = tres_sem_zero_negativo(p, x, ',', dupla);
        }
        *p++ = ',';
        p = escreve_valor_sem_zero(p, v.theta, dupla);
        if (cadeia) {
            *p++ = ',';
            p = escreve_inteiro(p, v.s);
        }
        *p++ = '\n';
        t.ate(p);
    })};
}

std::string comentarios(const Fonte& f, const Perfil& perfil, const char* prefixo, Quantidade q, bool com_qualidade)
{
    std::string c = std::string(prefixo) + titulo(perfil) + "\n";
    c += std::string(prefixo) + "grid: " + f.descricao() + "\n";
    if (const std::string s = sobre_a_cadeia(perfil); !s.empty()) c += std::string(prefixo) + s + "\n";
    c += std::string(prefixo) + SINAIS + "\n";
    c += std::string(prefixo) + UNIDADES + "\n";
    if (com_qualidade) c += std::string(prefixo) + "quality: a copy of " + nome_de(q) + "\n";
    return c;
}

std::vector<Peca> plano_ply(const Fonte& f, const Perfil& perfil, Quantidade q, bool dupla)
{
    std::string cabecalho = "ply\nformat binary_little_endian 1.0\n" + comentarios(f, perfil, "comment ", q, true);
    cabecalho += "element vertex " + std::to_string(f.vertices()) + "\n";
    for (const char* nome : {"x", "y", "z", "nx", "ny", "nz", "K", "H", "k1", "k2", "d1x", "d1y", "d1z", "d2x", "d2y", "d2z", "t", "theta", "quality"})
        cabecalho += std::string(dupla ? "property double " : "property float ") + nome + "\n";
    const bool cadeia = !perfil.texto().empty();
    cabecalho += cadeia ? "property int i\nproperty int k\nproperty int s\n" : "property int i\nproperty int k\n";
    cabecalho += "element face " + std::to_string(f.triangulos()) + "\nproperty list uchar int vertex_indices\nend_header\n";
    std::vector<Peca> r;
    // A record: the 19 values as float or double, then i, k (and s), little-endian.
    r.push_back(sobre_vertices(cabecalho, 19 * 8 + 12, [q, cadeia, dupla](Texto& t, const Valores& v) {
        const double valores[19] = {v.pos[0], v.pos[1], v.pos[2], v.n[0], v.n[1], v.n[2], v.K, v.H, v.k1, v.k2,
                                    v.d1[0], v.d1[1], v.d1[2], v.d2[0], v.d2[1], v.d2[2], v.t, v.theta, qualidade(v, q)};
        char* p = t.fim();
        if (dupla) {
            std::memcpy(p, valores, sizeof valores);
            p += sizeof valores;
        } else {
            float simples[19];
            for (int c = 0; c < 19; ++c) simples[c] = static_cast<float>(valores[c]);
            std::memcpy(p, simples, sizeof simples);
            p += sizeof simples;
        }
        const std::int32_t inteiros[3] = {v.i, v.k, v.s};
        const std::size_t n = cadeia ? sizeof inteiros : sizeof inteiros - sizeof inteiros[2];
        std::memcpy(p, inteiros, n);
        t.ate(p + n);
    }));
    r.push_back(sobre_celulas("", 2 * 13, [](Texto& t, const Celula& c, std::int64_t) {
        char* p = t.fim();
        for (int n = 2; n < c.n; ++n) {  // a fan from the first corner
            const std::int32_t v[3] = {c.v[0], c.v[n - 1], c.v[n]};
            *p++ = 3;
            std::memcpy(p, v, sizeof v);
            p += sizeof v;
        }
        t.ate(p);
    }));
    return r;
}

std::vector<Peca> plano_obj(const Fonte& f, const Perfil& perfil, bool dupla)
{
    std::vector<Peca> r;
    r.push_back(sobre_vertices(comentarios(f, perfil, "# ", Quantidade::K, false), 6 * (MAIOR_NUMERO + 1) + 8, [dupla](Texto& t, const Valores& v) {
        char* p = t.fim();
        *p++ = 'v';
        *p++ = ' ';
        p = tres_sem_zero_negativo(p, v.pos, ' ', dupla);
        *p++ = '\n';
        *p++ = 'v';
        *p++ = 'n';
        *p++ = ' ';
        p = tres_sem_zero_negativo(p, v.n, ' ', dupla);
        *p++ = '\n';
        t.ate(p);
    }));
    r.push_back(sobre_celulas("", 2 * (6 * (MAIOR_NUMERO + 2) + 4), [](Texto& t, const Celula& c, std::int64_t) {
        char* p = t.fim();
        for (int n = 2; n < c.n; ++n) {
            const std::int32_t v[3] = {c.v[0], c.v[n - 1], c.v[n]};
            *p++ = 'f';
            for (std::int32_t x : v) {
                *p++ = ' ';
                p = escreve_inteiro(p, std::int64_t(x) + 1);
                *p++ = '/';
                *p++ = '/';
                p = escreve_inteiro(p, std::int64_t(x) + 1);
            }
            *p++ = '\n';
        }
        t.ate(p);
    }));
    return r;
}

// VTK's XML unstructured grid with its data appended raw: an XML header whose DataArrays
// give each array's offset into the appended block, then per array a UInt64 byte count and
// the values, little-endian. Offsets are known ahead from the counts alone.
std::vector<Peca> plano_vtu(const Fonte& f, const Perfil& perfil, bool dupla)
{
    const std::int64_t V = f.vertices(), C = f.celulas(), I = f.indices_das_celulas();
    const std::size_t largura = dupla ? 8 : 4;
    const char* real = dupla ? "Float64" : "Float32";
    // The arrays in the order of the document: the point data, the points, the cells.
    struct Arranjo {
        int secao;  // 0 point data, 1 points, 2 cells
        std::string atributos;
        std::int64_t bytes;
        Peca peca;
    };
    std::vector<Arranjo> arranjos;
    const auto arranjo = [&](int secao, const std::string& atributos, std::int64_t bytes, Peca p) {
        arranjos.push_back({secao, atributos, bytes, std::move(p)});
    };
    const auto valores = [&](const std::string& nome, auto campo, int componentes) {
        Peca p = sobre_vertices("", std::size_t(componentes) * largura, [campo, componentes, dupla](Texto& t, const Valores& v) {
            const double* x;
            if constexpr (std::is_same_v<decltype(campo), double Valores::*>) {
                x = &(v.*campo);
            } else {
                x = v.*campo;
            }
            char* q = t.fim();
            for (int c = 0; c < componentes; ++c) {
                if (dupla) {
                    std::memcpy(q, &x[c], 8);
                    q += 8;
                } else {
                    const float simples = static_cast<float>(x[c]);
                    std::memcpy(q, &simples, 4);
                    q += 4;
                }
            }
            t.ate(q);
        });
        p.campos = campos_de(campo);
        arranjo(nome.empty() ? 1 : 0,
                std::string("type=\"") + real + "\"" + (nome.empty() ? "" : " Name=\"" + nome + "\"") + " NumberOfComponents=\"" +
                    std::to_string(componentes) + "\"",
                V * componentes * std::int64_t(largura), std::move(p));
    };
    const auto inteiros = [&](const std::string& nome, std::int32_t Valores::*campo) {
        Peca p = sobre_vertices("", 4, [campo](Texto& t, const Valores& v) {
            std::memcpy(t.fim(), &(v.*campo), 4);
            t.ate(t.fim() + 4);
        });
        p.campos = campos_de(campo);
        arranjo(0, "type=\"Int32\" Name=\"" + nome + "\" NumberOfComponents=\"1\"", V * 4, std::move(p));
    };
    valores("K", &Valores::K, 1);
    valores("H", &Valores::H, 1);
    valores("k1", &Valores::k1, 1);
    valores("k2", &Valores::k2, 1);
    valores("normal", &Valores::n, 3);
    valores("tangente1", &Valores::t1, 3);
    valores("tangente2", &Valores::t2, 3);
    valores("d1", &Valores::d1, 3);
    valores("d2", &Valores::d2, 3);
    valores("t", &Valores::t, 1);
    valores("theta", &Valores::theta, 1);
    inteiros(f.nome_do_anel(), &Valores::i);
    inteiros("k", &Valores::k);
    if (!perfil.texto().empty()) inteiros("s", &Valores::s);
    valores("", &Valores::pos, 3);
    arranjo(2, "type=\"Int64\" Name=\"connectivity\"", I * 8, sobre_celulas("", 4 * 8, [](Texto& t, const Celula& c, std::int64_t) {
        char* q = t.fim();
        for (int i = 0; i < c.n; ++i) {
            const std::int64_t v = c.v[i];
            std::memcpy(q, &v, 8);
            q += 8;
        }
        t.ate(q);
    }));
    arranjo(2, "type=\"Int64\" Name=\"offsets\"", C * 8, sobre_celulas("", 8, [](Texto& t, const Celula& c, std::int64_t antes) {
        const std::int64_t fim = antes + c.n;
        std::memcpy(t.fim(), &fim, 8);
        t.ate(t.fim() + 8);
    }));
    arranjo(2, "type=\"UInt8\" Name=\"types\"", C, sobre_celulas("", 1, [](Texto& t, const Celula& c, std::int64_t) {
        *t.fim() = char(c.n == 3 ? 5 : 9);  // VTK_TRIANGLE, VTK_QUAD
        t.ate(t.fim() + 1);
    }));
    // Appended in the reverse of the document's order: meshio 7 finds each array as the
    // first DataArray in the document with its offset, after renumbering those it has read,
    // and must not meet one of those first.
    std::vector<std::int64_t> deslocamentos(arranjos.size());
    std::int64_t deslocamento = 0;
    for (std::size_t a = arranjos.size(); a-- > 0;) {
        deslocamentos[a] = deslocamento;
        deslocamento += std::int64_t(sizeof(std::uint64_t)) + arranjos[a].bytes;
    }
    std::string secoes[3];
    for (std::size_t a = 0; a < arranjos.size(); ++a)
        secoes[arranjos[a].secao] += "        <DataArray " + arranjos[a].atributos + " format=\"appended\" offset=\"" +
                                     std::to_string(deslocamentos[a]) + "\"/>\n";
    // The profile in a comment, which may not hold "--".
    std::string titulo_xml = titulo(perfil);
    for (std::size_t i = titulo_xml.find("--"); i != std::string::npos; i = titulo_xml.find("--", i)) titulo_xml.erase(i, 1);
    std::vector<Peca> r;
    r.push_back(texto("<?xml version=\"1.0\"?>\n<!-- " + titulo_xml +
                      " -->\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" "
                      "header_type=\"UInt64\">\n  <UnstructuredGrid>\n    <Piece NumberOfPoints=\"" +
                      std::to_string(V) + "\" NumberOfCells=\"" + std::to_string(C) +
                      "\">\n      <PointData Scalars=\"K\" Normals=\"normal\" Vectors=\"tangente1\">\n" + secoes[0] +
                      "      </PointData>\n      <Points>\n" + secoes[1] + "      </Points>\n      <Cells>\n" + secoes[2] +
                      "      </Cells>\n    </Piece>\n  </UnstructuredGrid>\n  <AppendedData encoding=\"raw\">\n   _"));
    for (std::size_t a = arranjos.size(); a-- > 0;) {
        const std::uint64_t n = std::uint64_t(arranjos[a].bytes);  // each array's byte count first
        arranjos[a].peca.texto.assign(reinterpret_cast<const char*>(&n), sizeof n);
        r.push_back(std::move(arranjos[a].peca));
    }
    r.push_back(texto("\n  </AppendedData>\n</VTKFile>\n"));
    return r;
}

// Writes every piece in order from one thread, handing `saida` blocks of about a MiB.
std::optional<std::string> escreve(const Fonte& fonte, const Perfil& perfil, Formato formato, Quantidade q, const EscreveBloco& saida,
                                   Precisao precisao)
{
    constexpr std::size_t BLOCO = std::size_t(1) << 20;
    const std::vector<Peca> pecas = plano(fonte, perfil, formato, q, precisao);
    const auto guardadas = guardada(fonte, pecas, precisao);
    const Fonte& f = guardadas ? *guardadas : fonte;
    Texto t(BLOCO + (BLOCO >> 2));  // untouched memory costs nothing
    Rascunho r;
    for (const Peca& p : pecas) {
        t.texto(p.texto);
        const int n = blocos_da_peca(f, p);
        for (int b = 0; b < n; ++b) {
            formata_bloco(f, p, b, r, t);
            if (t.tamanho() >= BLOCO) {
                if (auto falha = saida(t.vista())) return falha;
                t.limpa();
            }
        }
    }
    if (t.tamanho() > 0) return saida(t.vista());
    return std::nullopt;
}

}  // namespace

std::unique_ptr<Fonte> fonte_da_superficie(const Superficie& s, const Perfil& perfil) { return std::make_unique<FonteSuperficie>(s, perfil); }
std::unique_ptr<Fonte> fonte_da_malha(const Malha& m) { return std::make_unique<FonteMalha>(m); }

std::vector<Peca> plano(const Fonte& f, const Perfil& perfil, Formato formato, Quantidade qualidade, Precisao precisao)
{
    const bool dupla = precisao == Precisao::dupla;
    switch (formato) {
    case Formato::vtk: return plano_vtk(f, perfil, dupla);
    case Formato::csv: return plano_csv(f, !perfil.texto().empty(), dupla);
    case Formato::ply: return plano_ply(f, perfil, qualidade, dupla);
    case Formato::obj: return plano_obj(f, perfil, dupla);
    case Formato::vtu: return plano_vtu(f, perfil, dupla);
    }
    return {};
}

int blocos_da_peca(const Fonte& f, const Peca& p)
{
    switch (p.sobre) {
    case Peca::Sobre::nada: return 0;
    case Peca::Sobre::vertices: return f.blocos_de_vertices();
    case Peca::Sobre::celulas: return f.blocos_de_celulas();
    }
    return 0;
}

void formata_bloco(const Fonte& f, const Peca& p, int bloco, Rascunho& r, Texto& t)
{
    if (p.sobre == Peca::Sobre::vertices) {
        const auto v = f.vertices(bloco, r.valores, p.campos);
        t.garante(v.size() * p.maior_por_item);
        for (const Valores& x : v) p.vertice(t, x);
    } else if (p.sobre == Peca::Sobre::celulas) {
        f.celulas(bloco, r.celulas);
        t.garante(r.celulas.size() * p.maior_por_item);
        std::int64_t antes = f.indices_antes_do_bloco(bloco);
        for (const Celula& c : r.celulas) {
            p.celula(t, c, antes);
            antes += c.n;
        }
    }
}

std::optional<std::string> escreve_superficie(const Superficie& s, const Perfil& perfil, Formato formato,
                                              Quantidade qualidade, const EscreveBloco& saida)
{
    return escreve(FonteSuperficie(s, perfil), perfil, formato, qualidade, saida, Precisao::simples);
}

std::optional<std::string> escreve_malha(const Malha& m, Formato formato, Quantidade qualidade,
                                         const EscreveBloco& saida, Precisao precisao)
{
    return escreve(FonteMalha(m), m.perfil(), formato, qualidade, saida, precisao);
}
