"""The module's values against closed forms of known surfaces."""
import numpy as np
import pytest

import revolucao
from conftest import DOIS_POLOS, cubica


def reta(r0, y0, r1, y1):
    """A straight profile from (r0, y0) to (r1, y1), evenly parametrised: a cylinder or a cone.
    The ends' differences are multiples of 3 so that every control point is exact in float32."""
    return revolucao.Perfil(pontos=[[r0 + (r1 - r0) * j / 3, y0 + (y1 - y0) * j / 3] for j in range(4)])


T = np.linspace(0, 1, 11)[:, None]
THETA = np.linspace(-3, 7, 13)[None, :]

# (r0, y0, r1, y1): rising and falling cylinders, cones opening up and down, a cone inwards.
RETAS = [(2, 0, 2, 3), (2, 3, 2, 0), (1, 0, 4, 3), (4, 0, 1, 1.5), (1, 3, 2.5, 0), (4, 1, 1, 5.5)]


@pytest.mark.parametrize("reta_", RETAS, ids=str)
def test_a_straight_profile_is_a_cylinder_or_a_cone(reta_):
    r0, y0, r1, y1 = reta_
    a = reta(*reta_).analisa(T, THETA)
    r = r0 + (r1 - r0) * T
    y = y0 + (y1 - y0) * T
    dr, dy = r1 - r0, y1 - y0
    L = np.hypot(dr, dy)
    forma = (11, 13)
    np.testing.assert_allclose(a["p"], np.stack(np.broadcast_arrays(r * np.cos(THETA), y, r * np.sin(THETA)), axis=-1), atol=1e-14)
    normal = np.stack(np.broadcast_arrays(dy * np.cos(THETA) + 0 * T, -dr + 0 * THETA, dy * np.sin(THETA)), axis=-1) / L
    np.testing.assert_allclose(a["normal"], normal, atol=1e-15)
    kp = -dy / (L * r) + 0 * THETA  # the parallel's normal curvature; the meridian is straight
    np.testing.assert_allclose(a["K"], np.zeros(forma), atol=1e-15)
    np.testing.assert_allclose(a["H"], kp / 2, rtol=1e-14)
    np.testing.assert_allclose(a["k1"], np.maximum(kp, 0), rtol=1e-14, atol=1e-15)
    np.testing.assert_allclose(a["k2"], np.minimum(kp, 0), rtol=1e-14, atol=1e-15)
    # d1 is the meridian where k1 is its 0, so the parallel otherwise.
    t1 = np.broadcast_to(np.array([dr, dy, 0.0]) / L, forma + (3,)).copy()
    t1[..., 0], t1[..., 2] = dr / L * np.cos(THETA), dr / L * np.sin(THETA)
    t2 = np.stack(np.broadcast_arrays(-np.sin(THETA), 0 * T, np.cos(THETA)), axis=-1)
    np.testing.assert_allclose(a["t1"], t1, atol=1e-15)
    np.testing.assert_allclose(a["t2"], t2, atol=1e-15)
    np.testing.assert_allclose(a["d1"], t1 if (kp <= 0).all() else t2, atol=1e-15)
    for nome, forma_esperada in {"p": forma + (3,), "K": forma, "d2": forma + (3,)}.items():
        assert a[nome].shape == forma_esperada and a[nome].dtype == np.float64


def test_a_rising_cylinders_mesh_has_its_closed_form_everywhere():
    m = revolucao.malha(reta(2, 0, 2, 3), 10, 6, tremor=0.3)
    np.testing.assert_allclose(np.hypot(m.V[:, 0], m.V[:, 2]), 2, rtol=1e-15)
    np.testing.assert_allclose(m.V[:, 1], 3 * m.t, rtol=1e-15)
    np.testing.assert_allclose(m.H, -0.25, rtol=1e-15)
    np.testing.assert_allclose(m.k2, -0.5, rtol=1e-15)
    np.testing.assert_allclose(m.K, 0, atol=1e-16)
    np.testing.assert_allclose(m.normal, m.V * [0.5, 0, 0.5], atol=1e-15)


