// What the viewer costs to run. Every figure is measured side by side with its reference
// in one run, on one private X server with Mesa's software renderer, and printed with the
// ratio. Usage: bench_revolucao [--json FILE]
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "contexto_gl.h"
#include "desenha_objeto.h"
#include "malha.h"
#include "processo.h"
#include "projecao.h"
#include "rampa.h"
#include "servidor_x.h"
#include "superficie.h"
#include "tela.h"
#include "vetores.h"
#include "visualizador.h"

namespace {

using Relogio = std::chrono::steady_clock;

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double segundos(Relogio::duration d) { return std::chrono::duration<double>(d).count(); }

struct Partida {
    double ate_quadro;  // s from spawning to the first lit pixel
    double pico_rss;    // MiB, after the first frame
    double cpu_ocioso;  // s of CPU over the idle span, when measured
};

// Spawns `programa`, waits for its window and for a lit pixel near the centre (both the
// viewer and the minimal program draw there), then closes it and waits for it to end.
Partida parte(const std::string& display, Tela& tela, const std::string& programa, double ocioso)
{
    const auto pausa = std::chrono::microseconds(200);  // polling period: well under a frame
    const auto t0 = Relogio::now();
    Processo p({programa}, {"DISPLAY=" + display, "LIBGL_ALWAYS_SOFTWARE=1"}, true);
    JanelaId janela = 0;
    while ((janela = tela.espera_janela(TITULO, std::chrono::milliseconds(0))) == 0) std::this_thread::sleep_for(pausa);
    // The window sits at (-1, -1): read a rectangle that is on the screen.
    while (!tela.captura(janela, 200, 240, 112, 32).algo_aceso()) std::this_thread::sleep_for(pausa);
    Partida r{segundos(Relogio::now() - t0), p.pico_memoria_mib(), 0};
    if (ocioso > 0) {
        const double antes = p.cpu();
        std::this_thread::sleep_for(std::chrono::duration<double>(ocioso));  // the span measured
        r.cpu_ocioso = p.cpu() - antes;
    }
    p.le_saida();
    tela.fecha(janela);
    p.espera_fim(std::chrono::seconds(10));
    while (tela.espera_janela(TITULO, std::chrono::milliseconds(0)) != 0) std::this_thread::sleep_for(pausa);
    return r;
}

// The floor for one frame: the same picture as desenha_objeto, as one GL_LINES batch.
void lote(const Superficie& s, char modo)
{
    const int c = modo == 'g' ? 0 : 1;
    const float menor = c == 0 ? s.MenorGauss : s.MenorMed;
    const float intervalo = (c == 0 ? s.MaiorGauss : s.MaiorMed) - menor;
    auto vertice = [&](int j, int k) {
        if (modo != 'n') {
            const Cor cor = cor_rampa(s.curvaturas[j][k][c], menor, intervalo);
            glColor3f(cor.r, cor.g, cor.b);
        }
        glVertex3fv(s.pts_super[j][k]);
    };
    glBegin(GL_LINES);
    if (modo == 'n') glColor3f(0.3f, 0.3f, 0.3f);
    para_cada_segmento([&](Familia, int ja, int ka, int jb, int kb) {
        vertice(ja, ka);
        vertice(jb, kb);
    });
    if (modo == 'n') {
        const float* p = s.pts_super[1][1];
        for (const float* v : {s.normais[1][1], s.tangente1[1][1], s.tangente2[1][1]}) {
            glVertex3fv(p);
            glVertex3f(p[0] + tam_vect * v[0], p[1] + tam_vect * v[1], p[2] + tam_vect * v[2]);
        }
    }
    glEnd();
}

template <class F>
double quadro(F&& desenha)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    const auto t0 = Relogio::now();
    desenha();
    glFinish();
    return segundos(Relogio::now() - t0);
}

class Coletor : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.iterations > 0) por_construcao = r.real_accumulated_time / static_cast<double>(r.iterations);
    }
    double por_construcao = 0;  // s
};

void BM_constroi_superficie(benchmark::State& estado)
{
    auto s = std::make_unique<Superficie>();
    for (auto _ : estado) {
        constroi_superficie(ctrlpoints, *s, nullptr);
        benchmark::DoNotOptimize(s.get());
        benchmark::ClobberMemory();
    }
    estado.SetItemsProcessed(estado.iterations() * ANEIS * aSteps);
}

struct Figura {
    std::string nome, unidade;
    double programa, referencia;  // referencia < 0: none
    std::string alvo;
};

std::string cpu_modelo()
{
    std::ifstream f("/proc/cpuinfo");
    for (std::string linha; std::getline(f, linha);)
        if (linha.rfind("model name", 0) == 0) return linha.substr(linha.find(':') + 2);
    return "unknown";
}

}  // namespace

