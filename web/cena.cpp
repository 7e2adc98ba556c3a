#include "cena.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "gl/gl_web.h"
#include "gl/superficie_gl.h"
#include "shell/callbacks.h"
#include "shell/projecao.h"
#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/superficie.h"

VistaPagina vista_pagina;
AjustesPagina ajustes_pagina;

namespace {

Perfil perfil = perfil_de(ctrlpoints);
bool malha_suja = true, linhas_sujas = true;
SuperficieGl superficie_gl;
Legenda dados_legenda;
std::map<std::string, std::vector<Polilinha>> outras;
std::optional<Ponto> marca;
int lado_canvas = LADO_JANELA;  // the canvas's side, its own pixels
double pixels_por_css = 1;      // the canvas's own pixels per CSS pixel
constexpr double LARGURA_SOBREPOSICAO = 2;  // CSS pixels: the overlays' lines, seen from the back of a room
constexpr float BRILHO_ATRAS = 0.4f;        // an overlay's part behind the shaded surface, dimmed to
fixo::Matriz ultima_clip = fixo::identidade();  // model -> clip space of the last frame
fixo::Matriz ultima_modelview = fixo::identidade();
Sombreada* copia_arrays = nullptr;
std::vector<std::array<float, 3>> direcoes_d1, direcoes_d2;  // segment ends, model units
std::vector<std::array<float, 3>> direcoes_normais;          // the surface's unit normal at each segment
std::vector<float> erros;           // a comparison's errors per vertex, or none
Grade grade_dos_erros;
Quantidade grandeza_dos_erros = Quantidade::K;
const Cor COR_SEM_VALOR{0.5f, 0.5f, 0.5f};

// The shaded surface recoloured by the comparison's errors, its values and range theirs.
void colore_por_erros(Sombreada& s)
{
    double maior = 0;
    for (const float e : erros)
        if (std::isfinite(e)) maior = std::max(maior, double(std::abs(e)));
    s.intervalo = {-maior, maior};
    for (std::size_t v = 0; v < erros.size(); ++v) {
        const double e = erros[v];
        const bool tem = std::isfinite(e);
        const Cor c = tem ? cor_no_mapa(Mapa::divergente, maior > 0 ? 0.5 + 0.5 * e / maior : 0.5) : COR_SEM_VALOR;
        float* f = &s.vertices[v * FLOATS_POR_VERTICE + 6];
        f[0] = c.r, f[1] = c.g, f[2] = c.b;
        s.valores[v] = tem ? e : 0;
        if (!tem) s.areas[v] = 0;  // out of the histogram
    }
}

constexpr int CAIXAS = 40;
constexpr int SEGMENTOS_CIRCULO = 180;

void calcula_direcoes();

void reconstroi()
{
    const Grade& g = ajustes_pagina.sombreada.grade;
    if (!erros.empty() && (g.aneis != grade_dos_erros.aneis || g.passos != grade_dos_erros.passos || g.diagonais != grade_dos_erros.diagonais ||
                           g.tremor != grade_dos_erros.tremor || g.semente != grade_dos_erros.semente))
        erros.clear();  // another mesh: the comparison no longer fits it
    if (malha_suja && ajustes_pagina.superficie) {
        // A grid the command would refuse for this profile is drawn as nothing (the page
        // refuses it before it is set; this keeps a stray one from being meshed).
        Sombreada s = recusa_grade(perfil, ajustes_pagina.sombreada.grade) ? Sombreada{} : constroi_sombreada(perfil, ajustes_pagina.sombreada);
        if (!erros.empty() && erros.size() * FLOATS_POR_VERTICE == s.vertices.size()) colore_por_erros(s);
        superficie_gl.carrega(s.vertices, s.indices);
        if (copia_arrays) *copia_arrays = s;
        dados_legenda.intervalo = s.intervalo;
        dados_legenda.histograma = histograma(s, CAIXAS);
        dados_legenda.triangulos = s.indices.size() / 3;
        malha_suja = false;
        linhas_sujas = true;  // contours follow the shown range
    }
    if (linhas_sujas) {
        dados_legenda.zeros_K = ajustes_pagina.zeros ? parallelos_no_nivel(perfil, Quantidade::K, 0) : Nivel{};
        dados_legenda.zeros_H = ajustes_pagina.zeros ? parallelos_no_nivel(perfil, Quantidade::H, 0) : Nivel{};
        dados_legenda.contornos.clear();
        if (ajustes_pagina.contornos > 0) {
            const Quantidade q = ajustes_pagina.sombreada.quantidade;
            // the shaded surface's colour range, or over the wireframe the quantity's exact extremes
            Intervalo i = dados_legenda.intervalo;
            if (!ajustes_pagina.superficie || malha_suja) {
                const Extremos e = extremos(perfil, q);
                i = {e.menor, e.maior};
            }
            for (int n = 1; n <= ajustes_pagina.contornos && i.maior > i.menor; ++n) {
                const double nivel = i.menor + (i.maior - i.menor) * n / (ajustes_pagina.contornos + 1);
                dados_legenda.contornos.emplace_back(nivel, parallelos_no_nivel(perfil, q, nivel).t);
            }
        }
        linhas_sujas = false;
        calcula_direcoes();
    }
}

void cor_gl(Cor c) { glColor3f(c.r, c.g, c.b); }

void circulo(double t, Cor c)
{
    const Amostra a = avalia(perfil, t);
    cor_gl(c);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= SEGMENTOS_CIRCULO; ++i) {
        const double u = 2 * std::numbers::pi * i / SEGMENTOS_CIRCULO;
        glVertex3f(static_cast<float>(a.x * std::cos(u)), static_cast<float>(a.y), static_cast<float>(a.x * std::sin(u)));
    }
    glEnd();
}

