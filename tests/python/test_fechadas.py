"""Closed profiles scored by the command, on the viewer's 36 x 30 grid and on --grade's: every
parallel is inside, the first included, but one on a joint where a curvature jumps; and every
strip's triangles, the one joining the last parallel to the first included, are in the
vertices' areas, which are the triangles' of the mesh's own PLY."""
import json

import numpy as np
import pytest

from conftest import le_ply

W = "0.70710678118654757"  # the weight of an exact quarter circle
TORO = "toro:3,1"
# A stadium: the cylinders r = 4 and r = 2 for |y| <= 1, capped by half tori of tube radius 1
# about (3, 1) and (3, -1); six segments from (4, -1) upwards, each over 1/6 of t. A line meets
# an arc (K jumps between 0 and +-1/4 or 1/2) at t = 0 (the last segment closing on the first),
# 1/6, 1/2 and 2/3; the arcs meet smoothly at t = 1/3 and 5/6.
ESTADIO = f"4,-1 4,1; 4,1 4,2,{W} 3,2; 3,2 2,2,{W} 2,1; 2,1 2,-1; 2,-1 2,-2,{W} 3,-2; 3,-2 4,-2,{W} 4,-1"
SALTOS_DO_ESTADIO = (0, 1 / 6, 1 / 2, 2 / 3)
# The surfaces' areas: the torus's 4 pi^2 R r; the stadium's two cylinders, 2 pi 4 2 + 2 pi 2 2,
# and two half tori, by Pappus each its arc's length pi times the 2 pi 3 its centroid travels.
AREA = {TORO: 4 * np.pi**2 * 3, "toro:2.5,1": 4 * np.pi**2 * 2.5, ESTADIO: 24 * np.pi + 12 * np.pi**2}
QUANTIDADES = ("K", "H", "k1", "k2")
DESVIO = 0.01  # an estimate's error on one parallel, in 1/units (1/units^2 for K)


def malha(dados, pasta, opcoes):
    """The mesh the options describe, as its PLY writes it: on a grid with --double (the
    analysis's doubles), on the viewer's grid its float32 store, the very values scored."""
    caminho = pasta / "malha.ply"
    dados(*opcoes, *(["--double"] if "--grade" in opcoes else []), "--ply", str(caminho))
    p = le_ply(caminho)
    v = p["vertex"]
    m = {q: v[q].astype(np.float64) for q in (*QUANTIDADES, "t")}
    m["V"] = np.stack([v[c].astype(np.float64) for c in "xyz"], axis=1)
    m["F"] = p["face"]["vertex_indices"].astype(np.int64)
    m["i"], m["k"] = v["i"].astype(np.int64), v["k"].astype(np.int64)
    return m


def pontua(dados, pasta, opcoes, colunas, ordem=None):
    """--avalia --json of the columns (name: per-vertex values), written to 17 digits, in vertex
    order or, given `ordem`, in that order with the index columns; the scores as a dict."""
    nomes = list(colunas)
    valores = np.stack([np.asarray(colunas[n], dtype=np.float64) for n in nomes], axis=1)
    if ordem is not None:
        valores = valores[ordem]
    linhas = [",".join("%d" % x if n in ("i", "j", "k") else "%.17g" % x for n, x in zip(nomes, linha)) for linha in valores]
    caminho = pasta / "estimativa.csv"
    caminho.write_text(",".join(nomes) + "\n" + "\n".join(linhas) + "\n")
    return json.loads(dados(*opcoes, "--avalia", str(caminho), "--json", "-").stdout)


def paralelos(opcoes):
    """N and the number of parallels (the viewer's grid: 36 by 30; a closed grid: M)."""
    if "--grade" not in opcoes:
        return 36, 30
    n, m = opcoes[opcoes.index("--grade") + 1].split(",")
    return int(n), int(m)


# (case, options, the parallels off the interior): every vertex of a closed torus is inside,
# on every grid; the stadium's parallels at a jump (t = k / M in SALTOS_DO_ESTADIO), k = 0 the
# first of them, are not.
INTERIORES = [
    ("viewer-torus", ["--perfil", TORO], set()),
    ("viewer-stadium", ["--perfil", ESTADIO], {0, 5, 15, 20}),
    ("grid-torus", ["--perfil", TORO, "--grade", "12,9"], set()),
    ("alternating-torus", ["--perfil", TORO, "--grade", "10,8", "--diagonais", "alternadas"], set()),
    ("jittered-torus", ["--perfil", TORO, "--grade", "11,7", "--tremor", "0.3", "--semente", "5"], set()),
    ("grid-stadium-12", ["--perfil", ESTADIO, "--grade", "8,12"], {0, 2, 6, 8}),
    ("grid-stadium-9", ["--perfil", ESTADIO, "--grade", "8,9"], {0, 6}),
]


