"""The scorer from Python against numpy's figures and against the command's own scores."""
import json

import numpy as np
import pytest

import revolucao
from conftest import DOIS_POLOS, cubica, le_csv, le_ply


def figuras(estimado, exato, escala=None):
    """The scorer's figures, computed here in numpy; relative errors floored at 1e-3 of the
    quantity's scale, the RMS of its exact values over every vertex given one (by default these)."""
    e = np.abs(estimado - exato)
    escala = np.sqrt(np.mean(exato**2)) if escala is None else escala
    rel = e / np.maximum(np.abs(exato), 1e-3 * escala)
    return {"n": e.size, "rms": np.sqrt(np.mean(e**2)), "median": np.median(e), "max": e.max(),
            "rel_median": np.median(rel), "rel_max": rel.max()}


# (the profile's option for the command, N, M, tremor): poles, a rim, a closed chain with joints
CASOS = [([], 20, 13, 0.0), (["--pontos", DOIS_POLOS], 9, 6, 0.3), (["--perfil", "toro:3,1"], 12, 8, 0.2),
         (["--perfil", "esfera:1.5"], 10, 6, 0.0)]


@pytest.fixture(scope="module", params=CASOS, ids=lambda c: c[0][1] if c[0] else "visualizador")
def caso(request):
    opcao, n, m, tremor = request.param
    perfil = (cubica(opcao[1]) if opcao[0] == "--pontos" else revolucao.Perfil(opcao[1])) if opcao else revolucao.Perfil()
    malha = revolucao.malha(perfil, n, m, tremor=tremor, semente=4)
    rng = np.random.default_rng(7)
    estimativas = {q: getattr(malha, q) + rng.normal(0, 0.05, len(malha.t)) * (1 + np.abs(getattr(malha, q))) for q in ("K", "H", "k1", "k2")}
    return malha, estimativas, (opcao, n, m, tremor)


def test_the_figures_are_numpys(caso):
    malha, estimativas, _ = caso
    r = revolucao.avalia(malha, **estimativas)
    assert list(r)[:4] == ["K", "H", "k1", "k2"] and r["diagnoses"] == [] and r["positions_checked"] is False
    for q, estimado in estimativas.items():
        exato = getattr(malha, q)
        for nome, valor in figuras(estimado, exato).items():
            assert r[q][nome] == pytest.approx(valor, rel=1e-13), (q, nome)
        escala = np.sqrt(np.mean(exato**2))
        for nome, valor in figuras(estimado[malha.interior], exato[malha.interior], escala).items():
            assert r[q]["interior"][nome] == pytest.approx(valor, rel=1e-13), (q, "interior", nome)


def test_only_the_quantities_given_are_scored_and_any_real_dtype_is_taken(caso):
    malha, estimativas, _ = caso
    r = revolucao.avalia(malha, H=estimativas["H"].astype(np.float32), k2=list(estimativas["k2"]))
    assert [q for q in r if q in ("K", "H", "k1", "k2")] == ["H", "k2"]
    assert r["H"]["max"] == pytest.approx(figuras(estimativas["H"].astype(np.float32).astype(float), malha.H)["max"], rel=1e-15)
    inteiros = revolucao.avalia(malha, K=np.zeros(len(malha.t), dtype=np.int8))
    assert inteiros["K"]["max"] == np.abs(malha.K).max()


def test_the_scores_are_the_commands_to_the_last_digit(caso, dados, tmp_path):
    malha, estimativas, (opcao, n, m, tremor) = caso
    caminho = tmp_path / "estimativas.csv"
    colunas = np.stack([estimativas[q] for q in ("K", "H", "k1", "k2")], axis=1)
    np.savetxt(caminho, colunas, delimiter=",", header="K,H,k1,k2", comments="", fmt="%.17g")
    opcoes = ["--grade", f"{n},{m}", "--tremor", repr(tremor), "--semente", "4"] + opcao
    dados(*opcoes, "--avalia", str(caminho), "--json", str(tmp_path / "notas.json"))
    with open(tmp_path / "notas.json") as f:
        comando = json.load(f)
    r = revolucao.avalia(malha, **estimativas)
    erros = r.pop("errors")
    assert r == comando
    assert list(erros) == ["K", "H", "k1", "k2"]
    for q, e in erros.items():
        assert e.dtype == np.float64 and not e.flags.writeable
        np.testing.assert_array_equal(e, estimativas[q] - getattr(malha, q))


