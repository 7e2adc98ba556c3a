#include "gl/fixo.h"

#include <cmath>
#include <numbers>

namespace fixo {

Matriz identidade() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matriz produto(const Matriz& a, const Matriz& b)
{
    Matriz r{};
    for (int c = 0; c < 4; ++c)
        for (int l = 0; l < 4; ++l) {
            double s = 0;
            for (int i = 0; i < 4; ++i) s += a[i * 4 + l] * b[c * 4 + i];
            r[c * 4 + l] = s;
        }
    return r;
}

Matriz inversa(const Matriz& m)
{
    Matriz r;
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

std::array<double, 3> aplica(const Matriz& m, double x, double y, double z)
{
    std::array<double, 3> r;
    const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    for (int l = 0; l < 3; ++l) r[static_cast<std::size_t>(l)] = (m[l] * x + m[4 + l] * y + m[8 + l] * z + m[12 + l]) / w;
    return r;
}

Estado::Estado() : modelview_{identidade()}, projecao_{identidade()} {}

Matriz& Estado::atual()
{
    mvp_valida_ = false;  // every caller changes the matrix it gets
    return modo_matriz_ == PROJECTION ? projecao_.back() : modelview_.back();
}

const Matriz& Estado::topo(unsigned qual) const { return qual == PROJECTION ? projecao_.back() : modelview_.back(); }

void Estado::begin(unsigned modo)
{
    dentro_ = true;
    primitiva_ = modo;
    vertices_ = 0;
}

void Estado::end()
{
    if (!dentro_) return;
    dentro_ = false;
    if (primitiva_ == LINES && vertices_ % 2 == 1) lote_.pop_back();  // an unpaired last vertex
}

void Estado::color(float r, float g, float b)
{
    cor_[0] = r;
    cor_[1] = g;
    cor_[2] = b;
}

void Estado::shade_model(unsigned modelo) { plana_ = modelo == FLAT; }

void Estado::vertex(float x, float y, float z, float w)
{
    if (!dentro_) return;
    if (!mvp_valida_) {
        mvp_ = produto(projecao_.back(), modelview_.back());
        mvp_valida_ = true;
    }
    const Matriz& m = mvp_;
    const double p[4] = {x, y, z, w};
    double q[4];
    for (int l = 0; l < 4; ++l) q[l] = m[l] * p[0] + m[4 + l] * p[1] + m[8 + l] * p[2] + m[12 + l] * p[3];
    const VerticeLote v{float(q[0]), float(q[1]), float(q[2]), float(q[3]), cor_[0], cor_[1], cor_[2]};
    // Flat: a segment's first vertex, already in the batch, takes the colour of its last.
    const auto fecha_segmento = [&] {
        if (!plana_) return;
        lote_.back().r = v.r;
        lote_.back().g = v.g;
        lote_.back().b = v.b;
    };
    if (primitiva_ == LINES) {
        if (vertices_ % 2 == 1) fecha_segmento();
        lote_.push_back(v);
    } else if (primitiva_ == LINE_STRIP) {
        if (vertices_ > 0) {
            lote_.push_back(anterior_);
            fecha_segmento();
            lote_.push_back(v);
        }
        anterior_ = v;
    }
    ++vertices_;
}

void Estado::matrix_mode(unsigned qual) { modo_matriz_ = qual; }

void Estado::load_identity() { atual() = identidade(); }

void Estado::push_matrix()
{
    auto& pilha = modo_matriz_ == PROJECTION ? projecao_ : modelview_;
    pilha.push_back(pilha.back());
}

void Estado::pop_matrix()
{
    auto& pilha = modo_matriz_ == PROJECTION ? projecao_ : modelview_;
    if (pilha.size() > 1) pilha.pop_back();  // GL: stack underflow, nothing changes
    mvp_valida_ = false;
}

void Estado::rotate(float graus, float x, float y, float z)
{
    const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    if (n == 0) return;
    const double a = graus * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double ux = x / n, uy = y / n, uz = z / n, t = 1 - c;
    const Matriz r = {t * ux * ux + c,      t * ux * uy + s * uz, t * ux * uz - s * uy, 0,
                      t * ux * uy - s * uz, t * uy * uy + c,      t * uy * uz + s * ux, 0,
                      t * ux * uz + s * uy, t * uy * uz - s * ux, t * uz * uz + c,      0,
                      0,                    0,                    0,                    1};
    atual() = produto(atual(), r);
}

void Estado::translate(float x, float y, float z)
{
    Matriz t = identidade();
    t[12] = x;
    t[13] = y;
    t[14] = z;
    atual() = produto(atual(), t);
}

void Estado::scale(float x, float y, float z)
{
    Matriz s = identidade();
    s[0] = x;
    s[5] = y;
    s[10] = z;
    atual() = produto(atual(), s);
}

void Estado::ortho(double l, double r, double b, double t, double n, double f)
{
    Matriz o{};
    o[0] = 2 / (r - l);
    o[5] = 2 / (t - b);
    o[10] = -2 / (f - n);
    o[12] = -(r + l) / (r - l);
    o[13] = -(t + b) / (t - b);
    o[14] = -(f + n) / (f - n);
    o[15] = 1;
    atual() = produto(atual(), o);
}

}  // namespace fixo