@pytest.mark.parametrize("opcoes,fora", [c[1:] for c in INTERIORES], ids=[c[0] for c in INTERIORES])
def test_every_parallel_of_a_closed_profile_is_inside_but_those_on_joints_where_a_curvature_jumps(opcoes, fora, dados, tmp_path):
    n, p = paralelos(opcoes)
    if ESTADIO in opcoes:  # the expected parallels are the geometry's, not this table's
        assert fora == {k for k in range(p) if any(abs(k / p - s) < 1e-12 for s in SALTOS_DO_ESTADIO)}
    m = malha(dados, tmp_path, opcoes)
    assert len(m["K"]) == n * p and set(m["k"]) == set(range(p))
    # exact everywhere but on the first parallel, where every quantity is off by DESVIO
    primeiro = m["k"] == 0
    r = pontua(dados, tmp_path, opcoes, {q: m[q] + DESVIO * primeiro for q in QUANTIDADES})
    dentro = n * (p - len(fora))
    for q in QUANTIDADES:
        assert (r[q]["n"], r[q]["missing"]) == (n * p, 0), q
        assert (r[q]["interior"]["n"], r[q]["interior"]["missing"]) == (dentro, 0), q
        assert r[q]["max"] == pytest.approx(DESVIO, rel=1e-9) and m["k"][r[q]["max_at"]["vertex"]] == 0, q
        if 0 in fora:  # the first parallel's values are one-sided: not scored as inside
            assert r[q]["interior"]["max"] == 0, q
        else:
            assert r[q]["interior"]["max"] == pytest.approx(DESVIO, rel=1e-9), q
            onde = r[q]["interior"]["max_at"]
            assert onde["k"] == 0 and m["k"][onde["vertex"]] == 0 and onde["t"] == m["t"][onde["vertex"]], q


def areas_baricentricas(V, F):
    """A third of each triangle's area at each of its corners."""
    area = np.linalg.norm(np.cross(V[F[:, 1]] - V[F[:, 0]], V[F[:, 2]] - V[F[:, 0]]), axis=1) / 2
    r = np.zeros(len(V))
    for c in range(3):
        np.add.at(r, F[:, c], area / 3)
    return r


# (case, options, rows in order or shuffled with their index columns): a closed torus on the
# viewer's grid and on grids of both diagonals, regular and jittered. Rows out of order make
# the scorer take the mesh's table whole instead of walking it a parallel at a time.
AREAS = [
    ("viewer", ["--perfil", TORO], False),
    ("viewer-shuffled", ["--perfil", TORO], True),
    ("grid", ["--perfil", "toro:2.5,1", "--grade", "24,20"], False),
    ("alternating", ["--perfil", TORO, "--grade", "24,16", "--diagonais", "alternadas"], False),
    ("jittered", ["--perfil", TORO, "--grade", "24,18", "--tremor", "0.3", "--semente", "5"], False),
    ("jittered-shuffled", ["--perfil", TORO, "--grade", "24,18", "--tremor", "0.3", "--semente", "5"], True),
]


@pytest.mark.parametrize("opcoes,embaralhadas", [c[1:] for c in AREAS], ids=[c[0] for c in AREAS])
def test_every_strip_of_a_closed_grid_is_in_the_vertices_areas(opcoes, embaralhadas, dados, tmp_path):
    n, p = paralelos(opcoes)
    m = malha(dados, tmp_path, opcoes)
    # The PLY's triangles cover the surface once: an inscribed mesh's area falls short of it by
    # O(h^2), here well within the 1/M that one strip missing or counted twice would move it by.
    A = areas_baricentricas(m["V"], m["F"])
    assert len(m["F"]) == 2 * n * p
    assert A.sum() == pytest.approx(AREA[opcoes[1]], rel=1 / (2 * p))
    assert (A > 0).all()
    # Each value times its vertex's area: undone by dividing by the scorer's areas, to rounding,
    # only if they are these at every vertex, the first and the last parallels' included.
    colunas = {q: m[q] * A for q in QUANTIDADES}
    ordem = None
    if embaralhadas:
        colunas = {"j" if "--grade" not in opcoes else "i": m["i"], "k": m["k"], **colunas}
        ordem = np.random.default_rng(3).permutation(len(A))
    r = pontua(dados, tmp_path, opcoes, colunas, ordem)
    achados = {d["quantity"]: d for d in r["diagnoses"] if d["name"] == "integrated, barycentric area"}
    assert sorted(achados) == sorted(QUANTIDADES), r["diagnoses"]
    for q, d in achados.items():
        assert d["rms_after"] <= 1e-12 * d["rms_before"], (q, d)
