"""make bench: the Python module against the same work in C++, side by side in one run.

Usage: bench_python.py REFERENCE_PROGRAM   (PYTHONPATH must reach the module)
Each figure alternates runs of the module and of the C++ reference in fresh processes, and
the ratio is the median of the pairs' ratios. Exit status 1 when a target is missed.
"""
import json
import os
import resource
import statistics
import subprocess
import sys

import numpy as np

N, M = 2048, 2048
PONTOS = 10**6
PARES = 5

# Each measurement runs in a fresh interpreter, so that one's memory and caches do not carry
# over to the next. It prints seconds, and for the mesh the peak memory and the arrays' bytes.
MALHA = f"""
import resource, time, revolucao
perfil = revolucao.Perfil()
revolucao.malha(perfil, 64, 64)  # the module loaded, numpy warm
antes = int(open('/proc/self/statm').read().split()[1]) * resource.getpagesize()
inicio = time.perf_counter()
m = revolucao.malha(perfil, {N}, {M})
s = time.perf_counter() - inicio
pico = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
arrays = sum(getattr(m, n).nbytes for n in ('V', 'F', 't', 'theta', 'i', 'k', 's', 'normal', 'd1', 'd2', 'K', 'H', 'k1', 'k2', 'interior'))
print(s, pico - antes, arrays)
"""
ANALISA = f"""
import time, numpy as np, revolucao
perfil = revolucao.Perfil()
rng = np.random.default_rng(1)
t, theta = rng.random({PONTOS}), 2 * np.pi * rng.random({PONTOS})
perfil.analisa(t[:1000], theta[:1000])
inicio = time.perf_counter()
a = perfil.analisa(t, theta)
print(time.perf_counter() - inicio)
"""


def roda(argumentos):
    r = subprocess.run(argumentos, capture_output=True, text=True, check=True)
    return [float(x) for x in r.stdout.split()]


def main():
    referencia = sys.argv[1]
    python = sys.executable
    malha, ref_malha, memoria, analisa, ref_analisa = [], [], [], [], []
    for par in range(PARES + 1):  # the first pair warms the caches up
        ordem = [0, 1] if par % 2 == 0 else [1, 0]
        for lado in ordem:
            if lado == 0:
                s, usado, arrays = roda([python, "-c", MALHA])
                a = roda([python, "-c", ANALISA])[0]
                if par:
                    malha.append(s)
                    memoria.append(usado / arrays)
                    analisa.append(a)
            else:
                s = roda([referencia, "malha", str(N), str(M)])[0]
                a = roda([referencia, "analisa", str(PONTOS)])[0]
                if par:
                    ref_malha.append(s)
                    ref_analisa.append(a)
    figuras = [
        (f"malha({N}, {M}) against C++ into memory", statistics.median(malha), statistics.median(ref_malha),
         statistics.median([a / b for a, b in zip(malha, ref_malha)]), 1.3, "s"),
        (f"malha({N}, {M}): peak memory / its arrays", None, None, statistics.median(memoria), 1.1, ""),
        (f"analisa on {PONTOS} points against C++", statistics.median(analisa), statistics.median(ref_analisa),
         statistics.median([a / b for a, b in zip(analisa, ref_analisa)]), 1.3, "s"),
    ]
    print(f"\nPython module benchmarks: {os.cpu_count()} cores, {PARES} alternating pairs, fresh processes")
    print(f"{'figure':<46} {'module':>12} {'reference':>12} {'ratio':>8} {'target':>8}  verdict")
    todos = True
    for nome, programa, ref, razao, alvo, unidade in figuras:
        cumpre = razao <= alvo
        todos &= cumpre
        p = f"{programa:.3f} {unidade}" if programa is not None else "-"
        r = f"{ref:.3f} {unidade}" if ref is not None else "-"
        print(f"{nome:<46} {p:>12} {r:>12} {razao:>8.3f} {'<= ' + str(alvo):>8}  {'ok' if cumpre else 'MISSED'}")
    if not todos:
        print("\nsome targets were missed")
    return 0 if todos else 1


if __name__ == "__main__":
    sys.exit(main())