def test_an_exact_estimate_scores_zero():
    malha = revolucao.malha(revolucao.Perfil(), 12, 8)
    r = revolucao.avalia(malha, K=malha.K, k1=malha.k1)
    assert r["K"]["max"] == 0 and r["k1"]["interior"]["rms"] == 0


def test_nan_is_a_vertex_with_no_estimate(caso):
    malha, estimativas, _ = caso
    K = estimativas["K"].copy()
    K[::5] = np.nan
    r = revolucao.avalia(malha, K=K)["K"]
    dado = ~np.isnan(K)
    assert r["missing"] == (~dado).sum() and r["n"] == dado.sum()
    assert r["rms"] == pytest.approx(figuras(K[dado], malha.K[dado])["rms"], rel=1e-13)
    assert r["interior"]["missing"] == (~dado & malha.interior).sum()


def test_the_largest_error_is_placed(caso):
    malha, estimativas, _ = caso
    r = revolucao.avalia(malha, H=estimativas["H"])["H"]
    v = int(np.argmax(np.abs(estimativas["H"] - malha.H)))
    assert r["max_at"]["vertex"] == v and (r["max_at"]["i"], r["max_at"]["k"]) == (malha.i[v], malha.k[v])
    assert r["max_at"]["t"] == malha.t[v]


# (what the estimate gets wrong, made from the exact values, the diagnosis the scorer names)
ENGANOS = [
    (lambda m: {"H": -m.H, "k1": -m.k2, "k2": -m.k1}, "other normal"),
    (lambda m: {"k1": m.k2, "k2": m.k1}, "k1 and k2 exchanged"),
    (lambda m: {"k1": np.abs(m.k1), "k2": np.abs(m.k2)}, "magnitudes"),
    (lambda m: {"H": m.k1 + m.k2}, "doubled"),
    (lambda m: {"K": m.K / 2}, "halved"),
]


@pytest.mark.parametrize("engano,nome", ENGANOS, ids=[n for _, n in ENGANOS])
def test_a_usual_mistake_is_named(engano, nome):
    malha = revolucao.malha(revolucao.Perfil(), 24, 20)
    r = revolucao.avalia(malha, **engano(malha))
    nomes = {d["name"] for d in r["diagnoses"]}
    assert nome in nomes, r["diagnoses"]
    for d in r["diagnoses"]:
        assert d["rms_after"] <= 0.25 * d["rms_before"]


def test_each_vertexs_error_is_nan_where_no_estimate_was_given():
    malha = revolucao.malha(revolucao.Perfil(), 8, 5)
    H = malha.H + 0.5
    H[3] = np.nan
    e = revolucao.avalia(malha, H=H)["errors"]
    assert list(e) == ["H"] and np.isnan(e["H"][3])
    np.testing.assert_array_equal(np.delete(e["H"], 3), np.delete(H - malha.H, 3))


TORO = revolucao.Perfil("toro:3,1")
# (the mesh scored, the positions the estimate was made at, whether they are refused)
OUTRAS = [
    ("the same", lambda: revolucao.malha(TORO, 10, 6, tremor=0.2), lambda m: m.V, False),
    ("its float32 positions", lambda: revolucao.malha(TORO, 10, 6), lambda m: m.V.astype(np.float32), False),
    ("jitter left out", lambda: revolucao.malha(TORO, 10, 6), lambda m: revolucao.malha(TORO, 10, 6, tremor=0.2).V, True),
    ("another seed", lambda: revolucao.malha(TORO, 10, 6, tremor=0.2), lambda m: revolucao.malha(TORO, 10, 6, tremor=0.2, semente=2).V, True),
]


@pytest.mark.parametrize("nome,malha,posicoes,recusadas", OUTRAS, ids=[o[0] for o in OUTRAS])
def test_the_positions_given_are_checked_against_the_mesh(nome, malha, posicoes, recusadas):
    m = malha()
    V = posicoes(m)
    if not recusadas:
        assert revolucao.avalia(m, K=m.K, V=V)["positions_checked"] is True
        return
    with pytest.raises(ValueError, match=r"V\[0\] = \(.*\), where the mesh's \(i, k\) = \(0, 0\) is at .*another mesh than --grade 10,6"):
        revolucao.avalia(m, K=m.K, V=V)


