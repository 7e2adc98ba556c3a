// The export of large grids: memory, time against a floor, linearity, and what the cores buy.
#pragma once

#include <string>
#include <vector>

struct MedidaEscala {
    std::string nome, unidade;
    double valor;
    double referencia = 0;  // 0: none
    double razao = 0;       // 0: none
    double alvo = 0;        // 0: none
};

struct Execucao {
    double tempo;     // s of wall time, spawn to exit
    double pico_rss;  // MiB
};

// Runs a program to its end (exit status 0, else it throws), measuring it from outside;
// `calado`: its standard output goes to /dev/null.
Execucao executa(const std::vector<std::string>& argumentos, bool calado = false);

double mediana_de(std::vector<double> v);

// Runs `revolucao_dados` (the program at `programa`) for `--grade 2048,2048 --ply` in
// `pasta` and measures, side by side:
// - its peak resident memory (median of 3 runs), target 64 MiB;
// - its wall time against a floor that writes the same number of bytes from a ready buffer
//   with one call and syncs it as the program does (fsync, rename, fsync of the folder):
//   the median of 5 alternating pairs' ratios, target 1.30;
// - the per-vertex cost of producing the PLY (one formatting thread, to memory; the fastest
//   of several runs) at 5 sizes from 64^2 to 2048^2, target: each within 20 % of their median;
// - the speed-up of the program's formatting threads over one, writing the file and to memory;
// - the peak resident memory of --grade 4096,4095, 2097152,7 and 134217728,1 as PLY to
//   /dev/null, target 64 MiB each;
// - the VTK's wall time against the CSV's at --grade 1024,1023, both to a file and both to
//   /dev/null: the median of 5 alternating pairs' ratios, target 1.30 each;
// - --perfil toro:3,1 --amostra 10^7 --ruido 0.006 --ply against the same floor: its peak
//   memory (target 64 MiB) and the median of 5 alternating pairs' ratios, target 1.30.
std::vector<MedidaEscala> mede_escala(const std::string& programa, const std::string& pasta);
