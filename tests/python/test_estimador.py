"""An angle-defect estimator written in numpy (the README's), scored end to end by avalia."""
import numpy as np
import pytest

import revolucao
from conftest import DOIS_POLOS, cubica
from leia_me import funcao

defeito_angular = funcao("defeito_angular")


# (profile, diagonals, figure, the range its order of convergence must fall in). On the
# valence-6 grid the angle defect converges at second order (in rms on the viewer's profile,
# in the median on the two-pole one, where the rings next to the poles converge more slowly);
# on the checkerboard of valences 4 and 8 it does not converge at all, a known failing.
ORDENS = [
    (None, "iguais", "rms", 1.9, 2.1),
    (DOIS_POLOS, "iguais", "median", 1.9, 2.1),
    (None, "alternadas", "rms", -0.2, 0.2),
    (DOIS_POLOS, "alternadas", "rms", -0.2, 0.2),
]


@pytest.mark.parametrize("texto,diagonais,figura,menor,maior", ORDENS, ids=lambda x: str(x))
def test_the_angle_defects_order_of_convergence(texto, diagonais, figura, menor, maior):
    perfil = cubica(texto)
    figuras = []
    for n, m in [(24, 20), (48, 40), (96, 80)]:
        malha = revolucao.malha(perfil, n, m, diagonais=diagonais)
        K = defeito_angular(malha.V, malha.F)
        nota = revolucao.avalia(malha, K=K)["K"]["interior"]
        erro = (K - malha.K)[malha.interior]
        assert nota["n"] == erro.size
        assert nota["rms"] == pytest.approx(np.sqrt(np.mean(erro**2)), rel=1e-12)
        assert nota["median"] == pytest.approx(np.median(np.abs(erro)), rel=1e-14)
        assert nota["max"] == np.abs(erro).max()
        figuras.append(nota[figura])
    ordens = np.log2(np.array(figuras[:-1]) / np.array(figuras[1:]))
    assert ((ordens > menor) & (ordens < maior)).all(), ordens


def test_jitter_stops_the_angle_defect_converging():
    """Its known failing: on irregular triangles the angle defect has an O(1) error per vertex."""
    perfil = revolucao.Perfil()
    rms = [revolucao.avalia(m, K=defeito_angular(m.V, m.F))["K"]["interior"]["rms"]
           for m in (revolucao.malha(perfil, n, n, tremor=0.2, semente=3) for n in (40, 80))]
    assert rms[1] > 0.5 * rms[0], rms


@pytest.mark.parametrize("tremor", [0.0, 0.3])
def test_the_angle_defect_sums_to_zero_on_a_torus(tremor):
    """Gauss-Bonnet, exact on any closed mesh: the defects add up to 2 pi chi = 0 on a torus."""
    m = revolucao.malha(revolucao.Perfil("toro:3,1"), 40, 24, tremor=tremor, semente=5)
    area = np.linalg.norm(np.cross(m.V[m.F[:, 1]] - m.V[m.F[:, 0]], m.V[m.F[:, 2]] - m.V[m.F[:, 0]]), axis=1) / 2
    por_vertice = np.bincount(m.F.ravel(), weights=np.repeat(area / 3, 3), minlength=len(m.V))
    assert abs((defeito_angular(m.V, m.F) * por_vertice).sum()) < 1e-10
    nota = revolucao.avalia(m, K=defeito_angular(m.V, m.F))["K"]
    assert nota["interior"] == {k: v for k, v in nota.items() if k != "interior"}  # no rim: every vertex is inside
