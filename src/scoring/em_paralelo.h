// Work split over threads, private to the scorer. Work done in blocks whose sums are joined in
// block order gives the same bits on any number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstddef>
#include <functional>
#include <span>
#include <thread>
#include <vector>

// Points per block of the passes over every point of a set.
inline constexpr std::size_t POR_BLOCO = std::size_t(1) << 14;

// How many blocks of POR_BLOCO cover n points.
inline std::size_t blocos_de(std::size_t n) { return (n + POR_BLOCO - 1) / POR_BLOCO; }

// faz(i) for 0 <= i < tarefas, each once, taken in turn by up to `threads` threads (this one
// among them).
template <class F>
void em_threads(std::size_t tarefas, int threads, F&& faz)
{
    const std::size_t linhas = std::min<std::size_t>(std::size_t(std::max(1, threads)), tarefas);
    std::atomic<std::size_t> proxima{0};
    auto trabalha = [&] {
        for (std::size_t i; (i = proxima.fetch_add(1, std::memory_order_relaxed)) < tarefas;) faz(i);
    };
    std::vector<std::thread> t;
    for (std::size_t l = 1; l < linhas; ++l) t.emplace_back(trabalha);
    trabalha();
    for (auto& x : t) x.join();
}

// Tasks in phases: phase p's faz(i) for 0 <= i < tarefas, each phase begun once the one before
// it is done, on up to `threads` threads (this one among them), made once for every phase
// (making a thread costs about what a task does).
struct Fase {
    std::size_t tarefas;
    std::function<void(std::size_t)> faz;
};
inline void em_fases(int threads, std::span<const Fase> fases)
{
    std::size_t maior = 0;
    for (const Fase& f : fases) maior = std::max(maior, f.tarefas);
    const std::size_t linhas = std::max<std::size_t>(1, std::min<std::size_t>(std::size_t(std::max(1, threads)), maior));
    std::vector<std::atomic<std::size_t>> proxima(fases.size());
    for (auto& p : proxima) p.store(0, std::memory_order_relaxed);
    std::barrier<> fim_da_fase{static_cast<std::ptrdiff_t>(linhas)};
    auto trabalha = [&] {
        for (std::size_t f = 0; f < fases.size(); ++f) {
            for (std::size_t i; (i = proxima[f]++) < fases[f].tarefas;) fases[f].faz(i);
            fim_da_fase.arrive_and_wait();
        }
    };
    std::vector<std::thread> t;
    for (std::size_t l = 1; l < linhas; ++l) t.emplace_back(trabalha);
    trabalha();
    for (auto& x : t) x.join();
}
