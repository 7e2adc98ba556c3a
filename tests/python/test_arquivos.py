"""The module's meshes and geodesics against the files the command writes with the same options."""
import numpy as np
import pytest

import revolucao
from conftest import CILINDRO, DOIS_POLOS, cubica, le_csv, le_ply

# (the profile as the command takes it: --pontos's cubic or --perfil's chain, or nothing for the
# viewer's; N, M, diagonals, tremor, seed)
GRADES = [
    (None, 12, 7, "iguais", 0.0, 1),
    (None, 7, 5, "alternadas", 0.0, 1),
    (None, 9, 6, "iguais", 0.2, 9),
    (None, 16, 11, "alternadas", 0.45, 3),
    (("--pontos", CILINDRO), 5, 1, "iguais", 0.0, 1),
    (("--pontos", DOIS_POLOS), 8, 4, "alternadas", 0.3, 12345678901234),
    (("--perfil", "toro:3,1"), 10, 8, "alternadas", 0.2, 5),
    (("--perfil", "toro:2,0.5"), 7, 9, "iguais", 0.0, 1),
    (("--perfil", "esfera:2"), 9, 6, "iguais", 0.3, 2),
    (("--perfil", "elipsoide:1,3"), 11, 7, "alternadas", 0.0, 1),
    (("--perfil", "1,0 2,1,0.5 3,3; 3,3 4,5 3,6"), 6, 10, "iguais", 0.1, 8),
]


def perfil_de(dado):
    if dado is None:
        return revolucao.Perfil()
    opcao, texto = dado
    return cubica(texto) if opcao == "--pontos" else revolucao.Perfil(texto)


@pytest.fixture(scope="module", params=GRADES, ids=lambda g: f"{g[0][1] if g[0] else 'visualizador'}-{g[1]}x{g[2]}-{g[3]}-{g[4]}")
def par(request, dados, tmp_path_factory):
    """The module's mesh and the command's PLY and CSV of the same grid."""
    dado, n, m, diagonais, tremor, semente = request.param
    pasta = tmp_path_factory.mktemp("malha")
    opcoes = ["--grade", f"{n},{m}", "--diagonais", diagonais, "--tremor", repr(tremor), "--semente", str(semente)]
    dados(*opcoes, *(dado or ()), "--ply", str(pasta / "m.ply"), "--csv", str(pasta / "m.csv"))
    malha = revolucao.malha(perfil_de(dado), n, m, diagonais=diagonais, tremor=tremor, semente=semente)
    return malha, le_ply(pasta / "m.ply"), le_csv(pasta / "m.csv")


def bits(x):
    return np.asarray(x, dtype=np.float32).view(np.uint32)


def test_vertices_rounded_to_float32_are_the_plys_bit_for_bit(par):
    malha, ply, _ = par
    v = ply["vertex"]
    assert malha.V.dtype == np.float64 and malha.V.shape == (len(v), 3)
    np.testing.assert_array_equal(bits(malha.V), np.stack([v["x"], v["y"], v["z"]], axis=1).view(np.uint32))


def test_every_value_rounded_to_float32_is_the_plys(par):
    malha, ply, _ = par
    v = ply["vertex"]
    pares = {"normal": ("nx", "ny", "nz"), "d1": ("d1x", "d1y", "d1z"), "d2": ("d2x", "d2y", "d2z")}
    for nome, colunas in pares.items():
        np.testing.assert_array_equal(bits(getattr(malha, nome)), np.stack([v[c] for c in colunas], axis=1).view(np.uint32), nome)
    for nome in ("K", "H", "k1", "k2", "t", "theta"):
        np.testing.assert_array_equal(bits(getattr(malha, nome)), v[nome].view(np.uint32), nome)
    np.testing.assert_array_equal(malha.i, v["i"])
    np.testing.assert_array_equal(malha.k, v["k"])
    if "s" in v.dtype.names:  # a chain's segment
        np.testing.assert_array_equal(malha.s, v["s"])
    else:
        assert (malha.s == 0).all()


def test_triangles_are_the_plys_in_order_and_winding(par):
    malha, ply, _ = par
    f = ply["face"]
    assert malha.F.dtype == np.int32
    assert (f["n"] == 3).all()
    np.testing.assert_array_equal(malha.F, f["vertex_indices"])


