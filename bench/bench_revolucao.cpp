// What the viewer costs to run. Every figure is measured side by side with its reference
// in one run, on private X servers with Mesa's software renderer, and printed with the
// ratio and a verdict against its target; the exit status is 1 when a target is missed.
// Usage: bench_revolucao [--json FILE]
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "exporter/exportacao.h"
#include "surface/geodesica.h"
#include "surface/perfil.h"
#include "harness/contexto_gl.h"
#include "harness/servidor_x.h"
#include "harness/tela.h"
#include "analise_cadeia.h"
#include "avaliacao.h"
#include "escala.h"
#include "localizacao.h"
#include "partidas.h"
#include "piso_exportacao.h"
#include "pisos.h"
#include "shell/callbacks.h"
#include "surface/superficie.h"

namespace {

using Relogio = std::chrono::steady_clock;

double quantil(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double i = q * static_cast<double>(v.size() - 1);
    const std::size_t a = static_cast<std::size_t>(i);
    const std::size_t b = std::min(a + 1, v.size() - 1);
    return v[a] + (i - static_cast<double>(a)) * (v[b] - v[a]);
}
double mediana(const std::vector<double>& v) { return quantil(v, 0.5); }

struct Figura {
    std::string nome, unidade;
    double programa;
    std::optional<double> referencia;
    std::optional<double> razao;  // measured: the median of paired ratios, or of the medians
    std::optional<std::pair<double, double>> espalhamento;  // quartiles of the paired ratios
    std::optional<double> alvo;  // largest acceptable ratio (or value, with no reference)