# (profile, a moved vertex's offset in units of the tolerance, 1e-5 of its largest |coordinate|)
TOLERANCIAS = [(p, f) for p in ("esfera:1000", "esfera:0.001", "toro:3,1") for f in (0.9, 1.1)]


@pytest.mark.parametrize("perfil,fator", TOLERANCIAS, ids=[f"{p}-{f}" for p, f in TOLERANCIAS])
def test_the_position_tolerance_is_1e_5_of_the_vertexs_size(perfil, fator):
    malha = revolucao.malha(revolucao.Perfil(perfil), 8, 6)
    v = 20
    V = malha.V.copy()
    V[v, 2] += fator * 1e-5 * np.abs(malha.V[v]).max()
    if fator < 1:
        assert revolucao.avalia(malha, H=malha.H, V=V)["positions_checked"] is True
    else:
        with pytest.raises(ValueError, match=rf"V\[{v}\]"):
            revolucao.avalia(malha, H=malha.H, V=V)


def test_triangles_given_are_checked_against_the_meshs():
    perfil = revolucao.Perfil()
    malha, xadrez = revolucao.malha(perfil, 8, 6), revolucao.malha(perfil, 8, 6, diagonais="alternadas")
    np.testing.assert_array_equal(malha.V, xadrez.V)  # what the positions cannot tell
    assert revolucao.avalia(malha, K=malha.K, V=malha.V, F=malha.F.astype(np.int64))["positions_checked"] is True
    with pytest.raises(ValueError, match=r"F\[\d+\] = \[.*\], where the mesh's triangle is .*another mesh than --grade 8,6"):
        revolucao.avalia(malha, K=malha.K, F=xadrez.F)
    with pytest.raises(ValueError, match=r"F has shape \(3, 3\)"):
        revolucao.avalia(malha, K=malha.K, F=malha.F[:3])
    with pytest.raises(TypeError, match="float64"):
        revolucao.avalia(malha, K=malha.K, F=malha.F.astype(float))
    with pytest.raises(ValueError, match=r"V has shape"):
        revolucao.avalia(malha, K=malha.K, V=malha.V[:, :2])


def defeito_angular(V, F):
    """Gaussian curvature by the angle defect over a third of the incident area."""
    angulos, areas = np.zeros(len(V)), np.zeros(len(V))
    area = np.linalg.norm(np.cross(V[F[:, 1]] - V[F[:, 0]], V[F[:, 2]] - V[F[:, 0]]), axis=1) / 2
    for c in range(3):
        a, b, o = V[F[:, c]], V[F[:, (c + 1) % 3]], V[F[:, (c + 2) % 3]]
        u, w = b - a, o - a
        np.add.at(angulos, F[:, c], np.arctan2(np.linalg.norm(np.cross(u, w), axis=1), (u * w).sum(1)))
        np.add.at(areas, F[:, c], area / 3)
    return (2 * np.pi - angulos) / areas


# The estimators: the angle defect at the positions given, and one far finer than their
# rounding (the exact values off by 1e-5 of themselves).
ESTIMADORES = {"defect": lambda m, V: defeito_angular(V.astype(np.float64), m.F),
               "fine": lambda m, V: m.K * (1 + 1e-5 * np.sin(np.arange(len(m.K))))}
# (profile, grid, the positions' dtype the estimate is made from and given with, estimator,
# warned): float32 positions warn where their rounding is what the estimate's error is made of.
PRECISOES = [("padrao", 300, np.float32, "defect", True), ("padrao", 300, np.float64, "defect", False),
             ("toro:3,1", 300, np.float32, "defect", True), ("padrao", 100, np.float32, "defect", False),
             ("padrao", 300, None, "defect", False), ("padrao", 300, np.float32, "fine", False)]


@pytest.mark.parametrize("perfil,n,tipo,estimador,avisa", PRECISOES,
                         ids=[f"{p}-{n}-{np.dtype(t).name if t else 'no V'}-{e}" for p, n, t, e, _ in PRECISOES])
def test_float32_positions_are_named_where_they_limit_the_estimate(perfil, n, tipo, estimador, avisa):
    malha = revolucao.malha(revolucao.Perfil(perfil), n, n)
    V = malha.V.astype(tipo or np.float64)
    K = ESTIMADORES[estimador](malha, V)
    r = revolucao.avalia(malha, K=K, V=V if tipo else None)
    assert len(r["warnings"]) == int(avisa), r["warnings"]
    if avisa:
        assert "float32" in r["warnings"][0] and "--double" in r["warnings"][0] and "K " in r["warnings"][0]
        # the same estimate from the double positions is better by more than the rounding's share
        assert revolucao.avalia(malha, K=defeito_angular(malha.V, malha.F))["K"]["interior"]["rms"] < 0.6 * r["K"]["interior"]["rms"]


