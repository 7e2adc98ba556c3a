// A closed range of values [menor, maior] of one quantity, in that quantity's units.
#pragma once

struct Intervalo {
    double menor, maior;  // menor <= maior; equal: a constant quantity (or an empty grid: 0, 0)
};
