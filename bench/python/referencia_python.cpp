// The C++ side of the Python module's benchmark: the same work the module does, into plain
// C++ memory, timed in process. Prints one number, the seconds it took.
//   referencia_python malha N M   the --grade N,M mesh of the viewer's profile: every parallel
//                                 analysed on all the cores into one vector of vertices and
//                                 one of triangles, as the library hands them out
//   referencia_python analisa P   the exact analysis at P uniformly random points (t, theta),
//                                 as the Python side draws them, one thread, into a vector of Ponto
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "surface/grade.h"
#include "surface/ponto.h"

namespace {

double malha(int n, int m)
{
    const Perfil perfil;
    const auto inicio = std::chrono::steady_clock::now();
    const Malha malha(perfil, Grade{n, m});
    // Left unwritten until filled, as numpy's arrays are.
    const auto vertices = std::make_unique_for_overwrite<Vertice[]>(std::size_t(malha.vertices()));
    const auto triangulos = std::make_unique_for_overwrite<Triangulo[]>(std::size_t(malha.triangulos()));
    std::vector<std::int64_t> primeiro_triangulo(std::size_t(malha.passos()), 0);
    for (int k = 0; k + 1 < malha.passos(); ++k) primeiro_triangulo[std::size_t(k + 1)] = primeiro_triangulo[std::size_t(k)] + malha.triangulos_na_tira(k);
    std::atomic<int> proximo{0};
    auto trabalha = [&] {
        std::vector<Vertice> v;
        std::vector<Triangulo> t;
        for (int k; (k = proximo.fetch_add(1)) < malha.paralelos();) {
            malha.paralelo(k, v);
            std::copy(v.begin(), v.end(), vertices.get() + malha.primeiro(k));
            if (k < malha.passos()) {
                malha.tira(k, t);
                std::copy(t.begin(), t.end(), triangulos.get() + primeiro_triangulo[std::size_t(k)]);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < std::max(1u, std::thread::hardware_concurrency()); ++i) threads.emplace_back(trabalha);
    trabalha();
    for (auto& t : threads) t.join();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    if (vertices[std::size_t(malha.vertices() - 1)].k != m || triangulos[std::size_t(malha.triangulos() - 1)].a < 0) std::abort();
    return s;
}

double analisa(int pontos)
{
    const Perfil perfil;
    std::mt19937_64 gerador(1);
    std::uniform_real_distribution<double> u(0, 1);
    const std::size_t n = static_cast<std::size_t>(pontos);
    std::vector<double> t(n), theta(n);
    for (int i = 0; i < pontos; ++i) {
        t[std::size_t(i)] = u(gerador);
        theta[std::size_t(i)] = 6.283185307179586 * u(gerador);
    }
    const auto inicio = std::chrono::steady_clock::now();
    const auto r = std::make_unique_for_overwrite<Ponto[]>(n);
    for (std::size_t i = 0; i < n; ++i) r[i] = analisa_ponto(perfil, t[i], theta[i]);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    if (!(r[n - 1].k1 >= r[n - 1].k2)) std::abort();
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string o = argc > 1 ? argv[1] : "";
    if (o == "malha" && argc == 4) std::printf("%.9f\n", malha(std::atoi(argv[2]), std::atoi(argv[3])));
    else if (o == "analisa" && argc == 3) std::printf("%.9f\n", analisa(std::atoi(argv[2])));
    else {
        std::fprintf(stderr, "usage: %s malha N M | analisa POINTS\n", argv[0]);
        return 2;
    }
    return 0;
}
