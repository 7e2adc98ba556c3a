#include "surface/localiza.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double EMPATE_DISTANCIA = 1e-9;  // of the extent: two distances this close are equal
constexpr double EMPATE_POSICAO = 1e-4;    // of the extent: two nearest points this far apart are two
constexpr double GIRO_MAXIMO = 0.25;       // radians a piece's control polygon may turn
constexpr int PROFUNDIDADE_PECAS = 6;     // at most 2^6 pieces per segment
constexpr std::size_t PECAS_POR_CELULA = 16;  // a cell needing more searches the tree instead
constexpr int PERTOS = 8;                  // near points kept for the ties

// A stationary point of the distance: segment j at u, with the profile there.
struct Candidato {
    double d;
    int j;
    double u;
    Amostra a;
};

// Homogeneous control points (w x, w y, w) of a segment.
struct Homogeneo {
    int n;
    double h[4][3];
};

Homogeneo homogeneo(const Segmento& g)
{
    Homogeneo r{g.grau, {}};
    for (int i = 0; i <= g.grau; ++i) {
        const std::size_t k = std::size_t(i);
        r.h[i][0] = g.w[k] * g.x[k];
        r.h[i][1] = g.w[k] * g.y[k];
        r.h[i][2] = g.w[k];
    }
    return r;
}

// De Casteljau at s: the control points of [0, s] (esquerda) and of [s, 1] (direita).
void divide(const Homogeneo& c, double s, Homogeneo& esquerda, Homogeneo& direita)
{
    double p[4][3];
    for (int i = 0; i <= c.n; ++i)
        for (int k = 0; k < 3; ++k) p[i][k] = c.h[i][k];
    esquerda.n = direita.n = c.n;
    for (int k = 0; k < 3; ++k) esquerda.h[0][k] = p[0][k], direita.h[c.n][k] = p[c.n][k];
    for (int nivel = 1; nivel <= c.n; ++nivel) {
        for (int i = 0; i + nivel <= c.n; ++i)
            for (int k = 0; k < 3; ++k) p[i][k] = (1 - s) * p[i][k] + s * p[i + 1][k];
        for (int k = 0; k < 3; ++k) esquerda.h[nivel][k] = p[0][k], direita.h[c.n - nivel][k] = p[c.n - nivel][k];
    }
}

// How far the projected control polygon turns, radians (zero-length legs skipped).
double giro(const Homogeneo& c)
{
    double total = 0, ax = 0, ay = 0;
    bool tem = false;
    for (int i = 0; i < c.n; ++i) {
        const double bx = c.h[i + 1][0] / c.h[i + 1][2] - c.h[i][0] / c.h[i][2];
        const double by = c.h[i + 1][1] / c.h[i + 1][2] - c.h[i][1] / c.h[i][2];
        if (bx == 0 && by == 0) continue;
        if (tem) total += std::atan2(std::fabs(ax * by - ay * bx), ax * bx + ay * by);
        ax = bx, ay = by, tem = true;
    }
    return total;
}

std::array<double, 4> caixa(const Homogeneo& c, double folga)
{
    std::array<double, 4> b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i <= c.n; ++i) {
        const double x = c.h[i][0] / c.h[i][2], y = c.h[i][1] / c.h[i][2];
        b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
    }
    b[0] -= folga, b[1] -= folga, b[2] += folga, b[3] += folga;
    return b;
}

