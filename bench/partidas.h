// Whole runs of a program in a private X server: start-up, memory and idle CPU.
#pragma once

#include <string>
#include <vector>

#include "harness/tela.h"

struct Partida {
    double ate_quadro;  // s of wall time from spawning to the first lit pixel
    double cpu;         // s of CPU time used by then
};

// Spawns `programa` on `display` with `ambiente` added, waits for its window and for a lit
// pixel near the centre (both the viewer and the minimal program draw there), then closes
// it and waits for it to end.
Partida parte(const std::string& display, Tela& tela, const std::string& programa, const std::vector<std::string>& ambiente);

struct Permanencia {
    double pico_rss;    // MiB, after every mode has been drawn
    double cpu_ocioso;  // s of CPU over the idle span that follows
};

// Runs `programa` in a session of its own, types g, m and n waiting for each picture to
// settle, reads its peak resident memory, then its CPU time over `ocioso` seconds of
// doing nothing.
Permanencia permanece(const std::string& programa, double ocioso);