def test_a_pole_is_umbilic_and_a_single_vertex():
    m = revolucao.malha(cubica(DOIS_POLOS), 8, 4)
    assert m.V.shape == (8 * 3 + 2, 3)
    for v in (0, -1):
        assert m.i[v] == 0 and m.theta[v] == 0 and not m.interior[v]
        assert m.k1[v] == m.k2[v] == m.H[v]
        assert m.K[v] == pytest.approx(m.k1[v] ** 2, rel=1e-15)
    assert (m.F[:8] == 0).any(axis=1).all()  # the fan round the first pole


def test_the_viewers_profile_agrees_with_its_own_derivatives():
    """Second check on a curved profile: the fundamental forms from finite differences of p."""
    perfil = revolucao.Perfil()
    t = np.linspace(0.05, 0.95, 19)
    theta = 0.4
    h = 1e-4
    pos = lambda tt, th: perfil.analisa(tt, th)["p"]
    Xt = (pos(t + h, theta) - pos(t - h, theta)) / (2 * h)
    Xth = (pos(t, theta + h) - pos(t, theta - h)) / (2 * h)
    Xtt = (pos(t + h, theta) - 2 * pos(t, theta) + pos(t - h, theta)) / h**2
    Xthth = (pos(t, theta + h) - 2 * pos(t, theta) + pos(t, theta - h)) / h**2
    a = perfil.analisa(t, theta)
    n = a["normal"]
    E, G = (Xt * Xt).sum(1), (Xth * Xth).sum(1)
    L, N = (Xtt * n).sum(1), (Xthth * n).sum(1)  # F = M = 0 on a surface of revolution
    np.testing.assert_allclose(a["K"], L * N / (E * G), rtol=1e-5)
    np.testing.assert_allclose(a["H"], (L / E + N / G) / 2, rtol=1e-5, atol=1e-7)
    np.testing.assert_allclose(np.cross(Xt, Xth) / np.linalg.norm(np.cross(Xt, Xth), axis=1)[:, None], n, atol=1e-7)


def test_zeros_are_where_the_analysis_changes_sign():
    perfil = revolucao.Perfil()
    for quantidade in ("K", "H", "k1", "k2"):
        z = revolucao.zeros(perfil, quantidade)
        assert z.dtype == np.float64 and (np.diff(z) > 0).all() and ((z >= 0) & (z <= 1)).all()
        assert len(z) > 0 or quantidade == "k2"
        valores = perfil.analisa(z, 0.0)[quantidade]
        np.testing.assert_allclose(valores, 0, atol=1e-9)
        dentro = z[(z > 1e-6) & (z < 1 - 1e-6)]
        lados = perfil.analisa(np.concatenate([dentro - 1e-6, dentro + 1e-6]), 0.0)[quantidade].reshape(2, -1)
        assert (np.sign(lados[0]) != np.sign(lados[1])).all()
    assert revolucao.zeros(reta(1, 0, 4, 3), "H").size == 0


def test_a_geodesic_on_a_cylinder_is_a_helix():
    g = revolucao.geodesica(reta(2, 0, 2, 3), 0.0, 0.5, np.radians(30), 3.0, passo=0.01)
    s = g["s"]
    np.testing.assert_allclose(g["theta"], 0.5 + np.sin(np.radians(30)) * s / 2, rtol=1e-12)
    np.testing.assert_allclose(g["p"][:, 1], np.cos(np.radians(30)) * s, rtol=1e-12)
    assert g["clairaut"] == pytest.approx(2 * 0.5, rel=1e-15)
    assert g["fim"] == "comprimento" and s[-1] == 3.0


# The presets' closed forms, from the point each analysis lands on (independent of how the
# chain parametrises it). R, r, a, c in model units.
T_CADEIA = np.linspace(0, 1, 41)[:, None]


def test_the_sphere_preset():
    a = revolucao.Perfil("esfera:2.5").analisa(T_CADEIA, THETA)
    np.testing.assert_allclose(np.linalg.norm(a["p"], axis=-1), 2.5, rtol=1e-14)
    np.testing.assert_allclose(a["normal"], a["p"] / 2.5, atol=1e-14)
    np.testing.assert_allclose(a["K"], 1 / 2.5**2, rtol=1e-13)
    for nome in ("H", "k1", "k2"):
        np.testing.assert_allclose(a[nome], -1 / 2.5, rtol=1e-13)