// Distance from (x, y) to a box, 0 inside. (Square roots, not hypot: every coordinate here is
// within the profile's limits or a query's, far from overflow, and hypot costs several times more.)
double ate_caixa(double x, double y, double x0, double y0, double x1, double y1)
{
    const double dx = x < x0 ? x0 - x : (x > x1 ? x - x1 : 0);
    const double dy = y < y0 ? y0 - y : (y > y1 ? y - y1 : 0);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// One search: the query in the (r, y) half-plane, the nearest point so far, and the others
// found as near (for the ties).
struct Localizador::Busca {
    Busca(double rho_, double y_, double tolerancia_) : rho(rho_), y(y_), tolerancia(tolerancia_) {}

    double rho, y, tolerancia;
    Candidato melhor{INFINITY, 0, 0, {}};
    double perto_x[PERTOS], perto_y[PERTOS], perto_d[PERTOS];
    int pertos = 0;

    void considera(int j, double u, const Amostra& a)
    {
        const double d2 = (a.x - rho) * (a.x - rho) + (a.y - y) * (a.y - y), alcance = melhor.d + tolerancia;
        if (d2 > alcance * alcance) return;
        const double d = std::sqrt(d2);
        if (d < melhor.d) {
            melhor = {d, j, u, a};
            int k = 0;
            for (int i = 0; i < pertos; ++i)
                if (perto_d[i] <= d + tolerancia) perto_x[k] = perto_x[i], perto_y[k] = perto_y[i], perto_d[k] = perto_d[i], ++k;
            pertos = k;
        }
        if (pertos < PERTOS) {
            perto_x[pertos] = a.x, perto_y[pertos] = a.y, perto_d[pertos] = d;
            ++pertos;
        }
    }
};

Localizador::Localizador(const Perfil& p) : perfil_(p), extensao_(p.extensao())
{
    // Each piece's box also covers the rounding of its own evaluation (and of the viewer's
    // cubic, evaluated in power basis rather than from these control points).
    const double folga = 1e-12 * std::max(extensao_, 1e-300);
    if (p.formula()) {
        // No control points: 256 equal pieces of t, each boxed by 9 of its points widened by
        // four times the sagitta bound M h^2 / 8 (M the largest |P''| seen, h their spacing).
        constexpr int N = 256, PONTOS = 8;
        for (int k = 0; k < N; ++k) {
            const double u0 = double(k) / N, u1 = double(k + 1) / N, h = (u1 - u0) / PONTOS;
            std::array<double, 4> b{INFINITY, INFINITY, -INFINITY, -INFINITY};
            double M = 0;
            for (int i = 0; i <= PONTOS; ++i) {
                const Amostra a = avalia_segmento(p, 0, u0 + i * h);
                b[0] = std::min(b[0], a.x), b[1] = std::min(b[1], a.y), b[2] = std::max(b[2], a.x), b[3] = std::max(b[3], a.y);
                M = std::max(M, std::sqrt(a.ddx * a.ddx + a.ddy * a.ddy));
            }
            const double margem = 4 * M * h * h / 8 + folga;
            pecas_.push_back({0, u0, u1, avalia_segmento(p, 0, u0), avalia_segmento(p, 0, u1), b[0] - margem, b[1] - margem, b[2] + margem,
                              b[3] + margem});
        }
    }
    for (int j = 0; j < (p.formula() ? 0 : p.segmentos()); ++j) {
        struct Parte {
            Homogeneo c;
            double u0, u1;
            int profundidade;
        };
        std::vector<Parte> pilha{{homogeneo(p.segmento(j)), 0.0, 1.0, 0}};
        while (!pilha.empty()) {
            const Parte a = pilha.back();
            pilha.pop_back();
            if (a.c.n > 1 && a.profundidade < PROFUNDIDADE_PECAS && (a.profundidade == 0 || giro(a.c) > GIRO_MAXIMO)) {
                Homogeneo e, d;
                divide(a.c, 0.5, e, d);
                const double m = (a.u0 + a.u1) / 2;
                pilha.push_back({d, m, a.u1, a.profundidade + 1});  // the left half is taken first
                pilha.push_back({e, a.u0, m, a.profundidade + 1});
                continue;
            }
            const auto b = caixa(a.c, folga);
            pecas_.push_back({j, a.u0, a.u1, avalia_segmento(p, j, a.u0), avalia_segmento(p, j, a.u1), b[0], b[1], b[2], b[3]});
        }
    }
    nos_.resize(1);
    preenche(0, 0, int(pecas_.size()));

    // The grid: about 16 cells a piece (256 to 65536), square, over the profile's box and as
    // much again around it.
    const No& raiz = nos_[0];
    const double largura = raiz.x1 - raiz.x0, altura = raiz.y1 - raiz.y0, margem = 0.5 * std::max({largura, altura, folga});
    gx0_ = raiz.x0 - margem;
    gy0_ = raiz.y0 - margem;
    const double W = largura + 2 * margem, H = altura + 2 * margem;
    const double celulas = std::clamp(16.0 * double(pecas_.size()), 256.0, 65536.0);
    const double lado = std::sqrt(W * H / celulas);
    celulas_x_ = std::clamp(int(std::ceil(W / lado)), 1, 1024);
    celulas_y_ = std::clamp(int(std::ceil(H / lado)), 1, 1024);
    passo_x_ = W / celulas_x_;
    passo_y_ = H / celulas_y_;
    inicio_.assign(std::size_t(celulas_x_) * std::size_t(celulas_y_), -1);
    std::vector<std::int32_t> achadas;
    const double meia_diagonal = 0.5 * std::sqrt(passo_x_ * passo_x_ + passo_y_ * passo_y_);
    for (int iy = 0; iy < celulas_y_; ++iy)
        for (int ix = 0; ix < celulas_x_; ++ix) {
            const double x0 = gx0_ + ix * passo_x_, y0 = gy0_ + iy * passo_y_, x1 = x0 + passo_x_, y1 = y0 + passo_y_;
            const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            Busca b{cx, cy, 0};
            percorre(b);
            // Any point of the cell is within the half diagonal of its centre, so its nearest
            // point (and any as near, within the ties' tolerance) is within this of the cell.
            const double alcance = (b.melhor.d + meia_diagonal) * (1 + 1e-9) + 2 * EMPATE_DISTANCIA * extensao_ + folga;
            if (!perto_da_caixa(x0, y0, x1, y1, alcance, PECAS_POR_CELULA, achadas)) continue;
            const auto ate_centro = [&](std::int32_t i) {
                const Peca& pc = pecas_[std::size_t(i)];
                return ate_caixa(cx, cy, pc.x0, pc.y0, pc.x1, pc.y1);
            };
            std::sort(achadas.begin(), achadas.end(), [&](std::int32_t a, std::int32_t c) { return ate_centro(a) < ate_centro(c); });
            inicio_[std::size_t(iy) * std::size_t(celulas_x_) + std::size_t(ix)] = std::int32_t(lista_.size());
            lista_.push_back(std::int32_t(achadas.size()));
            lista_.insert(lista_.end(), achadas.begin(), achadas.end());
        }
}

void Localizador::preenche(std::int32_t no, int de, int ate)
{
    if (ate - de == 1) {
        const Peca& pc = pecas_[std::size_t(de)];
        nos_[std::size_t(no)] = {pc.x0, pc.y0, pc.x1, pc.y1, -1 - de};
        return;
    }
    const std::int32_t filho = std::int32_t(nos_.size());
    nos_.resize(nos_.size() + 2);
    const int meio = de + (ate - de) / 2;
    preenche(filho, de, meio);
    preenche(filho + 1, meio, ate);
    const No &a = nos_[std::size_t(filho)], &b = nos_[std::size_t(filho + 1)];
    nos_[std::size_t(no)] = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1), filho};
}

