// The callbacks against Mesa's real GL, in a GLX context on a private X server: sizes no
// window system hands out (zero) go through the reshape callback directly.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "comum/saida_padrao.h"
#include "harness/contexto_gl.h"
#include "harness/servidor_x.h"
#include "shell/callbacks.h"

namespace {

int redesenhos = 0;  // nothing here runs a GLUT main loop: requests are only counted

class GlReal : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        servidor = std::make_unique<ServidorX>();
        contexto = std::make_unique<ContextoGL>(servidor->display(), 512, 512);
        saida_de([] { init(); });  // builds the store; the report is not wanted here
    }
    static void TearDownTestSuite()
    {
        contexto.reset();
        servidor.reset();
    }
    void SetUp() override
    {
        while (glGetError() != GL_NO_ERROR) {
        }
        vista = Vista{};
        pede_redesenho = [] { ++redesenhos; };
    }
    static inline std::unique_ptr<ServidorX> servidor;
    static inline std::unique_ptr<ContextoGL> contexto;
};

TEST_F(GlReal, ReshapeOfAnySizeGivesAFiniteProjectionWithTheAspectRule)
{
    const struct {
        int w, h;
    } tamanhos[] = {{0, 0}, {0, 512}, {512, 0}, {1, 1}, {1, 2000}, {2000, 1}, {512, 512}, {1024, 512}, {512, 1024}};
    for (const auto& t : tamanhos) {
        SCOPED_TRACE(std::to_string(t.w) + " x " + std::to_string(t.h));
        altera_tamanho(t.w, t.h);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        double m[16];
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        for (double x : m) ASSERT_TRUE(std::isfinite(x));
        // m[0] = 2 / (right - left), m[5] = 2 / (top - bottom): a zero side counts as one pixel.
        const double w = std::max(t.w, 1), h = std::max(t.h, 1);
        // GL keeps its matrices in single precision.
        EXPECT_NEAR(m[5] / m[0], w / h, 1e-6 * w / h);
        EXPECT_FLOAT_EQ(std::max(m[0], m[5]), 0.2f);  // the shorter side spans -5..5
        EXPECT_FLOAT_EQ(m[10], -0.1f);                // depth -10..10
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        EXPECT_EQ(m[14], -1.0);  // the eye translation
    }
}

TEST_F(GlReal, EveryModeDrawsWithoutAGlError)
{
    altera_tamanho(512, 512);
    for (char modo : {'n', 'g', 'm', 'x'}) {
        vista.tipo_obj = modo;
        redesenhos = 0;
        for (int i = 0; i < 40; ++i) KeyboardFunc(i % 2 ? 'q' : 'w', 0, 0);
        EXPECT_EQ(redesenhos, 40);
        display();
        glFinish();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << modo;
    }
}

}  // namespace