@pytest.mark.parametrize("R,r", [(3, 1), (2, 1.5), (10, 0.25)])
def test_the_torus_preset(R, r):
    perfil = revolucao.Perfil(f"toro:{R},{r}")
    assert perfil.fechado and perfil.segmentos == 4
    a = perfil.analisa(T_CADEIA, THETA)
    raio, y = np.hypot(a["p"][..., 0], a["p"][..., 2]), a["p"][..., 1]
    phi = np.arctan2(y, raio - R)  # the angle round the tube, 0 at the outer equator
    np.testing.assert_allclose(np.hypot(raio - R, y), r, atol=1e-14 * R)
    volta = np.unwrap(phi[:, 0])
    assert (np.diff(volta) > 0).all() and volta[-1] - volta[0] == pytest.approx(2 * np.pi)  # once round the tube, upwards
    fora = np.stack([np.cos(phi) * np.cos(THETA), np.sin(phi), np.cos(phi) * np.sin(THETA)], axis=-1)
    np.testing.assert_allclose(a["normal"], fora, atol=1e-13)  # out of the tube
    km, kp = -1 / r, -np.cos(phi) / (R + r * np.cos(phi))
    np.testing.assert_allclose(a["K"], km * kp, rtol=1e-12, atol=1e-14)
    np.testing.assert_allclose(a["H"], (km + kp) / 2, rtol=1e-12)
    np.testing.assert_allclose(a["k1"], np.maximum(km, kp), rtol=1e-12, atol=1e-14)
    np.testing.assert_allclose(a["k2"], np.minimum(km, kp), rtol=1e-12)
    z = revolucao.zeros(perfil, "K")
    np.testing.assert_allclose(np.sort(np.abs(perfil.analisa(z, 0.0)["p"][:, 0] - R)), [0, 0], atol=1e-11)  # top and bottom of the tube


@pytest.mark.parametrize("a_,c", [(2, 1), (1, 3)])
def test_the_ellipsoid_preset(a_, c):
    a = revolucao.Perfil(f"elipsoide:{a_},{c}").analisa(T_CADEIA, THETA)
    raio, y = np.hypot(a["p"][..., 0], a["p"][..., 2]), a["p"][..., 1]
    np.testing.assert_allclose((raio / a_) ** 2 + (y / c) ** 2, 1, rtol=1e-13)
    g = np.hypot(raio / a_**2, y / c**2)  # |grad| / 2 of the implicit form
    kp = -1 / (a_**2 * g)
    u = np.arctan2(y / c, raio / a_)
    km = -a_ * c / (a_**2 * np.sin(u) ** 2 + c**2 * np.cos(u) ** 2) ** 1.5
    np.testing.assert_allclose(a["K"], 1 / (a_**4 * c**2 * g**4), rtol=1e-12)
    np.testing.assert_allclose(a["K"], km * kp, rtol=1e-12)
    np.testing.assert_allclose(a["k1"], np.maximum(km, kp), rtol=1e-12)
    np.testing.assert_allclose(a["k2"], np.minimum(km, kp), rtol=1e-12)


def test_a_torus_mesh_is_closed_with_its_segments_on_the_parallels():
    m = revolucao.malha(revolucao.Perfil("toro:3,1"), 12, 8, tremor=0.2)
    assert m.V.shape == (96, 3) and m.F.shape == (192, 3)
    arestas = np.sort(np.concatenate([m.F[:, [0, 1]], m.F[:, [1, 2]], m.F[:, [2, 0]]]), axis=1)
    unicas, vezes = np.unique(arestas, axis=0, return_counts=True)
    assert (vezes == 2).all() and len(m.V) - len(unicas) + len(m.F) == 0  # a closed surface of genus 1
    assert m.interior.all()
    np.testing.assert_array_equal(m.s, np.floor(np.mod(m.t, 1) * 4).astype(int))
    normal_do_triangulo = np.cross(m.V[m.F[:, 1]] - m.V[m.F[:, 0]], m.V[m.F[:, 2]] - m.V[m.F[:, 0]])
    assert ((normal_do_triangulo * m.normal[m.F].sum(axis=1)).sum(axis=1) > 0).all()
