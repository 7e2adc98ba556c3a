// The web page's fixed-function layer against the recording stand-in's view of the same
// frames: every call the callbacks and the renderer make is recorded, replayed into the
// layer, and its batch must hold the same segments, vertices and colours, in order, at the
// clip-space positions that the projection and the view rotation put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "comum/saida_padrao.h"
#include "gl/fixo.h"
#include "gravador/gl_gravador.h"
#include "shell/callbacks.h"
#include "surface/superficie.h"

namespace {

// Replays the recorded calls into a fresh layer.
fixo::Estado reproduz(const std::vector<Chamada>& chamadas)
{
    fixo::Estado e;
    for (const Chamada& c : chamadas) {
        const double* v = c.v;
        switch (c.tipo) {
        case Chamada::Begin: e.begin(c.modo); break;
        case Chamada::End: e.end(); break;
        case Chamada::Color: e.color(float(v[0]), float(v[1]), float(v[2])); break;
        case Chamada::Vertex: e.vertex(float(v[0]), float(v[1]), float(v[2]), float(v[3])); break;
        case Chamada::ShadeModel: e.shade_model(c.modo); break;
        case Chamada::PushMatrix: e.push_matrix(); break;
        case Chamada::PopMatrix: e.pop_matrix(); break;
        case Chamada::Rotate: e.rotate(float(v[0]), float(v[1]), float(v[2]), float(v[3])); break;
        case Chamada::Translate: e.translate(float(v[0]), float(v[1]), float(v[2])); break;
        case Chamada::MatrixMode: e.matrix_mode(c.modo); break;
        case Chamada::LoadIdentity: e.load_identity(); break;
        case Chamada::Ortho: e.ortho(v[0], v[1], v[2], v[3], v[4], v[5]); break;
        default: break;  // clear, viewport, flush: the back end's
        }
    }
    return e;
}

// Where a model point lands in clip space under the viewer's projection for a 512 x 512
// window and its view rotation, written out on its own: turned by yRot about Y, then xRot
// about X, moved 1 back, then x / 5, y / 5 and -z / 10.
std::array<double, 3> clip(const float p[3], double xRot, double yRot)
{
    const double b = yRot * std::numbers::pi / 180, a = xRot * std::numbers::pi / 180;
    const double x = std::cos(b) * p[0] + std::sin(b) * p[2];
    const double z1 = -std::sin(b) * p[0] + std::cos(b) * p[2];
    const double y = std::cos(a) * p[1] - std::sin(a) * z1;
    const double z = std::sin(a) * p[1] + std::cos(a) * z1 - 1.0;
    return {x / 5.0, y / 5.0, -z / 10.0};
}

struct CasoQuadro {
    char modo;
    float xRot, yRot;
    int posu, posv;
};
void PrintTo(const CasoQuadro& c, std::ostream* os) { *os << "mode '" << c.modo << "' at " << c.xRot << "," << c.yRot << " vertex " << c.posu << "," << c.posv; }

class Fixo : public testing::TestWithParam<CasoQuadro> {
protected:
    static void SetUpTestSuite()
    {
        pede_redesenho = grava_redesenho;
        saida_de([] { init(); });
    }
};

TEST_P(Fixo, BatchHoldsTheRecordedFrameAtItsClipSpacePositions)
{
    const auto c = GetParam();
    vista = Vista{c.xRot, c.yRot, c.modo, c.posu, c.posv};
    limpa_gravacao();
    altera_tamanho(512, 512);
    display();
    const auto primitivas_gravadas = primitivas();
    const fixo::Estado e = reproduz(gravacao());

    // Each recorded primitive, as segments: a two-vertex strip or line is one; flat, both
    // ends in the colour of the last.
    std::vector<Vertice> esperados;
    for (const Primitiva& p : primitivas_gravadas) {
        ASSERT_EQ(p.vertices.size(), 2u);
        esperados.insert(esperados.end(), p.vertices.begin(), p.vertices.end());
        if (p.plana) std::copy(std::begin(p.vertices[1].cor), std::end(p.vertices[1].cor), esperados[esperados.size() - 2].cor);
    }
    const auto& lote = e.lote();
    ASSERT_EQ(lote.size(), esperados.size());
    ASSERT_EQ(lote.size(), 2u * (c.modo == 'n' ? 2127 : 2124));
    for (std::size_t i = 0; i < lote.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i) + " of the batch");
        const auto q = clip(esperados[i].p, c.xRot, c.yRot);
        EXPECT_NEAR(lote[i].x, q[0], 1e-6);
        EXPECT_NEAR(lote[i].y, q[1], 1e-6);
        EXPECT_NEAR(lote[i].z, q[2], 1e-6);
        EXPECT_FLOAT_EQ(lote[i].w, esperados[i].w);
        EXPECT_EQ(lote[i].r, esperados[i].cor[0]);
        EXPECT_EQ(lote[i].g, esperados[i].cor[1]);
        EXPECT_EQ(lote[i].b, esperados[i].cor[2]);
        if (HasFailure()) return;
    }
    // display pushed and popped: the modelview is the eye translation again.
    const auto& m = e.topo(fixo::MODELVIEW);
    EXPECT_EQ(m[14], -1.0);
    EXPECT_EQ(m[0], 1.0);
}