bool Localizador::perto_da_caixa(double x0, double y0, double x1, double y1, double d, std::size_t limite,
                                 std::vector<std::int32_t>& saida) const
{
    saida.clear();
    std::int32_t pilha[64];
    int topo = 0;
    pilha[topo++] = 0;
    while (topo > 0) {
        const No& n = nos_[std::size_t(pilha[--topo])];
        const double dx = std::max({0.0, n.x0 - x1, x0 - n.x1}), dy = std::max({0.0, n.y0 - y1, y0 - n.y1});
        if (dx * dx + dy * dy > d * d) continue;
        if (n.filho < 0) {
            if (saida.size() == limite) return false;
            saida.push_back(-1 - n.filho);
            continue;
        }
        pilha[topo++] = n.filho + 1;
        pilha[topo++] = n.filho;
    }
    return true;
}

void Localizador::visita(Busca& b, const Peca& pc) const
{
    const double S = perfil_.segmentos();
    const double dr0 = pc.a0.x - b.rho, dy0 = pc.a0.y - b.y, dr1 = pc.a1.x - b.rho, dy1 = pc.a1.y - b.y;
    // (P - q) . P' at both ends: the distance's derivative, up to a positive factor
    const double f0 = dr0 * pc.a0.dx + dy0 * pc.a0.dy, f1 = dr1 * pc.a1.dx + dy1 * pc.a1.dy;
    if (f0 >= 0) b.considera(pc.segmento, pc.u0, pc.a0);
    if (f1 <= 0) b.considera(pc.segmento, pc.u1, pc.a1);
    if (!(f0 < 0 && f1 > 0)) return;

    // A first guess with no evaluation: the secant's root refined by one Newton step on the
    // cubic that matches f and its derivative at both ends (in s = (u - u0) / h). More steps
    // on the cubic cost more than the evaluations they save.
    const double h = pc.u1 - pc.u0;
    const double d0 = (pc.a0.dx * pc.a0.dx + pc.a0.dy * pc.a0.dy + dr0 * pc.a0.ddx + dy0 * pc.a0.ddy) * h / S;
    const double d1 = (pc.a1.dx * pc.a1.dx + pc.a1.dy * pc.a1.dy + dr1 * pc.a1.ddx + dy1 * pc.a1.ddy) * h / S;
    double s = f0 / (f0 - f1);
    {
        const double s2 = s * s, s3 = s2 * s;
        const double H = (2 * s3 - 3 * s2 + 1) * f0 + (s3 - 2 * s2 + s) * d0 + (3 * s2 - 2 * s3) * f1 + (s3 - s2) * d1;
        const double dH = (6 * s2 - 6 * s) * (f0 - f1) + (3 * s2 - 4 * s + 1) * d0 + (3 * s2 - 2 * s) * d1;
        const double r = s - H / dH;
        if (dH > 0 && r > 0 && r < 1) s = r;
    }

    // Newton's method kept in the bracket, a bisection whenever its step would leave it. A
    // step below 1e-9 of the piece leaves an error of about its square: it is the last, and
    // the profile is carried along it to first order.
    double lo = pc.u0, hi = pc.u1, u = pc.u0 + s * h;
    Amostra a{};
    for (int i = 0; i < 100; ++i) {
        a = avalia_segmento(perfil_, pc.segmento, u);
        const double dr = a.x - b.rho, dy = a.y - b.y;
        const double f = dr * a.dx + dy * a.dy;
        if (f == 0) break;
        (f < 0 ? lo : hi) = u;
        const double fp = (a.dx * a.dx + a.dy * a.dy + dr * a.ddx + dy * a.ddy) / S;  // df/du: d/du = d/dt / S
        const double v = u - f / fp;
        if (fp > 0 && v >= lo && v <= hi && std::fabs(v - u) <= 1e-9 * h) {
            const double dt = (v - u) / S;
            a.x += a.dx * dt, a.y += a.dy * dt, a.dx += a.ddx * dt, a.dy += a.ddy * dt;
            u = v;
            break;
        }
        if (hi - lo <= 1e-15) break;
        u = fp > 0 && v > lo && v < hi ? v : (lo + hi) / 2;
    }
    b.considera(pc.segmento, u, a);
}

