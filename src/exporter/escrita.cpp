#include "exporter/escrita.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "exporter/plano.h"
#include "surface/segmentos.h"

static_assert(std::endian::native == std::endian::little, "PLY records are copied as they are in memory");

namespace {

template <class T>
void copia3(float d[3], const T& o)
{
    d[0] = static_cast<float>(o[0]);
    d[1] = static_cast<float>(o[1]);
    d[2] = static_cast<float>(o[2]);
}

// ---- Sources

class FonteSuperficie : public Fonte {
public:
    FonteSuperficie(const Superficie& s, const Perfil& perfil) : s_(s), valores_(ANEIS * aSteps)
    {
        for (int j = 0; j < ANEIS; ++j) {
            std::vector<Celula> c;
            celulas(j, c);
            for (const Celula& x : c) {
                ++celulas_;
                indices_ += x.n;
                triangulos_ += x.n - 2;
            }
            const float theta = static_cast<float>(j * 10.0 * std::numbers::pi / 180.0);
            for (int k = 0; k < aSteps; ++k) {
                Valores& v = valores_[j * aSteps + k];
                std::memcpy(v.pos, s_.pts_super[j][k], sizeof v.pos);
                std::memcpy(v.n, s_.normais[j][k], sizeof v.n);
                std::memcpy(v.t1, s_.tangente1[j][k], sizeof v.t1);
                std::memcpy(v.t2, s_.tangente2[j][k], sizeof v.t2);
                std::memcpy(v.d1, s_.direcao1[j][k], sizeof v.d1);
                std::memcpy(v.d2, s_.direcao2[j][k], sizeof v.d2);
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
    std::span<const Valores> vertices(int j, std::vector<Valores>&) const override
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
};

class FonteMalha : public Fonte {
public:
    explicit FonteMalha(const Malha& m) : m_(m) {}
    int blocos_de_vertices() const override { return m_.paralelos(); }
    int blocos_de_celulas() const override { return m_.passos(); }
    std::int64_t vertices() const override { return m_.vertices(); }
    std::int64_t celulas() const override { return m_.triangulos(); }
    std::int64_t triangulos() const override { return m_.triangulos(); }
    std::int64_t indices_das_celulas() const override { return 3 * m_.triangulos(); }
    std::span<const Valores> vertices(int k, std::vector<Valores>& saida) const override
    {
        thread_local std::vector<Vertice> pontos;
        m_.paralelo(k, pontos);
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
            v.K = static_cast<float>(p.K);
            v.H = static_cast<float>(p.H);
            v.k1 = static_cast<float>(p.k1);
            v.k2 = static_cast<float>(p.k2);
            v.t = static_cast<float>(p.t);
            v.theta = static_cast<float>(p.theta);
            v.i = pontos[n].i;
            v.k = pontos[n].k;
            v.s = m_.perfil().segmento_de(p.t);
        }
        return saida;
    }
    void celulas(int k, std::vector<Celula>& saida) const override
    {
        thread_local std::vector<Triangulo> t;
        m_.faixa(k, t);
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
};

// ---- Text pieces

char* tres(char* p, const float v[3], char sep)
{
    p = escreve_float(p, v[0]);
    *p++ = sep;
    p = escreve_float(p, v[1]);
    *p++ = sep;
    p = escreve_float(p, v[2]);
    return p;
}

char* tres_sem_zero_negativo(char* p, const float v[3], char sep)
{
    p = escreve_float_sem_zero_negativo(p, v[0]);
    *p++ = sep;
    p = escreve_float_sem_zero_negativo(p, v[1]);
    *p++ = sep;
    p = escreve_float_sem_zero_negativo(p, v[2]);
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

float qualidade(const Valores& v, Quantidade q)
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

Peca sobre_vertices(std::string t, std::function<void(Texto&, const Valores&)> f)
{
    Peca p;
    p.texto = std::move(t);
    p.sobre = Peca::Sobre::vertices;
    p.vertice = std::move(f);
    return p;
}

Peca sobre_celulas(std::string t, std::function<void(Texto&, const Celula&)> f)
{
    Peca p;
    p.texto = std::move(t);
    p.sobre = Peca::Sobre::celulas;
    p.celula = std::move(f);
    return p;
}

// A float per line, or three separated by spaces.
std::function<void(Texto&, const Valores&)> escalar(float Valores::*campo)
{
    return [campo](Texto& t, const Valores& v) {
        t.garante(MAIOR_NUMERO + 1);
        char* p = escreve_float(t.fim(), v.*campo);
        *p++ = '\n';
        t.ate(p);
    };
}

std::function<void(Texto&, const Valores&)> vetor(float (Valores::*campo)[3])
{
    return [campo](Texto& t, const Valores& v) {
        t.garante(3 * MAIOR_NUMERO + 3);
        char* p = tres(t.fim(), v.*campo, ' ');
        *p++ = '\n';
        t.ate(p);
    };
}

std::function<void(Texto&, const Valores&)> inteiro(std::int32_t Valores::*campo)
{
    return [campo](Texto& t, const Valores& v) {
        t.garante(MAIOR_NUMERO + 1);
        char* p = escreve_inteiro(t.fim(), v.*campo);
        *p++ = '\n';
        t.ate(p);
    };
}

std::vector<Peca> plano_vtk(const Fonte& f, const Perfil& perfil)
{
    const std::string n = std::to_string(f.vertices());
    std::string linha = titulo(perfil);
    if (f.nome_do_anel()[0] == 'i') linha += "; " + f.descricao();
    if (linha.size() > 255) linha.resize(255);  // the format's limit for its title line
    const std::string cabecalho = "# vtk DataFile Version 3.0\n" + linha + "\nASCII\nDATASET POLYDATA\nPOINTS " + n + " float\n";
    std::vector<Peca> r;
    r.push_back(sobre_vertices(cabecalho, vetor(&Valores::pos)));
    r.push_back(texto(f.linhas_vtk()));
    r.push_back(sobre_celulas("POLYGONS " + std::to_string(f.celulas()) + " " + std::to_string(f.celulas() + f.indices_das_celulas()) + "\n",
                              [](Texto& t, const Celula& c) {
                                  t.garante(5 * (MAIOR_NUMERO + 1));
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
    r.push_back(sobre_vertices("POINT_DATA " + n + "\nSCALARS K float 1\nLOOKUP_TABLE default\n", escalar(&Valores::K)));
    r.push_back(sobre_vertices("NORMALS normal float\n", vetor(&Valores::n)));
    r.push_back(sobre_vertices("VECTORS tangente1 float\n", vetor(&Valores::t1)));
    // The store's file keeps the layout it has always had; a grid's adds the principal
    // curvatures, their directions and the parameters.
    const bool grade = f.nome_do_anel()[0] == 'i', cadeia = !perfil.texto().empty();
    const int campos = (grade ? 10 : 4) + (cadeia ? 1 : 0);
    r.push_back(sobre_vertices("FIELD FieldData " + std::to_string(campos) + "\nH 1 " + n + " float\n", escalar(&Valores::H)));
    r.push_back(sobre_vertices("tangente2 3 " + n + " float\n", vetor(&Valores::t2)));
    r.push_back(sobre_vertices(std::string(f.nome_do_anel()) + " 1 " + n + " int\n", inteiro(&Valores::i)));
    r.push_back(sobre_vertices("k 1 " + n + " int\n", inteiro(&Valores::k)));
    if (cadeia) r.push_back(sobre_vertices("s 1 " + n + " int\n", inteiro(&Valores::s)));
    if (!grade) return r;
    r.push_back(sobre_vertices("k1 1 " + n + " float\n", escalar(&Valores::k1)));
    r.push_back(sobre_vertices("k2 1 " + n + " float\n", escalar(&Valores::k2)));
    r.push_back(sobre_vertices("d1 3 " + n + " float\n", vetor(&Valores::d1)));
    r.push_back(sobre_vertices("d2 3 " + n + " float\n", vetor(&Valores::d2)));
    r.push_back(sobre_vertices("t 1 " + n + " float\n", escalar(&Valores::t)));
    r.push_back(sobre_vertices("theta 1 " + n + " float\n", escalar(&Valores::theta)));
    return r;
}

std::vector<Peca> plano_csv(const Fonte& f, bool cadeia)
{
    const std::string cabecalho = std::string(f.nome_do_anel()) +
                                  ",k,t,x,y,z,nx,ny,nz,t1x,t1y,t1z,t2x,t2y,t2z,K,H,k1,k2,d1x,d1y,d1z,d2x,d2y,d2z,theta" +
                                  (cadeia ? ",s\n" : "\n");
    return {sobre_vertices(cabecalho, [cadeia](Texto& t, const Valores& v) {
        t.garante(27 * (MAIOR_NUMERO + 1));
        char* p = t.fim();
        p = escreve_inteiro(p, v.i);
        *p++ = ',';
        p = escreve_inteiro(p, v.k);
        *p++ = ',';
        p = escreve_float_sem_zero_negativo(p, v.t);
        for (const float* x : {v.pos, v.n, v.t1, v.t2}) {
            *p++ = ',';
            p = tres_sem_zero_negativo(p, x, ',');
        }
        for (float x : {v.K, v.H, v.k1, v.k2}) {
            *p++ = ',';
            p = escreve_float_sem_zero_negativo(p, x);
        }
        for (const float* x : {v.d1, v.d2}) {
            *p++ = ',';
            p = tres_sem_zero_negativo(p, x, ',');
        }
        *p++ = ',';
        p = escreve_float_sem_zero_negativo(p, v.theta);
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

std::vector<Peca> plano_ply(const Fonte& f, const Perfil& perfil, Quantidade q)
{
    std::string cabecalho = "ply\nformat binary_little_endian 1.0\n" + comentarios(f, perfil, "comment ", q, true);
    cabecalho += "element vertex " + std::to_string(f.vertices()) + "\n";
    for (const char* nome : {"x", "y", "z", "nx", "ny", "nz", "K", "H", "k1", "k2", "d1x", "d1y", "d1z", "d2x", "d2y", "d2z", "t", "theta", "quality"})
        cabecalho += std::string("property float ") + nome + "\n";
    const bool cadeia = !perfil.texto().empty();
    cabecalho += cadeia ? "property int i\nproperty int k\nproperty int s\n" : "property int i\nproperty int k\n";
    cabecalho += "element face " + std::to_string(f.triangulos()) + "\nproperty list uchar int vertex_indices\nend_header\n";
    std::vector<Peca> r;
    r.push_back(sobre_vertices(cabecalho, [q, cadeia](Texto& t, const Valores& v) {
        struct Registro {
            float f[19];
            std::int32_t i[3];
        } reg;
        static_assert(sizeof reg == 88);
        const float campos[19] = {v.pos[0], v.pos[1], v.pos[2], v.n[0], v.n[1], v.n[2], v.K, v.H, v.k1, v.k2,
                                  v.d1[0], v.d1[1], v.d1[2], v.d2[0], v.d2[1], v.d2[2], v.t, v.theta, qualidade(v, q)};
        std::memcpy(reg.f, campos, sizeof campos);
        reg.i[0] = v.i;
        reg.i[1] = v.k;
        reg.i[2] = v.s;
        const std::size_t tamanho = cadeia ? sizeof reg : sizeof reg - sizeof reg.i[2];
        t.garante(sizeof reg);
        char* p = t.fim();
        std::memcpy(p, &reg, tamanho);
        t.ate(p + tamanho);
    }));
    r.push_back(sobre_celulas("", [](Texto& t, const Celula& c) {
        t.garante(2 * 13);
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

std::vector<Peca> plano_obj(const Fonte& f, const Perfil& perfil)
{
    std::vector<Peca> r;
    r.push_back(sobre_vertices(comentarios(f, perfil, "# ", Quantidade::K, false), [](Texto& t, const Valores& v) {
        t.garante(6 * (MAIOR_NUMERO + 1) + 8);
        char* p = t.fim();
        *p++ = 'v';
        *p++ = ' ';
        p = tres_sem_zero_negativo(p, v.pos, ' ');
        *p++ = '\n';
        *p++ = 'v';
        *p++ = 'n';
        *p++ = ' ';
        p = tres_sem_zero_negativo(p, v.n, ' ');
        *p++ = '\n';
        t.ate(p);
    }));
    r.push_back(sobre_celulas("", [](Texto& t, const Celula& c) {
        t.garante(2 * (6 * (MAIOR_NUMERO + 2) + 4));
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

// Writes every piece in order from one thread, handing `saida` blocks of about a MiB.
std::optional<std::string> escreve(const Fonte& f, const Perfil& perfil, Formato formato, Quantidade q, const EscreveBloco& saida)
{
    constexpr std::size_t BLOCO = std::size_t(1) << 20;
    const std::vector<Peca> pecas = plano(f, perfil, formato, q);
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

std::vector<Peca> plano(const Fonte& f, const Perfil& perfil, Formato formato, Quantidade qualidade)
{
    switch (formato) {
    case Formato::vtk: return plano_vtk(f, perfil);
    case Formato::csv: return plano_csv(f, !perfil.texto().empty());
    case Formato::ply: return plano_ply(f, perfil, qualidade);
    case Formato::obj: return plano_obj(f, perfil);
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
        for (const Valores& v : f.vertices(bloco, r.valores)) p.vertice(t, v);
    } else if (p.sobre == Peca::Sobre::celulas) {
        f.celulas(bloco, r.celulas);
        for (const Celula& c : r.celulas) p.celula(t, c);
    }
}

std::optional<std::string> escreve_superficie(const Superficie& s, const Perfil& perfil, Formato formato,
                                              Quantidade qualidade, const EscreveBloco& saida)
{
    return escreve(FonteSuperficie(s, perfil), perfil, formato, qualidade, saida);
}

std::optional<std::string> escreve_malha(const Malha& m, Formato formato, Quantidade qualidade,
                                         const EscreveBloco& saida)
{
    return escreve(FonteMalha(m), m.perfil(), formato, qualidade, saida);
}
