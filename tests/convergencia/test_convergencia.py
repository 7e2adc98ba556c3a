"""The convergence study's own helpers: its PLY reader, MeshLab's scripts and the turning of
MeshLab's qualities into the program's convention, the literature's table and the fitted orders;
and the study itself run whole on a small part of it, with a user's estimator. (make convergencia
runs every estimator on every grid; it is not a test.)"""
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

import numpy as np
import pytest

import convergencia
import literatura
import meshlab
from ply import vertices_ply_de


def ply_binario(propriedades, linhas, outro_primeiro=False):
    """A binary little-endian PLY: vertex properties [(type, name)], rows of values, one triangle."""
    formatos = {"float": "f", "double": "d", "int": "i", "uchar": "B"}
    cabecalho = ["ply", "format binary_little_endian 1.0", "comment a test"]
    if outro_primeiro:
        cabecalho += ["element face 1", "property list uchar int vertex_indices"]
    cabecalho += ["element vertex %d" % len(linhas)] + ["property %s %s" % p for p in propriedades]
    if not outro_primeiro:
        cabecalho += ["element face 1", "property list uchar int vertex_indices"]
    corpo = b"".join(struct.pack("<" + "".join(formatos[t] for t, _ in propriedades), *l) for l in linhas)
    return ("\n".join(cabecalho + ["end_header"]) + "\n").encode() + corpo + struct.pack("<Biii", 3, 0, 1, 2)


def test_ply_reads_every_vertex_property_by_name_and_type():
    props = [("float", "x"), ("float", "y"), ("float", "z"), ("int", "k"), ("double", "quality"), ("uchar", "s")]
    linhas = [(0.5, -1.25, 2.0, 7, 0.1, 3), (1.0, 2.0, 3.0, -2, -1e-300, 0), (4.0, 5.0, 6.0, 0, 1e300, 255)]
    v = vertices_ply_de(ply_binario(props, linhas))
    assert list(v) == ["x", "y", "z", "k", "quality", "s"]
    for j, (_, nome) in enumerate(props):
        assert v[nome].tolist() == [l[j] for l in linhas]


@pytest.mark.parametrize("dados", [
    b"ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nend_header\n1\n",
    ply_binario([("float", "x")], [(1.0,)], outro_primeiro=True),
    b"solid stl\n",
])
def test_ply_refuses_what_it_would_misread(dados):
    with pytest.raises(ValueError):
        vertices_ply_de(dados)


def test_meshlab_qualities_are_turned_to_the_programs_side_and_ordered():
    q = {"K": [0.25, -1.0, 0.0], "H": [0.5, 0.0, -0.5], "min": [0.5, -2.0, 1.0], "max": [0.5, 0.5, 0.0]}
    e = meshlab.estimativas_de(q, -1.0)
    assert e["K"].tolist() == [0.25, -1.0, 0.0]  # K does not depend on the side
    assert e["H"].tolist() == [-0.5, 0.0, 0.5]
    # MeshLab's min and max, turned, swap their order: k1 is the larger at every vertex.
    assert e["k1"].tolist() == [-0.5, 2.0, 0.0]
    assert e["k2"].tolist() == [-0.5, -0.5, -1.0]
    assert set(meshlab.estimativas_de({"K": [1.0], "H": [2.0]}, 1.0)) == {"K", "H"}


def test_the_csv_has_the_scorers_columns_and_float_precision(tmp_path):
    caminho = tmp_path / "e.csv"
    meshlab.escreve_csv({"H": np.array([1 / 3, -2.5]), "K": np.array([1e-7, 3.0])}, caminho)
    linhas = caminho.read_text().splitlines()
    assert linhas[0] == "K,H"
    valores = np.array([[float(x) for x in l.split(",")] for l in linhas[1:]])
    assert np.allclose(valores, [[1e-7, 1 / 3], [3.0, -2.5]], rtol=1e-8, atol=0)


# Which of the filter's choices each of MeshLab's quantities must select.
ESCOLHAS = {meshlab.DISCRETAS: {"H": "Mean", "K": "Gaussian"},
            meshlab.PRINCIPAIS: {"H": "Mean Curvature", "K": "Gaussian Curvature", "min": "Min Curvature",
                                 "max": "Max Curvature"}}


@pytest.mark.parametrize("estimador", meshlab.ESTIMADORES, ids=lambda e: e.nome)
def test_each_script_recomputes_the_normals_then_runs_the_filter_with_the_right_choices(estimador):
    roteiros = estimador.roteiros()
    assert set(roteiros) == set(ESCOLHAS[estimador.filtro])
    for nome, texto in roteiros.items():
        filtros = ET.fromstring(texto.split("\n", 1)[1]).findall("filter")
        assert [f.get("name") for f in filtros] == ["Re-Compute Vertex Normals", estimador.filtro]
        escolhidos = {}
        for p in filtros[1].findall("Param"):
            if p.get("type") == "RichEnum":
                assert int(p.get("enum_cardinality")) == len([k for k in p.keys() if k.startswith("enum_val")])
                escolhidos[p.get("name")] = p.get("enum_val" + p.get("value"))
        mapa = "CurvatureType" if estimador.filtro == meshlab.DISCRETAS else "CurvColorMethod"
        assert escolhidos[mapa] == ESCOLHAS[estimador.filtro][nome]
        if estimador.filtro == meshlab.PRINCIPAIS:
            assert escolhidos["Method"] == meshlab.METODOS_PRINCIPAIS[estimador.metodo]