def le_vtk_mapa(caminho):
    """A legacy ASCII PolyData error map: its title, triangles and FIELD arrays."""
    with open(caminho) as f:
        linhas = f.read().split("\n")
    r = {"title": linhas[1], "arrays": {}}
    n = 2
    while n < len(linhas):
        partes = linhas[n].split()
        if partes and partes[0] == "POLYGONS":
            r["faces"] = np.array([[int(x) for x in l.split()[1:]] for l in linhas[n + 1:n + 1 + int(partes[1])]])
            n += int(partes[1])
        elif len(partes) == 4 and partes[1] == "1" and partes[3] == "float":
            r["arrays"][partes[0]] = np.array([float(x) for x in linhas[n + 1:n + 1 + int(partes[2])]])
            n += int(partes[2])
        n += 1
    return r


# The meshes an error map is written on: the viewer's grid (quads, split in two), a grid, a
# checkerboard, a closed chain.
MAPAS = [[], ["--grade", "8,5"], ["--grade", "8,5", "--diagonais", "alternadas"], ["--grade", "8,6", "--perfil", "toro:3,1"]]


@pytest.mark.parametrize("opcoes", MAPAS, ids=["visualizador", "grade", "alternadas", "toro"])
def test_the_error_map_has_the_meshs_triangles_and_each_errors_sign(opcoes, dados, tmp_path):
    dados(*opcoes, "--ply", str(tmp_path / "s.ply"))
    dados(*opcoes, "--csv", str(tmp_path / "s.csv"))
    faces = le_ply(tmp_path / "s.ply")["face"]["vertex_indices"]
    c = le_csv(tmp_path / "s.csv")
    # H too high by 1/4, K too low by 1/8 and missing at one vertex
    K = c["K"] - 0.125
    K[2] = np.nan
    colunas = np.stack([c["x"], c["y"], c["z"], c["H"] + 0.25, K], axis=1)
    linhas = [",".join("" if np.isnan(x) else "%.9g" % x for x in linha) for linha in colunas]
    (tmp_path / "e.csv").write_text("x,y,z,H,K\n" + "\n".join(linhas) + "\n")  # an empty field: no value
    for nome in ("m.ply", "m.vtk"):
        dados(*opcoes, "--avalia", str(tmp_path / "e.csv"), "--erros", str(tmp_path / nome))
    ply, vtk = le_ply(tmp_path / "m.ply"), le_vtk_mapa(tmp_path / "m.vtk")
    np.testing.assert_array_equal(ply["face"]["vertex_indices"], faces)
    np.testing.assert_array_equal(vtk["faces"], faces)
    for arrays in (ply["vertex"], vtk["arrays"]):
        for q, desvio in (("H", 0.25), ("K", -0.125)):
            erro = np.asarray(arrays[q + "_error"], dtype=np.float64)
            dado = ~np.isnan(np.asarray(arrays[q + "_estimate"], dtype=np.float64))
            assert (q == "H" and dado.all()) or (q == "K" and list(np.flatnonzero(~dado)) == [2])
            np.testing.assert_array_equal(np.isnan(erro), ~dado)
            np.testing.assert_allclose(erro[dado], desvio, rtol=1e-6, atol=1e-7)


@pytest.mark.parametrize("dupla", [False, True], ids=["9 digits", "--double"])
def test_float32_positions_in_a_files_text_are_named(dupla, dados, tmp_path):
    """The command's own CSV keeps positions to 9 digits, a float32's: an angle defect made from
    them on a fine grid is warned of; from the --double CSV's positions it is not."""
    opcoes = ["--grade", "200,200"]
    dados(*opcoes, *(["--double"] if dupla else []), "--csv", str(tmp_path / "g.csv"))
    with open(tmp_path / "g.csv") as f:
        nomes = f.readline().strip().split(",")
    V = np.loadtxt(tmp_path / "g.csv", delimiter=",", skiprows=1, usecols=[nomes.index(c) for c in "xyz"])
    K = defeito_angular(V, revolucao.malha(revolucao.Perfil(), 200, 200).F)
    np.savetxt(tmp_path / "e.csv", np.column_stack([V, K]), delimiter=",", header="x,y,z,K", comments="",
               fmt="%.17g" if dupla else ["%.9g"] * 3 + ["%.17g"])
    nota = json.loads(dados(*opcoes, "--avalia", str(tmp_path / "e.csv"), "--json", "-").stdout)
    assert nota["positions_checked"] is True
    assert len(nota["warnings"]) == (0 if dupla else 1) and all("--double" in w for w in nota["warnings"]), nota["warnings"]