void segmento(const Vetor& p, const Vetor& d, double meio)
{
    glVertex3f(static_cast<float>(p[0] - meio * d[0]), static_cast<float>(p[1] - meio * d[1]), static_cast<float>(p[2] - meio * d[2]));
    glVertex3f(static_cast<float>(p[0] + meio * d[0]), static_cast<float>(p[1] + meio * d[1]), static_cast<float>(p[2] + meio * d[2]));
}

Vetor de_float(const float (&v)[3]) { return {v[0], v[1], v[2]}; }

// The largest radius and the length of the profile, sampled.
std::pair<double, double> medidas()
{
    double raio = 0, comprimento = 0;
    Amostra antes = avalia(perfil, 0);
    for (int i = 1; i <= 256; ++i) {
        const Amostra a = avalia(perfil, i / 256.0);
        raio = std::max(raio, std::abs(a.x));
        comprimento += std::hypot(a.x - antes.x, a.y - antes.y);
        antes = a;
    }
    return {raio, comprimento};
}

// The principal directions' segments at the shown grid's vertices, both ends of each in model
// units: the viewer's store as it is, or the shaded grid's (subsampled) from the analysis.
void calcula_direcoes()
{
    direcoes_d1.clear();
    direcoes_d2.clear();
    direcoes_normais.clear();
    if (!ajustes_pagina.direcoes) return;
    const auto normal = [](const Vetor& n) {
        direcoes_normais.push_back({static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])});
    };
    const auto [raio, comprimento] = medidas();
    const auto junta = [](std::vector<std::array<float, 3>>& v, const Vetor& p, const Vetor& d, double meio) {
        v.push_back({static_cast<float>(p[0] - meio * d[0]), static_cast<float>(p[1] - meio * d[1]), static_cast<float>(p[2] - meio * d[2])});
        v.push_back({static_cast<float>(p[0] + meio * d[0]), static_cast<float>(p[1] + meio * d[1]), static_cast<float>(p[2] + meio * d[2])});
    };
    if (!ajustes_pagina.superficie) {
        const double meio = 0.35 * std::min(2 * std::numbers::pi * raio / ANEIS, comprimento / (aSteps - 1));
        for (int k = 0; k < aSteps; ++k)
            for (int j = 0; j < ANEIS; ++j) {
                const float(&p)[3] = superficie.pts_super[j][k];
                const Vetor ponto{p[0], p[1], p[2]};
                junta(direcoes_d1, ponto, de_float(superficie.direcao1[j][k]), meio);
                junta(direcoes_d2, ponto, de_float(superficie.direcao2[j][k]), meio);
                normal(de_float(superficie.normais[j][k]));
            }
        return;
    }
    const int n = ajustes_pagina.sombreada.grade.aneis, m = ajustes_pagina.sombreada.grade.passos;
    const int aneis = n / ((n + 35) / 36), passos = m / ((m + 29) / 30);  // at most 36 x 30 of the grid's vertices, to stay legible
    const double meio = 0.35 * std::min(2 * std::numbers::pi * raio / aneis, comprimento / passos);
    for (int k = 0; k < (perfil.fechado() ? passos : passos + 1); ++k)
        for (int i = 0; i < aneis; ++i) {
            const Ponto p = analisa_ponto(perfil, double(k) / passos, 2 * std::numbers::pi * i / aneis);
            junta(direcoes_d1, p.position, p.d1, meio);
            junta(direcoes_d2, p.position, p.d2, meio);
            normal(p.normal);
        }
}