@pytest.mark.parametrize("estimador, malha, grandeza, esperado", [
    ("VTK", "iguais", "K", ("2", "BCM03")),
    ("VTK", "alternadas", "K", ("0", "BCM03")),
    ("ML discrete", "alternadas", "K", None),
    ("VTK", "iguais", "H", None),
    ("VTK", "tremor 0.2", "K", None),
    ("CGAL", "tremor 0.2", "k2", (">=1", "CP05")),
    ("ML quadric", "alternadas", "H", (">=1", "CP05")),
    ("ML Taubin", "iguais", "K", None),
])
def test_literature_lookup(estimador, malha, grandeza, esperado):
    assert literatura.literatura(estimador, malha, grandeza) == esperado


def test_the_literature_names_only_what_the_study_runs():
    estimadores = {e.nome for e in convergencia.ESTIMADORES}
    malhas = {m[0] for m in convergencia.MALHAS}
    for nomes, ms, grandezas, _, ref in literatura.TABELA:
        assert set(nomes) <= estimadores and set(ms) <= malhas and set(grandezas) <= set(convergencia.GRANDEZAS)
        assert ref in literatura.REFERENCIAS


def test_orders_are_fitted_over_the_grids_run_and_over_the_early_ones():
    hs = [1.0 / m for _, m in convergencia.GRADES]
    # Second order, then a floor on the last two grids.
    erros = [3.0 * h ** 2 for h in hs[:4]] + [3.0 * hs[3] ** 2] * 2
    tudo, cedo = convergencia.ordens(erros)
    assert cedo == pytest.approx(2.0)
    assert tudo < 1.5
    # A grid not run is left out of both fits.
    tudo, cedo = convergencia.ordens([0.5 * h for h in hs[:-1]] + [None])
    assert (tudo, cedo) == (pytest.approx(1.0), pytest.approx(1.0))


@pytest.mark.parametrize("valores, fora, esperado", [
    ([0.5, 0.49, 0.51], 1, -1.0),    # positive on an outward sphere: the program's is negative
    ([-0.5, -0.49, -0.51], 1, 1.0),
    ([0.5, 0.49, 0.51], -1, 1.0),    # a sphere facing inwards turns the answer
    ([0.5, -0.5, 0.5, -0.5, 0.5], 1, None),  # no one sign: refused
])
def test_the_sign_of_H_is_read_from_the_sphere(valores, fora, esperado):
    assert convergencia.sinal_de(valores, fora) == esperado


ESTIMADOR_DE_TESTE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "estimador_de_teste.py")


def tabela_markdown(caminho):
    """The first table of the study's Markdown (the orders): its rows as lists of cells."""
    linhas = []
    for linha in open(caminho).read().split("\n\n")[0].splitlines()[2:]:
        linhas.append([c.strip() for c in linha.strip("|").split("|")])
    return linhas


# The study run whole on a part of itself: a user's estimator giving some or all of the four
# quantities, beside VTK, on three small grids of two profiles; each quantity it gives, and
# only those, is tabled with its order, 2 on every profile, and the plot is drawn.
@pytest.mark.parametrize("grandezas", ["K,H", "K,H,k1,k2", "H"])
def test_the_study_runs_a_users_estimator_end_to_end(tmp_path, grandezas):
    comando = "%s %s {ply} {saida} %s" % (sys.executable, ESTIMADOR_DE_TESTE, grandezas)
    grafico, markdown = tmp_path / "convergencia.png", tmp_path / "convergencia.md"
    r = subprocess.run([sys.executable, convergencia.__file__, "--dados", os.environ["REVOLUCAO_DADOS"],
                        "--pasta", str(tmp_path / "malhas"), "--grafico", str(grafico), "--markdown", str(markdown),
                        "--grades", "18,16", "36,32", "72,64", "--perfis", "vase,torus", "--malhas", "iguais",
                        "--estimadores", "VTK", "--estimador", comando, "--processos", "2"],
                       capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    assert grafico.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    ordens_lidas = {(l[0], l[1]): l[3:] for l in tabela_markdown(markdown)}
    assert sorted(g for e, g in ordens_lidas if e == "yours") == sorted(grandezas.split(","))
    for g in grandezas.split(","):
        assert ordens_lidas[("yours", g)] == ["2.00", "2.00"]
    assert {g for e, g in ordens_lidas if e == "VTK"} == {"K", "H"}
    assert os.listdir(tmp_path / "malhas") == []


def test_the_plot_has_a_line_for_every_estimator_the_study_may_run(tmp_path, monkeypatch):
    import matplotlib.figure
    estimadores = convergencia.ESTIMADORES + [convergencia.Estimador("yours", "yours", ["K", "H"])]
    monkeypatch.setattr(convergencia, "ESTIMADORES", estimadores)
    hs = [1.0 / m for _, m in convergencia.GRADES]
    resultados = {(p.nome, m[0], e.nome, g): [(i + 1) * h ** 2 for h in hs]
                  for p in convergencia.PERFIS for m in convergencia.MALHAS
                  for i, e in enumerate(estimadores) for g in ["K", "H"]}
    figuras = []
    monkeypatch.setattr(matplotlib.figure.Figure, "savefig", lambda fig, *a, **k: figuras.append(fig))
    convergencia.desenha(resultados, str(tmp_path / "c.png"))
    (fig,) = figuras
    for ax in fig.axes:
        rotulos = [t.get_text() for t in ax.get_legend().get_texts()]
        curvas = [r for r in rotulos if not r.startswith("slope")]
        assert len(curvas) == len(estimadores)
        for e, r in zip(estimadores, curvas):
            assert r.startswith(e.nome + " 2.00"), (e.nome, r)
        cores = [l.get_color() for l in ax.get_lines()[:len(estimadores)]]
        assert len(set(cores)) == len(estimadores)