void Localizador::percorre(Busca& b) const
{
    // The tree, nearer child first; a box farther than the best distance is left out.
    std::pair<std::int32_t, double> pilha[64];
    int topo = 0;
    pilha[topo++] = {0, 0.0};
    while (topo > 0) {
        const auto [indice, limite] = pilha[--topo];
        if (limite > b.melhor.d + b.tolerancia) continue;
        const No& n = nos_[std::size_t(indice)];
        if (n.filho < 0) {
            visita(b, pecas_[std::size_t(-1 - n.filho)]);
            continue;
        }
        const No &a = nos_[std::size_t(n.filho)], &c = nos_[std::size_t(n.filho + 1)];
        const double da = ate_caixa(b.rho, b.y, a.x0, a.y0, a.x1, a.y1), dc = ate_caixa(b.rho, b.y, c.x0, c.y0, c.x1, c.y1);
        const bool a_primeiro = da <= dc;
        pilha[topo++] = {a_primeiro ? n.filho + 1 : n.filho, a_primeiro ? dc : da};
        pilha[topo++] = {a_primeiro ? n.filho : n.filho + 1, a_primeiro ? da : dc};
    }
}

Localizacao Localizador::localiza(const Vetor& q) const
{
    double rho = std::sqrt(q[0] * q[0] + q[2] * q[2]);
    if (!(rho < 1e150 && rho > 1e-150)) rho = std::hypot(q[0], q[2]);  // the squares over- or underflow
    const double yq = q[1];
    const double S = perfil_.segmentos();
    Busca b{rho, yq, EMPATE_DISTANCIA * extensao_};
    const double cx = (rho - gx0_) / passo_x_, cy = (yq - gy0_) / passo_y_;
    const std::int32_t celula = cx >= 0 && cx < celulas_x_ && cy >= 0 && cy < celulas_y_
                                    ? inicio_[std::size_t(int(cy)) * std::size_t(celulas_x_) + std::size_t(int(cx))]
                                    : -1;
    if (celula >= 0) {
        const std::int32_t* lista = &lista_[std::size_t(celula)];
        for (std::int32_t i = 1; i <= lista[0]; ++i) {
            const Peca& pc = pecas_[std::size_t(lista[i])];
            const double dx = std::max({0.0, pc.x0 - rho, rho - pc.x1}), dy = std::max({0.0, pc.y0 - yq, yq - pc.y1});
            const double alcance = b.melhor.d + b.tolerancia;
            if (dx * dx + dy * dy <= alcance * alcance) visita(b, pc);
        }
    } else {
        percorre(b);
    }

    Localizacao r{};
    const Candidato& m = b.melhor;
    const Amostra& a = m.a;
    // The chain's t; a segment's end is the next one's start, a closed chain's t = 1 its t = 0.
    double t = (m.j + m.u) / S;
    if (m.u >= 1) t = (m.j + 1) / S;
    if (perfil_.fechado() && t >= 1) t = 0;
    r.t = t;
    r.segmento = perfil_.segmento_de(t);
    const double seno = rho > 0 ? q[2] / rho : 0, cosseno = rho > 0 ? q[0] / rho : 1;
    r.theta = 0;
    if (rho > 0) {
        r.theta = std::atan2(q[2], q[0]);
        if (r.theta < 0) r.theta += 2 * std::numbers::pi;
        if (r.theta >= 2 * std::numbers::pi) r.theta = 0;
    }
    r.pe = {a.x * cosseno, a.y, a.x * seno};
    const double lado = (rho - a.x) * a.dy - (yq - a.y) * a.dx;  // against the normal (y', -x') in (r, y)
    r.distancia = lado < 0 ? -m.d : m.d;
    r.empate = Empate::nenhum;
    const double separados = EMPATE_POSICAO * extensao_;
    for (int i = 0; i < b.pertos; ++i) {
        const double dx = b.perto_x[i] - a.x, dy = b.perto_y[i] - a.y;
        if (b.perto_d[i] <= m.d + b.tolerancia && dx * dx + dy * dy > separados * separados) r.empate = Empate::perfil;
    }
    if (r.empate == Empate::nenhum && rho == 0 && a.x != 0) r.empate = Empate::circulo;
    return r;
}

Localizacao localiza(const Perfil& p, const Vetor& q) { return Localizador(p).localiza(q); }