// The crosses fade where the surface turns away from the eye: full colour where the normal
// is within 60 degrees of the line of sight, none beyond 84 degrees (|cos| 0.1), linear
// between, so they do not pile up along the silhouette. The view is orthographic: the line of
// sight is the modelview's eye z axis, the same for every point.
void direcoes()
{
    const fixo::Matriz& m = ultima_modelview;
    const double escala = std::sqrt(m[2] * m[2] + m[6] * m[6] + m[10] * m[10]);
    for (const auto& [cor, pontas] : {std::pair{COR_D1, &direcoes_d1}, std::pair{COR_D2, &direcoes_d2}}) {
        glBegin(GL_LINES);
        for (std::size_t i = 0; i < direcoes_normais.size(); ++i) {
            const auto& n = direcoes_normais[i];
            const double de_frente = std::abs(m[2] * n[0] + m[6] * n[1] + m[10] * n[2]) / escala;
            const auto f = static_cast<float>(std::clamp((de_frente - 0.1) / 0.4, 0.0, 1.0));
            if (f == 0.0f) continue;
            glColor3f(cor.r * f, cor.g * f, cor.b * f);
            const auto &a = (*pontas)[2 * i], &b = (*pontas)[2 * i + 1];
            glVertex3f(a[0], a[1], a[2]);
            glVertex3f(b[0], b[1], b[2]);
        }
        glEnd();
    }
}

// Three axes along the frame and, in the tangent plane, a polygon of `lados` sides (24: a
// circle); as large on the screen at any zoom as 0.3 model units at zoom 1.
void desenha_marca(const Vetor& ponto, const Vetor& t1, const Vetor& t2, const Vetor& n, Cor cor, int lados)
{
    const double meio = 0.15 / vista_pagina.zoom;
    cor_gl(cor);
    glBegin(GL_LINES);
    segmento(ponto, t1, meio);
    segmento(ponto, t2, meio);
    segmento(ponto, n, meio);
    glEnd();
    glBegin(GL_LINE_STRIP);
    const double giro = lados == 4 ? std::numbers::pi / 4 : 0;  // a square, its sides along the tangents
    for (int i = 0; i <= lados; ++i) {
        const double u = giro + 2 * std::numbers::pi * i / lados, c = 0.6 * meio * std::cos(u), s = 0.6 * meio * std::sin(u);
        glVertex3f(static_cast<float>(ponto[0] + c * t1[0] + s * t2[0]), static_cast<float>(ponto[1] + c * t1[1] + s * t2[1]),
                   static_cast<float>(ponto[2] + c * t1[2] + s * t2[2]));
    }
    glEnd();
}

