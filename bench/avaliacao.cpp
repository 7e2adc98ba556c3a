#include "avaliacao.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "surface/grade.h"
#include "surface/superficie.h"

namespace {

using Relogio = std::chrono::steady_clock;

double segundos(Relogio::time_point desde) { return std::chrono::duration<double>(Relogio::now() - desde).count(); }

// The reference: every byte of the file read, and every vertex of the grid analysed.
double referencia(const std::string& arquivo, int n)
{
    const auto t0 = Relogio::now();
    const int fd = open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot read " + arquivo);
    const std::unique_ptr<char[]> b(new char[1 << 20]);
    std::size_t total = 0;
    for (ssize_t r; (r = read(fd, b.get(), 1 << 20)) > 0;) total += std::size_t(r);
    close(fd);
    Grade g;
    g.aneis = n;
    g.passos = n;
    const Malha m(perfil_de(ctrlpoints), g);
    std::vector<Vertice> v;
    double soma = 0;
    for (int k = 0; k < m.paralelos(); ++k) {
        m.paralelo(k, v);
        soma += v[0].ponto.K;
    }
    if (total == 0 || !(soma == soma)) throw std::runtime_error("the reference read nothing");
    return segundos(t0);
}

}  // namespace

std::vector<MedidaEscala> mede_avaliacao(const std::string& programa, const std::string& pasta)
{
    std::vector<MedidaEscala> r;
    for (const int n : {1024, 2048}) {
        const std::string lado = std::to_string(n), arquivo = pasta + "/grade" + lado + ".csv";
        const std::string grade = lado + "," + lado;
        executa({programa, "--grade", grade, "--csv", arquivo});
        const double mib = double(std::filesystem::file_size(arquivo)) / 1048576.0;
        const std::vector<std::string> avalia = {programa, "--grade", grade, "--avalia", arquivo, "--json", "/dev/null"};
        std::vector<double> rss, tempos, refs, razoes;
        for (int i = 0; i < 5; ++i) {
            double t, p;
            if (i % 2 == 0) {
                const Execucao e = executa(avalia, true);
                t = e.tempo, rss.push_back(e.pico_rss);
                p = referencia(arquivo, n);
            } else {
                p = referencia(arquivo, n);
                const Execucao e = executa(avalia, true);
                t = e.tempo, rss.push_back(e.pico_rss);
            }
            tempos.push_back(t), refs.push_back(p), razoes.push_back(t / p);
        }
        if (n == 1024) {
            // The same grid as a foreign mesh: its PLY read by --de, every vertex located,
            // and the file's own K, H, k1, k2 scored against its points' nearest points.
            const std::string ply = pasta + "/grade" + lado + ".ply";
            executa({programa, "--grade", grade, "--ply", ply});
            const std::vector<std::string> de = {programa, "--de", ply, "--avalia", ply, "--json", "/dev/null"};
            std::vector<double> t_de, refs_de, razoes_de;
            for (int i = 0; i < 5; ++i) {
                double t, p;
                if (i % 2 == 0) t = executa(de, true).tempo, p = referencia(ply, n);
                else p = referencia(ply, n), t = executa(de, true).tempo;
                t_de.push_back(t), refs_de.push_back(p), razoes_de.push_back(t / p);
            }
            std::filesystem::remove(ply);
            r.push_back({"scoring a foreign " + grade + " PLY (--de) vs read + analysis (5 pairs)", "ms", mediana_de(t_de) * 1e3,
                         mediana_de(refs_de) * 1e3, mediana_de(razoes_de), 1.5});
        }
        std::filesystem::remove(arquivo);
        const double valores = 4.0 * (double(n) * (n + 1) - (n - 1));  // K, H, k1, k2 at every vertex (one pole)
        const std::string nome = "scoring the " + grade + " CSV (" + std::to_string(int(mib + 0.5)) + " MiB)";
        r.push_back({nome + ": peak RSS (median of 5)", "MiB", mediana_de(rss), 0, 0, n == 1024 ? 100.0 : 200.0});
        r.push_back({"  32 MiB + 8 bytes per scored value", "MiB", 32 + 8 * valores / 1048576.0});
        r.push_back({nome + " vs read + analysis (5 pairs)", "ms", mediana_de(tempos) * 1e3, mediana_de(refs) * 1e3, mediana_de(razoes), 1.5});
    }
    return r;
}