    bool cumpre() const
    {
        if (!alvo) return true;
        return razao ? *razao <= *alvo : programa <= *alvo;
    }
};

// Start to first frame over `pares` alternating pairs of runs, warm or with Mesa's shader
// cache off (a first-ever run); the ratio is the median of the pairs' ratios.
void partidas(const std::string& nome, const std::vector<std::string>& ambiente, int pares, const std::string& servidor_x, Tela& tela,
              std::vector<Figura>& figuras)
{
    std::vector<double> ate_v, ate_m, cpu_v, cpu_m, razoes, razoes_cpu;
    for (int i = 0; i < pares + 2; ++i) {  // the first two pairs warm the caches up
        Partida v{}, m{};
        if (i % 2 == 0) {
            v = parte(servidor_x, tela, REVOLUCAO_BIN, ambiente);
            m = parte(servidor_x, tela, MINIMO_BIN, ambiente);
        } else {
            m = parte(servidor_x, tela, MINIMO_BIN, ambiente);
            v = parte(servidor_x, tela, REVOLUCAO_BIN, ambiente);
        }
        if (i < 2) continue;
        ate_v.push_back(v.ate_quadro);
        ate_m.push_back(m.ate_quadro);
        cpu_v.push_back(v.cpu);
        cpu_m.push_back(m.cpu);
        razoes.push_back(v.ate_quadro / m.ate_quadro);
        if (m.cpu > 0) razoes_cpu.push_back(v.cpu / m.cpu);
    }
    const std::string n = " (" + std::to_string(pares) + " pairs)";
    figuras.push_back({"start to first frame, " + nome + n, "ms", mediana(ate_v) * 1e3, mediana(ate_m) * 1e3, mediana(razoes),
                       std::pair{quantil(razoes, 0.25), quantil(razoes, 0.75)}, 1.05});
    figuras.push_back({"  CPU time by then, " + nome, "ms", mediana(cpu_v) * 1e3, mediana(cpu_m) * 1e3,
                       razoes_cpu.empty() ? std::nullopt : std::optional(mediana(razoes_cpu)),
                       razoes_cpu.empty() ? std::nullopt : std::optional(std::pair{quantil(razoes_cpu, 0.25), quantil(razoes_cpu, 0.75)}),
                       std::nullopt});
}

template <class F>
double cronometra(F&& quadro)
{
    glFinish();
    const auto t0 = Relogio::now();
    quadro();
    glFinish();
    return std::chrono::duration<double>(Relogio::now() - t0).count();
}

// One frame of each mode as the viewer draws it (display, then glFinish), against the same
// picture as one batch and from a vertex buffer, and the fixed cost of a frame.
void quadros(const std::string& servidor_x, std::vector<Figura>& figuras, std::string& renderizador)
{
    ContextoGL contexto(servidor_x, LADO_JANELA, LADO_JANELA);
    renderizador = contexto.renderizador();
    constroi_superficie(ctrlpoints, superficie);
    vista = Vista{};
    altera_tamanho(LADO_JANELA, LADO_JANELA);
    constexpr int QUADROS = 300, AQUECIMENTO = 20;
    std::vector<double> um;
    for (char modo : {'n', 'g', 'm'}) {
        vista.tipo_obj = modo;
        const QuadroLote lote(superficie, modo, vista.posu, vista.posv);
        const QuadroVbo vbo(superficie, modo, vista.posu, vista.posv);
        std::vector<double> prog, t_lote, t_vbo;
        for (int i = 0; i < QUADROS + AQUECIMENTO; ++i) {
            const double a = cronometra([] { ::display(); });
            const double b = cronometra([&] { lote.desenha(); });
            const double c = cronometra([&] { vbo.desenha(); });
            const double d = cronometra([] { quadro_um_segmento(); });
            if (i < AQUECIMENTO) continue;
            prog.push_back(a);
            t_lote.push_back(b);
            t_vbo.push_back(c);
            um.push_back(d);
        }
        const std::string m = std::string("frame, mode '") + modo + "'";
        const double p = mediana(prog);
        figuras.push_back({m + " vs one batch", "ms", p * 1e3, mediana(t_lote) * 1e3, p / mediana(t_lote), std::nullopt, 1.10});
        figuras.push_back({m + " vs VBO", "ms", p * 1e3, mediana(t_vbo) * 1e3, p / mediana(t_vbo), std::nullopt, 1.25});
    }
    figuras.push_back({"frame with one segment (fixed cost)", "ms", mediana(um) * 1e3, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
}

std::string cpu_modelo()
{
    std::ifstream f("/proc/cpuinfo");
    for (std::string linha; std::getline(f, linha);)
        if (linha.rfind("model name", 0) == 0) return linha.substr(linha.find(':') + 2);
    return "unknown";
}

std::string hoje()
{
    char data[32];
    const std::time_t agora = std::time(nullptr);
    std::strftime(data, sizeof data, "%Y-%m-%d", std::gmtime(&agora));
    return data;
}

std::string com_unidade(double x, const std::string& unidade)
{
    char t[48];
    std::snprintf(t, sizeof t, "%.3f %s", x, unidade.c_str());
    return t;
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
        std::vector<Figura> figuras;
        std::string renderizador;
        {
            ServidorX servidor(1024, 768);
            Tela tela(servidor.display());
            partidas("warm", {}, 40, servidor.display(), tela, figuras);
            partidas("shader cache off", {"MESA_SHADER_CACHE_DISABLE=true", "MESA_GLSL_CACHE_DISABLE=true"}, 40, servidor.display(),
                     tela, figuras);
            quadros(servidor.display(), figuras, renderizador);
        }

        // Peak memory after all three modes, and idle CPU at the scheduler's resolution.
        constexpr int RODADAS = 5;
        constexpr double OCIOSO = 3.0;
        std::vector<double> rss_v, rss_m, ocioso_v, ocioso_m;
        for (int i = 0; i < RODADAS; ++i) {
            const Permanencia v = permanece(REVOLUCAO_BIN, i == 0 ? OCIOSO : 0);
            const Permanencia m = permanece(MINIMO_BIN, i == 0 ? OCIOSO : 0);
            rss_v.push_back(v.pico_rss);
            rss_m.push_back(m.pico_rss);
            if (i == 0) {
                ocioso_v.push_back(v.cpu_ocioso);
                ocioso_m.push_back(m.cpu_ocioso);
            }
        }
        figuras.push_back({"peak RSS after all modes (median of " + std::to_string(RODADAS) + ")", "MiB", mediana(rss_v), mediana(rss_m),
                           mediana(rss_v) / mediana(rss_m), std::nullopt, 1.05});
        figuras.push_back({"CPU while idle, 3 s", "ms", ocioso_v[0] * 1e3, ocioso_m[0] * 1e3, std::nullopt, std::nullopt, 1.0});

        // The surface build, on its own.
        {
            auto s = std::make_unique<Superficie>();
            std::vector<double> t;
            for (int i = 0; i < 400; ++i) {
                const auto t0 = Relogio::now();
                constroi_superficie(ctrlpoints, *s);
                t.push_back(std::chrono::duration<double>(Relogio::now() - t0).count());
            }
            figuras.push_back({"surface build, per vertex (median of 400)", "ns", mediana(t) * 1e9 / (ANEIS * aSteps), std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt});
        }

        // The data export of the fixed profile (build, format, write a file) against its floor.
        {
            const std::string pasta = std::filesystem::temp_directory_path() / ("bench_revolucao_" + std::to_string(getpid()));
            std::filesystem::create_directories(pasta);
            auto s = std::make_unique<Superficie>();
            std::vector<double> t, piso;
            std::size_t bytes = 0;
            for (int i = 0; i < 60; ++i) {
                auto t0 = Relogio::now();
                constroi_superficie(ctrlpoints, *s);
                if (const auto falha = grava_superficie(pasta + "/s.vtk", *s, Perfil(), Formato::vtk, Quantidade::K))
                    throw std::runtime_error(*falha);
                t.push_back(std::chrono::duration<double>(Relogio::now() - t0).count());
                t0 = Relogio::now();
                piso_exportacao(*s, pasta + "/piso.txt");
                piso.push_back(std::chrono::duration<double>(Relogio::now() - t0).count());
            }
            bytes = std::filesystem::file_size(pasta + "/s.vtk");
            std::filesystem::remove_all(pasta);
            figuras.push_back({"data export, VTK file (median of 60)", "ms", mediana(t) * 1e3, mediana(piso) * 1e3,
                               mediana(t) / mediana(piso), std::nullopt, 1.30});
            figuras.push_back({"  its size", "KiB", bytes / 1024.0, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        }

        // The analysis at a point of a chain of rational segments against the viewer's cubic.
        {
            const MedidaCadeia m = mede_analise_cadeia("toro:3,1");
            figuras.push_back({"analysis per point, toro:3,1 vs the cubic (31 rounds)", "ns", m.cadeia_ns, m.cubica_ns, m.razao, std::nullopt, 1.30});
        }
        // The same on a formula, its jets computed through the list of operations.
        {
            const MedidaCadeia m = mede_analise_cadeia("hemacia:1");
            figuras.push_back({"analysis per point, hemacia:1 vs the cubic (31 rounds)", "ns", m.cadeia_ns, m.cubica_ns, m.razao, std::nullopt, 3.0});
        }

        // Locating points of space on the surface against analysing them at known (t, theta).
        for (const char* perfil : {"toro:3,1", "padrao"}) {
            const MedidaLocalizacao m = mede_localizacao(perfil);
            figuras.push_back({std::string("locating 10^6 points, ") + perfil + ", vs their analysis (11 rounds)", "ns", m.localizacao_ns,
                               m.analise_ns, m.razao, std::nullopt, 3.0});
            figuras.push_back({"  located and analysed there, vs the analysis alone", "ns", m.localizacao_ns + m.analise_ns,
                               m.analise_ns, m.razao + 1, std::nullopt, std::nullopt});
        }

        // The export of a large grid: memory, time against its floor, linearity, threads.
        {
            const std::string pasta = std::filesystem::temp_directory_path() / ("bench_escala_" + std::to_string(getpid()));
            std::filesystem::create_directories(pasta);
            auto medidas = mede_escala(REVOLUCAO_DADOS_BIN, pasta);
            // The scorer on the full CSVs of large grids.
            for (auto& m : mede_avaliacao(REVOLUCAO_DADOS_BIN, pasta)) medidas.push_back(m);
            std::filesystem::remove_all(pasta);
            auto opcional = [](double x) { return x != 0 ? std::optional(x) : std::nullopt; };
            for (const auto& m : medidas)
                figuras.push_back({m.nome, m.unidade, m.valor, opcional(m.referencia), opcional(m.razao), std::nullopt, opcional(m.alvo)});
        }

        // A geodesic of length 100 at the default step, traced and kept whole, against the profile
        // evaluations it cannot do without: four a Runge-Kutta step and one for each point's
        // position, at the t the path visits. Alternating, 30 pairs; the median of the ratios.
        {
            const Perfil perfil = perfil_de(ctrlpoints);
            const InicioGeodesica inicio{0.35, 0.0, radianos(60), 100.0, 1e-3};
            const auto caminho = traca_geodesica(perfil, inicio).pontos;
            if (caminho.size() != 100001u) throw std::runtime_error("the benchmark's geodesic ended early");
            std::vector<double> ts;
            for (const PontoGeodesica& q : caminho) ts.push_back(q.t);
            double soma = 0;  // kept, so that no evaluation is optimized away
            const auto avaliacoes = [&] {
                for (std::size_t i = 1; i < ts.size(); ++i) {
                    const double t0 = ts[i - 1], t1 = ts[i], meio = 0.5 * (t0 + t1);
                    for (const double t : {t0, meio, meio, t1}) soma += avalia_segmento(perfil, 0, t).dx;
                    soma += avalia(perfil, t1).x;
                }
            };
            std::vector<double> t, piso, razoes;
            for (int i = 0; i < 32; ++i) {
                auto t0 = Relogio::now();
                const std::size_t n = traca_geodesica(perfil, inicio).pontos.size();
                const double g = std::chrono::duration<double>(Relogio::now() - t0).count();
                t0 = Relogio::now();
                avaliacoes();
                const double f = std::chrono::duration<double>(Relogio::now() - t0).count();
                if (n != caminho.size()) throw std::runtime_error("the benchmark's geodesic changed between runs");
                if (i < 2) continue;  // warming up
                t.push_back(g);
                piso.push_back(f);
                razoes.push_back(g / f);
            }
            if (!(soma == soma)) throw std::runtime_error("the profile's evaluations along the geodesic gave NaN");
            figuras.push_back({"geodesic, length 100, vs its 5e5 evaluations", "ms", mediana(t) * 1e3,
                               mediana(piso) * 1e3, mediana(razoes), std::pair(quantil(razoes, 0.25), quantil(razoes, 0.75)), 8.0});
        }

        bool todos = true;
        std::printf("revolucao_final benchmarks, %s: %s, %ld cores; Xvfb, %s\n", hoje().c_str(), cpu_modelo().c_str(),
                    sysconf(_SC_NPROCESSORS_ONLN), renderizador.c_str());
        std::printf("references: a minimal freeglut program (start, memory, idle); the same picture as one GL_LINES batch and\n"
                    "from a VBO (frames). Ratios are of medians, or the median of paired ratios with its quartiles.\n\n");
        std::printf("%-46s %12s %12s %18s %8s  %s\n", "figure", "viewer", "reference", "ratio", "target", "verdict");
        nlohmann::json saida = {{"date", hoje()}, {"cpu", cpu_modelo()}, {"cores", sysconf(_SC_NPROCESSORS_ONLN)}, {"renderer", renderizador}};
        for (const Figura& f : figuras) {
            std::string razao, alvo, veredito;
            char t[64];
            if (f.razao) {
                std::snprintf(t, sizeof t, "%.3f", *f.razao);
                razao = t;
                if (f.espalhamento) {
                    std::snprintf(t, sizeof t, " (%.2f-%.2f)", f.espalhamento->first, f.espalhamento->second);
                    razao += t;
                }
            }
            if (f.alvo) {
                std::snprintf(t, sizeof t, f.razao ? "<= %.2f" : "<= %.0f %s", *f.alvo, f.unidade.c_str());
                alvo = t;
                veredito = f.cumpre() ? "ok" : "MISSED";
                todos &= f.cumpre();
            }
            std::printf("%-46s %12s %12s %18s %8s  %s\n", f.nome.c_str(), com_unidade(f.programa, f.unidade).c_str(),
                        f.referencia ? com_unidade(*f.referencia, f.unidade).c_str() : "", razao.c_str(), alvo.c_str(), veredito.c_str());
            nlohmann::json j = {{"name", f.nome}, {"unit", f.unidade}, {"viewer", f.programa}};
            if (f.referencia) j["reference"] = *f.referencia;
            if (f.razao) j["ratio"] = *f.razao;
            if (f.espalhamento) j["ratio_quartiles"] = {f.espalhamento->first, f.espalhamento->second};
            if (f.alvo) {
                j["target"] = *f.alvo;
                j["met"] = f.cumpre();
            }
            saida["figures"].push_back(j);
        }
        if (!json.empty()) {
            std::ofstream out(json);
            out << saida.dump(2) << "\n";
            if (!out) throw std::runtime_error("cannot write " + json);
            std::printf("\nfigures written to %s\n", json.c_str());
        }
        if (!todos) std::printf("\nsome targets were missed\n");
        return todos ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_revolucao: %s\n", e.what());
        return 1;
    }
}