void sobreposicoes()
{
    // under every other line, so none of them is hidden by it
    if (vertice_marcado()) {
        const int j = vista.posu, k = vista.posv;
        desenha_marca(de_float(superficie.pts_super[j][k]), de_float(superficie.tangente1[j][k]), de_float(superficie.tangente2[j][k]),
                      de_float(superficie.normais[j][k]), COR_VERTICE, 4);
    }
    for (double t : dados_legenda.zeros_K.t) circulo(t, COR_ZERO_K);
    for (double t : dados_legenda.zeros_H.t) circulo(t, COR_ZERO_H);
    for (const auto& [nivel, ts] : dados_legenda.contornos)
        for (double t : ts) circulo(t, ajustes_pagina.superficie ? COR_CONTORNO : COR_CONTORNO_ARAME);
    if (ajustes_pagina.direcoes) direcoes();
    const auto polilinhas = [](bool por_cima) {
        for (const auto& [canal, linhas] : outras)
            for (const Polilinha& l : linhas) {
                if (l.por_cima != por_cima) continue;
                cor_gl(l.cor);
                glBegin(GL_LINE_STRIP);
                for (const auto& q : l.pontos) glVertex3f(q[0], q[1], q[2]);
                glEnd();
            }
    };
    // the overlays (the other parts' lines, the picked point's ring) in batches of their own,
    // wider
    termina_lote();
    const float largura = static_cast<float>(LARGURA_SOBREPOSICAO * pixels_por_css);
    estilo_das_linhas(largura, 1);
    polilinhas(false);
    if (marca) desenha_marca(marca->position, marca->tangente1, marca->tangente2, marca->normal, COR_MARCA, 24);
    bool alguma = false;
    for (const auto& [canal, linhas] : outras)
        for (const Polilinha& l : linhas) alguma = alguma || l.por_cima;
    if (alguma && ajustes_pagina.superficie) {
        // over the shaded surface: what it hides dimmed, then what is in front of it at full colour
        termina_lote();
        lote_com_profundidade(false);
        estilo_das_linhas(largura, BRILHO_ATRAS);
        polilinhas(true);
        termina_lote();
        lote_com_profundidade(true);
        estilo_das_linhas(largura, 1);
        polilinhas(true);
    } else {
        polilinhas(true);
    }
    termina_lote();
    estilo_das_linhas(1, 1);
}