def test_an_exchange_at_rounding_level_is_no_mistake():
    """k1 = k2 on a sphere but for rounding: given exchanged, the doubles differ by 1e-16."""
    malha = revolucao.malha(revolucao.Perfil("esfera:2"), 12, 10)
    assert 0 < np.abs(malha.k1 - malha.k2).max() < 1e-15
    r = revolucao.avalia(malha, k1=malha.k2, k2=malha.k1)
    assert r["diagnoses"] == [] and 0 < r["k1"]["interior"]["rms"] < 1e-15


def test_on_the_unit_sphere_negated_H_is_three_mistakes_alike():
    malha = revolucao.malha(revolucao.Perfil("esfera:1"), 12, 10)
    r = revolucao.avalia(malha, H=-malha.H)
    nomes = {d["name"]: set(d["alike"]) for d in r["diagnoses"]}
    assert nomes == {"other normal": {"K and H exchanged", "magnitudes"}, "K and H exchanged": {"other normal", "magnitudes"},
                     "magnitudes": {"other normal", "K and H exchanged"}}


# Meshes whose rows are given out of order: a rim and a pole, two poles, a closed chain jittered.
EM_ORDEM = [([], 24, 18, 0.0), (["--pontos", DOIS_POLOS], 20, 16, 0.0), (["--perfil", "toro:3,1"], 24, 18, 0.3)]


@pytest.mark.parametrize("opcao,n,m,tremor", EM_ORDEM, ids=["visualizador", "dois polos", "toro"])
def test_rows_in_any_order_score_as_in_vertex_order(opcao, n, m, tremor, dados, tmp_path):
    perfil = (cubica(opcao[1]) if opcao[0] == "--pontos" else revolucao.Perfil(opcao[1])) if opcao else revolucao.Perfil()
    malha = revolucao.malha(perfil, n, m, tremor=tremor, semente=4)
    V, F = malha.V, malha.F
    area = np.linalg.norm(np.cross(V[F[:, 1]] - V[F[:, 0]], V[F[:, 2]] - V[F[:, 0]]), axis=1) / 2
    A = np.zeros(len(V))
    for c in range(3):
        np.add.at(A, F[:, c], area / 3)
    # every value times its vertex's barycentric area, so that every vertex's areas are scored
    colunas = np.stack([malha.i, malha.k] + [getattr(malha, q) * A for q in ("K", "H", "k1", "k2")], axis=1)
    opcoes = ["--grade", f"{n},{m}", "--tremor", repr(tremor), "--semente", "4"] + opcao
    notas = []
    for nome, linhas in (("ordem", colunas), ("embaralhadas", colunas[np.random.default_rng(5).permutation(len(V))])):
        texto = "\n".join("%d,%d," % (a[0], a[1]) + ",".join("%.17g" % x for x in a[2:]) for a in linhas)
        (tmp_path / f"{nome}.csv").write_text("i,k,K,H,k1,k2\n" + texto + "\n")
        notas.append(json.loads(dados(*opcoes, "--avalia", str(tmp_path / f"{nome}.csv"), "--json", "-").stdout))
    em_ordem, embaralhadas = notas
    for nota in notas:
        assert sorted((d["name"], d["quantity"]) for d in nota["diagnoses"]) == sorted(
            ("integrated, barycentric area", q) for q in ("K", "H", "k1", "k2")), nota["diagnoses"]
        for d in nota["diagnoses"]:
            assert d["rms_after"] <= 1e-12 * d["rms_before"], d
    for q in ("K", "H", "k1", "k2"):
        for conjunto in (em_ordem[q], em_ordem[q]["interior"]):
            outro = embaralhadas[q] if conjunto is em_ordem[q] else embaralhadas[q]["interior"]
            for figura in ("n", "missing", "rms", "median", "max", "rel_median", "rel_max"):
                assert outro[figura] == pytest.approx(conjunto[figura], rel=1e-12), (q, figura)