int main(int argc, char** argv)
{
    std::string json;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0 && i + 1 < argc) {
            json = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--json FILE]\n", argv[0]);
            return 2;
        }
    }
    try {
        ServidorX servidor(1024, 768);
        Tela tela(servidor.display());
        std::vector<Figura> figuras;

        // Start to first frame, peak memory and idle CPU: alternating runs of the two programs.
        constexpr int RODADAS = 11;
        std::vector<double> ate_v, ate_m, rss_v, rss_m;
        double ocioso_v = 0, ocioso_m = 0;
        for (int i = 0; i < RODADAS; ++i) {
            const bool ultima = i == RODADAS - 1;
            for (int lado = 0; lado < 2; ++lado) {
                const bool visualizador = (lado == 0) == (i % 2 == 0);
                const Partida p = parte(servidor.display(), tela, visualizador ? REVOLUCAO_BIN : MINIMO_BIN, ultima ? 2.0 : 0.0);
                (visualizador ? ate_v : ate_m).push_back(p.ate_quadro);
                (visualizador ? rss_v : rss_m).push_back(p.pico_rss);
                if (ultima) (visualizador ? ocioso_v : ocioso_m) = p.cpu_ocioso;
            }
        }
        figuras.push_back({"start to first frame (median of " + std::to_string(RODADAS) + ")", "ms", mediana(ate_v) * 1e3,
                           mediana(ate_m) * 1e3, "<= 1.10"});

        // Frame cost: desenha_objeto + glFinish against the same picture as one batch.
        std::string renderizador;
        {
            ContextoGL contexto(servidor.display(), 512, 512);
            renderizador = contexto.renderizador();
            auto s = std::make_unique<Superficie>();
            constroi_superficie(ctrlpoints, *s, nullptr);
            const Ortho o = limites_ortho(512, 512);
            glViewport(0, 0, 512, 512);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(o.esquerda, o.direita, o.baixo, o.cima, o.perto, o.longe);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslatef(0, 0, -1);
            constexpr int QUADROS = 300;
            for (char modo : {'n', 'g', 'm'}) {
                std::vector<double> prog, piso;
                for (int i = 0; i < QUADROS + 20; ++i) {  // the first 20 warm up
                    const double a = quadro([&] { desenha_objeto(*s, modo, 1, 1); });
                    const double b = quadro([&] { lote(*s, modo); });
                    if (i >= 20) {
                        prog.push_back(a);
                        piso.push_back(b);
                    }
                }
                figuras.push_back({std::string("frame, mode '") + modo + "' (median of " + std::to_string(QUADROS) + ")", "ms",
                                   mediana(prog) * 1e3, mediana(piso) * 1e3, "<= 2"});
            }
        }
        figuras.push_back({"peak RSS (median)", "MiB", mediana(rss_v), mediana(rss_m), "<= 1.05"});
        figuras.push_back({"CPU while idle, 2 s", "s", ocioso_v, ocioso_m, "0"});

        // Surface build, by Google Benchmark.
        int bargc = 1;
        benchmark::Initialize(&bargc, argv);
        benchmark::RegisterBenchmark("constroi_superficie", BM_constroi_superficie)->MinTime(0.5);
        Coletor coletor;
        benchmark::RunSpecifiedBenchmarks(&coletor);
        figuras.push_back({"surface build, per vertex", "ns", coletor.por_construcao * 1e9 / (ANEIS * aSteps), -1, ""});

        std::printf("revolucao_final benchmarks: %s, %ld cores; Xvfb, %s\n", cpu_modelo().c_str(), sysconf(_SC_NPROCESSORS_ONLN),
                    renderizador.c_str());
        std::printf("reference: a minimal freeglut program (start, memory, idle); the same picture as one GL_LINES batch (frames)\n\n");
        std::printf("%-40s %12s %12s %7s  %s\n", "figure", "viewer", "reference", "ratio", "target");
        for (const Figura& f : figuras) {
            char ref[32] = "", razao[16] = "";
            if (f.referencia >= 0) std::snprintf(ref, sizeof ref, "%.3f %s", f.referencia, f.unidade.c_str());
            if (f.referencia > 0) std::snprintf(razao, sizeof razao, "%.2f", f.programa / f.referencia);
            char prog[32];
            std::snprintf(prog, sizeof prog, "%.3f %s", f.programa, f.unidade.c_str());
            std::printf("%-40s %12s %12s %7s  %s\n", f.nome.c_str(), prog, ref, razao, f.alvo.c_str());
        }
        if (!json.empty()) {
            std::ofstream out(json);
            out << "{\n  \"cpu\": \"" << cpu_modelo() << "\",\n  \"cores\": " << sysconf(_SC_NPROCESSORS_ONLN)
                << ",\n  \"renderer\": \"" << renderizador << "\",\n  \"figures\": [\n";
            for (std::size_t i = 0; i < figuras.size(); ++i) {
                const Figura& f = figuras[i];
                out << "    {\"name\": \"" << f.nome << "\", \"unit\": \"" << f.unidade << "\", \"viewer\": " << f.programa;
                if (f.referencia >= 0) out << ", \"reference\": " << f.referencia;
                if (f.referencia > 0) out << ", \"ratio\": " << f.programa / f.referencia;
                if (!f.alvo.empty()) out << ", \"target\": \"" << f.alvo << "\"";
                out << "}" << (i + 1 < figuras.size() ? "," : "") << "\n";
            }
            out << "  ]\n}\n";
            std::printf("\nfigures written to %s\n", json.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_revolucao: %s\n", e.what());
        return 1;
    }
    return 0;
}