// 4 x 4 inverse by cofactors (column-major, as GL's); the view's matrices are invertible.
fixo::Matriz inversa(const fixo::Matriz& m)
{
    fixo::Matriz r;
    r[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    r[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    r[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    r[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    r[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    r[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    r[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    r[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    r[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    r[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    r[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    r[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    r[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    r[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    r[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    r[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const double det = m[0] * r[0] + m[1] * r[4] + m[2] * r[8] + m[3] * r[12];
    for (double& x : r) x /= det;
    return r;
}

Vetor aplica(const fixo::Matriz& m, double x, double y, double z)
{
    Vetor r;
    const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    for (int l = 0; l < 3; ++l) r[static_cast<std::size_t>(l)] = (m[l] * x + m[4 + l] * y + m[8 + l] * z + m[12 + l]) / w;
    return r;
}

// The ray parameter s (along d, from o) and barycentric hit of triangle a b c, or a negative s.
double raio_triangulo(const Vetor& o, const Vetor& d, const Vetor& a, const Vetor& b, const Vetor& c, double& u, double& v)
{
    const Vetor e1{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const Vetor p{d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
    if (std::abs(det) < 1e-300) return -1;
    const Vetor s{o[0] - a[0], o[1] - a[1], o[2] - a[2]};
    u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
    if (u < 0 || u > 1) return -1;
    const Vetor q{s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
    if (v < 0 || u + v > 1) return -1;
    return (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
}

}  // namespace

void define_perfil(const float pontos[4][3]) { define_perfil(perfil_de(pontos)); }

void define_perfil(const Perfil& p)
{
    perfil = p;
    marca.reset();
    erros.clear();
    malha_suja = linhas_sujas = true;
}

const Perfil& perfil_mostrado() { return perfil; }

bool vertice_marcado() { return ajustes_pagina.superficie || vista.tipo_obj != 'n'; }

void ajustes_mudaram() { malha_suja = linhas_sujas = true; }

void define_erros(std::vector<float> novos, const Grade& g, Quantidade q)
{
    erros = std::move(novos);
    grandeza_dos_erros = q;
    grade_dos_erros = g;
    malha_suja = linhas_sujas = true;
}

bool erros_definidos()
{
    reconstroi();  // a change of grid since drops them
    return !erros.empty();
}

std::optional<Quantidade> quantidade_dos_erros()
{
    if (!erros_definidos()) return std::nullopt;
    return grandeza_dos_erros;
}

fixo::Matriz clip_do_ultimo_quadro() { return ultima_clip; }
fixo::Matriz modelview_do_ultimo_quadro() { return ultima_modelview; }
void guarda_arrays(Sombreada* destino) { copia_arrays = destino; }

const Legenda& legenda()
{
    reconstroi();
    return dados_legenda;
}

void define_polilinhas(const std::string& canal, std::vector<Polilinha> linhas)
{
    if (linhas.empty())
        outras.erase(canal);
    else
        outras[canal] = std::move(linhas);
}

void define_marca(std::optional<Ponto> p) { marca = std::move(p); }

Ponto ponto_em(double t, double theta) { return analisa_ponto(perfil, t, theta); }

void define_pixels_por_css(double pixels) { pixels_por_css = pixels > 0 && pixels < 16 ? pixels : 1; pede_redesenho(); }

void define_lado(int lado)
{
    lado_canvas = lado;
    altera_tamanho(lado, lado);
    pede_redesenho();
}

VistaPagina enquadramento()
{
    constexpr int AMOSTRAS = 1024;
    double menor = INFINITY, maior = -INFINITY;
    for (int i = 0; i <= AMOSTRAS; ++i) {
        const double y = avalia(perfil, double(i) / AMOSTRAS).y;
        menor = std::min(menor, y);
        maior = std::max(maior, y);
    }
    const double centro = (menor + maior) / 2;
    double raio = 0;
    for (int i = 0; i <= AMOSTRAS; ++i) {
        const Amostra a = avalia(perfil, double(i) / AMOSTRAS);
        raio = std::max(raio, std::hypot(a.x, a.y - centro));
    }
    return {raio > 0 ? 0.95 * tam / raio : 1.0, centro};
}

void desenha_cena_pagina()
{
    const bool propria = vista_pagina.zoom != 1.0 || vista_pagina.centro != 0.0;
    if (propria) {
        glPushMatrix();
        const auto z = static_cast<float>(vista_pagina.zoom);
        glScalef(z, z, z);
        glTranslatef(0.0f, static_cast<float>(-vista_pagina.centro), 0.0f);
    }
    ultima_clip = matriz_de_clip();
    ultima_modelview = matriz_modelview();
    reconstroi();
    if (ajustes_pagina.superficie) {
        superficie_gl.desenha(ultima_clip, matriz_modelview());
        lote_com_profundidade(true);
    } else {
        desenha_visualizador();
        lote_com_profundidade(false);
    }
    sobreposicoes();
    if (propria) glPopMatrix();
}

std::optional<Ponto> ponto_sob(double x, double y)
{
    // The pixel's ray through the view volume, in model units: from the near plane to the far.
    const fixo::Matriz inv = inversa(ultima_clip);
    const double cx = 2 * x / lado_canvas - 1, cy = 1 - 2 * y / lado_canvas;
    const Vetor o = aplica(inv, cx, cy, -1), f = aplica(inv, cx, cy, 1);
    const Vetor d{f[0] - o[0], f[1] - o[1], f[2] - o[2]};

    // First the nearest hit on a mesh of the surface, then Newton on X(t, theta) = o + s d.
    Grade g;
    g.aneis = 96;
    g.passos = 64;
    const Malha m(perfil, g);
    std::vector<Vertice> vs, todos;
    for (int k = 0; k < m.paralelos(); ++k) {
        m.paralelo(k, vs);
        todos.insert(todos.end(), vs.begin(), vs.end());
    }
    std::vector<Triangulo> ts;
    double melhor = INFINITY, t = 0, theta = 0;
    for (int k = 0; k < m.passos(); ++k) {
        m.faixa(k, ts);
        for (const Triangulo& tri : ts) {
            const Vertice &a = todos[static_cast<std::size_t>(tri.a)], &b = todos[static_cast<std::size_t>(tri.b)],
                          &c = todos[static_cast<std::size_t>(tri.c)];
            double u = 0, v = 0;
            const double s = raio_triangulo(o, d, a.ponto.position, b.ponto.position, c.ponto.position, u, v);
            if (s < 0 || s >= melhor) continue;
            melhor = s;
            // theta of a pole is its neighbours'; across ring 0, unwrapped
            const double ia = m.polo(a.k) ? (m.polo(b.k) ? c.i : b.i) : a.i;
            auto angulo = [&](const Vertice& w) {
                double i = m.polo(w.k) ? ia : w.i;
                if (i - ia > m.aneis() / 2.0) i -= m.aneis();
                if (ia - i > m.aneis() / 2.0) i += m.aneis();
                return 2 * std::numbers::pi * i / m.aneis();
            };
            // a closed chain's t across its wrap, unwrapped about a's
            const auto em_t = [&](const Vertice& w) {
                double x = w.ponto.t;
                if (m.fechada() && x - a.ponto.t > 0.5) x -= 1;
                if (m.fechada() && a.ponto.t - x > 0.5) x += 1;
                return x;
            };
            t = (1 - u - v) * em_t(a) + u * em_t(b) + v * em_t(c);
            theta = (1 - u - v) * angulo(a) + u * angulo(b) + v * angulo(c);
        }
    }
    if (!std::isfinite(melhor)) return std::nullopt;
    double s = melhor;
    for (int i = 0; i < 30; ++i) {
        const Amostra a = avalia(perfil, t);
        const double c = std::cos(theta), sn = std::sin(theta);
        const double r[3] = {a.x * c - (o[0] + s * d[0]), a.y - (o[1] + s * d[1]), a.x * sn - (o[2] + s * d[2])};
        // J = [X_t, X_theta, -d]; solved by Cramer's rule
        const double J[3][3] = {{a.dx * c, -a.x * sn, -d[0]}, {a.dy, 0, -d[1]}, {a.dx * sn, a.x * c, -d[2]}};
        const auto det3 = [](const double M[3][3]) {
            return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                   M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
        };
        const double D = det3(J);
        if (std::abs(D) < 1e-300) break;
        double passo[3];
        for (int col = 0; col < 3; ++col) {
            double Jc[3][3];
            for (int l = 0; l < 3; ++l)
                for (int cc = 0; cc < 3; ++cc) Jc[l][cc] = cc == col ? -r[l] : J[l][cc];
            passo[col] = det3(Jc) / D;
        }
        t = perfil.fechado() ? t + passo[0] - std::floor(t + passo[0]) : std::clamp(t + passo[0], 0.0, 1.0);
        theta += passo[1];
        s += passo[2];
        if (std::abs(passo[0]) < 1e-15 && std::abs(passo[1]) < 1e-15) break;
    }
    theta = std::fmod(theta, 2 * std::numbers::pi);
    if (theta < 0) theta += 2 * std::numbers::pi;
    return analisa_ponto(perfil, t, theta);
}
