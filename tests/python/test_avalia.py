"""The scorer from Python against numpy's figures and against the command's own scores."""
import json

import numpy as np
import pytest

import revolucao
from conftest import DOIS_POLOS, cubica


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
        assert revolucao.avalia(malha, **estimativas) == json.load(f)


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
]


@pytest.mark.parametrize("engano,nome", ENGANOS, ids=[n for _, n in ENGANOS])
def test_a_usual_mistake_is_named(engano, nome):
    malha = revolucao.malha(revolucao.Perfil(), 24, 20)
    r = revolucao.avalia(malha, **engano(malha))
    nomes = {d["name"] for d in r["diagnoses"]}
    assert nome in nomes, r["diagnoses"]
    for d in r["diagnoses"]:
        assert d["rms_after"] <= 0.25 * d["rms_before"]
