// A closed range of values [menor, maior] of one quantity, in that quantity's units.
#pragma once

struct Intervalo {
    double menor = 0, maior = 0;  // menor <= maior; equal: a constant quantity (or none: 0, 0)
};