def test_the_csv_has_the_same_values(par):
    """As numbers: the text keeps no sign of a zero."""
    malha, _, csv = par
    colunas = {"x": malha.V[:, 0], "y": malha.V[:, 1], "z": malha.V[:, 2], "K": malha.K, "H": malha.H, "k1": malha.k1,
               "k2": malha.k2, "t": malha.t, "theta": malha.theta, "nx": malha.normal[:, 0], "d1z": malha.d1[:, 2]}
    for nome, valor in colunas.items():
        np.testing.assert_array_equal(np.float32(valor), np.float32(csv[nome]), nome)
    np.testing.assert_array_equal(malha.i, csv["i"])
    np.testing.assert_array_equal(malha.k, csv["k"])


def test_the_mesh_is_the_exact_analysis_at_its_own_parameters(par):
    malha = par[0]
    a = malha.perfil.analisa(malha.t, malha.theta)  # a jittered closed chain's t as it is, outside [0, 1] too
    if malha.perfil.fechado:
        np.testing.assert_array_equal(malha.perfil.analisa(np.mod(malha.t, 1), malha.theta)["p"], a["p"])
    polo = (malha.t == 0) | (malha.t == 1)
    np.testing.assert_array_equal(a["p"], malha.V)
    for nome in ("normal", "d1", "d2", "K", "H", "k1", "k2"):
        np.testing.assert_array_equal(a[nome][~polo], getattr(malha, nome)[~polo], nome)
    assert (malha.k1 >= malha.k2).all()
    if not malha.perfil.fechado and malha.perfil.segmentos == 1:
        np.testing.assert_array_equal(malha.interior, (malha.k > 0) & (malha.k < malha.m))


@pytest.mark.parametrize("grade", [GRADES[2], GRADES[6], GRADES[10]], ids=["visualizador", "toro", "cadeia"])
def test_every_double_is_the_double_plys(dados, tmp_path, grade):
    """--double writes the analysis's own doubles: the module's arrays are them, bit for bit."""
    dado, n, m, diagonais, tremor, semente = grade
    opcoes = ["--grade", f"{n},{m}", "--diagonais", diagonais, "--tremor", repr(tremor), "--semente", str(semente)]
    dados(*opcoes, *(dado or ()), "--double", "--ply", str(tmp_path / "d.ply"))
    v = le_ply(tmp_path / "d.ply")["vertex"]
    malha = revolucao.malha(perfil_de(dado), n, m, diagonais=diagonais, tremor=tremor, semente=semente)
    colunas = {"V": ("x", "y", "z"), "normal": ("nx", "ny", "nz"), "d1": ("d1x", "d1y", "d1z"), "d2": ("d2x", "d2y", "d2z")}
    for nome, trio in colunas.items():
        np.testing.assert_array_equal(getattr(malha, nome).view(np.uint64), np.stack([v[c] for c in trio], axis=1).view(np.uint64), nome)
    for nome in ("K", "H", "k1", "k2", "t", "theta"):
        np.testing.assert_array_equal(getattr(malha, nome).view(np.uint64), v[nome].view(np.uint64), nome)


# (profile, start t, theta and psi in degrees, length)
GEODESICAS = [(None, 0.5, 10, 40, 3), (None, 0.0, 0, 30, 2), (None, 0.3, -20, 90, 5), (None, 0.7, 5, 180, 4),
              (("--perfil", "toro:3,1"), 0.1, 0, 60, 20), (("--perfil", "esfera:2"), 0.3, 0, 0, 8)]


@pytest.mark.parametrize("dado,t,teta,psi,comprimento", GEODESICAS)
def test_the_geodesic_is_the_commands_path(dados, tmp_path, dado, t, teta, psi, comprimento):
    caminho = tmp_path / "g.csv"
    dados(*(dado or ()), "--geodesica", f"{t},{teta},{psi},{comprimento}", "--passo", "0.01", "--csv", str(caminho))
    c = le_csv(caminho)
    g = revolucao.geodesica(perfil_de(dado), t, np.radians(teta), np.radians(psi), comprimento, passo=0.01)
    for nome in ("s", "t", "theta", "psi"):
        np.testing.assert_array_equal(g[nome], c[nome], nome)
    np.testing.assert_array_equal(g["p"], np.stack([c["x"], c["y"], c["z"]], axis=1))
    assert g["clairaut"] == c["clairaut"][0]