INSTANTIATE_TEST_SUITE_P(GlFixo, Fixo,
                         testing::Values(CasoQuadro{'n', 0, 0, 1, 1}, CasoQuadro{'g', 0, 0, 1, 1}, CasoQuadro{'m', 0, 0, 1, 1},
                                         CasoQuadro{'n', 30, -45, 35, 28}, CasoQuadro{'g', -60, 10, 1, 1}, CasoQuadro{'m', 360, 185, 9, 15}),
                         [](const testing::TestParamInfo<CasoQuadro>& i) {
                             return std::string(1, i.param.modo) + "_" + std::to_string(i.index);
                         });

TEST(GlFixoPrimitivas, StripsLinesColoursAndStacksAsGlDoes)
{
    fixo::Estado e;
    e.vertex(9, 9, 9);  // outside glBegin: nothing
    e.begin(fixo::LINE_STRIP);
    e.vertex(0, 0, 0);  // GL's initial colour is white
    e.color(1, 0, 0);
    e.vertex(1, 0, 0);
    e.vertex(1, 1, 0);
    e.end();
    e.begin(fixo::LINES);  // the red carries over
    e.vertex(0, 0, 0);
    e.vertex(0, 1, 0);
    e.vertex(5, 5, 5);  // odd: dropped
    e.end();
    e.begin(0x0004);  // triangles: not drawn
    e.vertex(0, 0, 0);
    e.vertex(1, 0, 0);
    e.vertex(0, 1, 0);
    e.end();
    const auto& l = e.lote();
    ASSERT_EQ(l.size(), 6u);
    const float xs[6] = {0, 1, 1, 1, 0, 0}, ys[6] = {0, 0, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(l[i].x, xs[i]) << i;
        EXPECT_EQ(l[i].y, ys[i]) << i;
        EXPECT_EQ(l[i].g, i == 0 ? 1.0f : 0.0f) << i;
    }

    e.push_matrix();
    e.translate(1, 2, 3);
    e.rotate(90, 0, 0, 1);
    e.push_matrix();
    e.load_identity();
    e.pop_matrix();
    e.esvazia();
    e.begin(fixo::LINES);
    e.vertex(1, 0, 0);  // turned onto +Y, then moved: (1, 3, 3)
    e.vertex(0, 0, 0);
    e.end();
    EXPECT_NEAR(e.lote()[0].x, 1, 1e-6);
    EXPECT_NEAR(e.lote()[0].y, 3, 1e-6);
    EXPECT_NEAR(e.lote()[0].z, 3, 1e-6);
    e.pop_matrix();
    e.pop_matrix();  // one too many: the stack keeps its last matrix
    EXPECT_EQ(e.topo(fixo::MODELVIEW), fixo::identidade());
}

TEST(GlFixoPrimitivas, FlatSegmentsTakeTheColourOfTheirLastVertexAndWIsKept)
{
    fixo::Estado e;
    e.shade_model(fixo::FLAT);
    e.begin(fixo::LINE_STRIP);
    e.color(1, 0, 0);
    e.vertex(0, 0, 0);
    e.color(0, 1, 0);
    e.vertex(1, 0, 0);
    e.color(0, 0, 1);
    e.vertex(1, 1, 0, 2);
    e.end();
    e.begin(fixo::LINES);
    e.vertex(0, 0, 0);  // still blue
    e.color(1, 1, 0);
    e.vertex(0, 1, 0);
    e.end();
    e.shade_model(fixo::SMOOTH);
    e.begin(fixo::LINES);
    e.vertex(0, 0, 0);
    e.color(0, 0, 0);
    e.vertex(0, 1, 0);
    e.end();
    const auto& l = e.lote();
    ASSERT_EQ(l.size(), 8u);
    const std::array<float, 3> cores[8] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {0, 0, 0}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ((std::array{l[i].r, l[i].g, l[i].b}), cores[i]) << i;
    EXPECT_EQ(l[3].w, 2.0f);  // w passes through the identity matrices untouched
    EXPECT_EQ(l[3].x, 1.0f);
}

// One vertex through a sequence of matrix calls, against where GL puts it, worked out by hand.
struct CasoMatriz {
    const char* nome;
    void (*chamadas)(fixo::Estado&);  // ends inside glBegin(GL_LINES) after one vertex
    std::array<double, 3> esperado;   // clip space of the vertex (1, 2, 3) given next
};

void PrintTo(const CasoMatriz& c, std::ostream* os) { *os << c.nome; }

class FixoMatrizes : public testing::TestWithParam<CasoMatriz> {};

TEST_P(FixoMatrizes, PutsTheNextVertexWhereGlDoes)
{
    fixo::Estado e;
    GetParam().chamadas(e);
    e.vertex(1, 2, 3);
    e.end();
    ASSERT_EQ(e.lote().size(), 2u);
    const auto& v = e.lote()[1];
    EXPECT_NEAR(v.x, GetParam().esperado[0], 1e-6);
    EXPECT_NEAR(v.y, GetParam().esperado[1], 1e-6);
    EXPECT_NEAR(v.z, GetParam().esperado[2], 1e-6);
    EXPECT_EQ(v.w, 1.0f);
}

const CasoMatriz casos_matriz[] = {
    // A vertex given under a pushed translation, then the pop: the next one is untranslated.
    {"AfterAPop",
     [](fixo::Estado& e) {
         e.push_matrix();
         e.translate(10, 20, 30);
         e.begin(fixo::LINES);
         e.vertex(0, 0, 0);
         e.end();
         e.pop_matrix();
         e.begin(fixo::LINES);
         e.vertex(0, 0, 0);
     },
     {1, 2, 3}},
    // A vertex given, then a translation: the next one is translated.
    {"AfterATranslateBetweenBatches",
     [](fixo::Estado& e) {
         e.begin(fixo::LINES);
         e.vertex(0, 0, 0);
         e.end();
         e.translate(1, 1, 1);
         e.begin(fixo::LINES);
         e.vertex(0, 0, 0);
     },
     {2, 3, 4}},
    // The same after a pop of the projection stack, with the modelview current.
    {"AfterAProjectionPop",
     [](fixo::Estado& e) {
         e.matrix_mode(fixo::PROJECTION);
         e.push_matrix();
         e.ortho(-1, 1, -1, 1, -1, 1);
         e.scale(2, 2, 2);
         e.matrix_mode(fixo::MODELVIEW);
         e.begin(fixo::LINES);
         e.vertex(0, 0, 0);
         e.end();
         e.matrix_mode(fixo::PROJECTION);
         e.pop_matrix();
         e.matrix_mode(fixo::MODELVIEW);
         e.begin(fixo::LINES);
         e.vertex(0, 0, 0);
     },
     {1, 2, 3}},
    // glOrtho(0, 10, 2, 6, -1, 9): x -> (2x - 10) / 10, y -> (2y - 8) / 4, z -> -(2z + 8) / 10.
    {"OffCentreOrtho",
     [](fixo::Estado& e) {
         e.matrix_mode(fixo::PROJECTION);
         e.ortho(0, 10, 2, 6, -1, 9);
         e.matrix_mode(fixo::MODELVIEW);
         e.begin(fixo::LINES);
         e.vertex(0, 0, 0);
     },
     {-0.8, -1.0, -1.4}},
    // glScalef then glTranslatef: the translation is scaled.
    {"ScaleThenTranslate",
     [](fixo::Estado& e) {
         e.scale(2, -1, 0.5f);
         e.translate(1, 1, 1);
         e.begin(fixo::LINES);
         e.vertex(0, 0, 0);
     },
     {4, -3, 2}},
};

INSTANTIATE_TEST_SUITE_P(GlFixo, FixoMatrizes, testing::ValuesIn(casos_matriz),
                         [](const testing::TestParamInfo<CasoMatriz>& i) { return std::string(i.param.nome); });

// The inverse undoes the matrix: m * inversa(m) is the identity, and a point taken through m
// and back is itself, for the matrices a view is made of and their products (a rotation about
// a skew axis, an orthographic projection with unequal sides, a scale with a mirror).
struct CasoInversa {
    const char* nome;
    void (*monta)(fixo::Estado&);
};

const CasoInversa casos_inversa[] = {
    {"Identidade", [](fixo::Estado&) {}},
    {"RotacaoObliqua", [](fixo::Estado& e) { e.rotate(37, 1, 2, -0.5f); }},
    {"OrtoVistaEscala",
     [](fixo::Estado& e) {
         e.matrix_mode(fixo::PROJECTION);
         e.ortho(-3, 5, -2, 1, -10, 40);
         e.matrix_mode(fixo::MODELVIEW);
         e.rotate(-20, 0, 1, 0);
         e.rotate(65, 1, 0, 0);
         e.scale(1.7f, 1.7f, 1.7f);
         e.translate(0, -2.5f, 0);
     }},
    {"Espelho", [](fixo::Estado& e) { e.scale(-2, 0.25f, 3); e.translate(4, 0, -1); }},
};

class FixoInversa : public testing::TestWithParam<CasoInversa> {};

TEST_P(FixoInversa, DesfazAMatriz)
{
    fixo::Estado e;
    GetParam().monta(e);
    const fixo::Matriz m = fixo::produto(e.topo(fixo::PROJECTION), e.topo(fixo::MODELVIEW));
    const fixo::Matriz inv = fixo::inversa(m), um = fixo::produto(m, inv), id = fixo::identidade();
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(um[i], id[i], 1e-12) << i;
    for (const std::array<double, 3> p : {std::array<double, 3>{0, 0, 0}, {1, -2, 3}, {-0.5, 0.25, 7}}) {
        const auto ida = fixo::aplica(m, p[0], p[1], p[2]), volta = fixo::aplica(inv, ida[0], ida[1], ida[2]);
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(volta[c], p[c], 1e-12) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(GlFixo, FixoInversa, testing::ValuesIn(casos_inversa),
                         [](const testing::TestParamInfo<CasoInversa>& i) { return std::string(i.param.nome); });

}  // namespace
