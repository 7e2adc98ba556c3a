"""Profiles written as formulas through the module: the red blood cell of Evans and Fung against
a symbolic computation of its surface (sympy, from the parametrisation in three dimensions, not
from the program's profile formulas), its zero lines, and the refusals."""
import mpmath
import numpy as np
import pytest
import sympy as sp

import revolucao

U, TH = sp.symbols("u theta", real=True)
DIGITOS = 40


def curvaturas_simbolicas(x, y):
    """K, H, k1, k2 of the surface X(u, theta) = (x cos theta, y, x sin theta), normal
    X_u x X_theta normalised, each curvature against it, as functions of (u, theta)."""
    X = sp.Matrix([x * sp.cos(TH), y, x * sp.sin(TH)])
    Xu, Xt = X.diff(U), X.diff(TH)
    n = Xu.cross(Xt)
    n = n / sp.sqrt(n.dot(n))
    E, F, G = Xu.dot(Xu), Xu.dot(Xt), Xt.dot(Xt)
    L, M, N = X.diff(U, 2).dot(n), X.diff(U).diff(TH).dot(n), X.diff(TH, 2).dot(n)
    K = (L * N - M * M) / (E * G - F * F)
    H = (E * N - 2 * F * M + G * L) / (2 * (E * G - F * F))
    return K, H


def hemacia(R):
    s = sp.sin(sp.pi * U)
    x = R * s
    y = -sp.Rational(1, 2) * R * sp.cos(sp.pi * U) * (sp.Rational(2072, 10000) + sp.Rational(20026, 10000) * s**2 -
                                                       sp.Rational(11228, 10000) * s**4)
    return x, y


@pytest.mark.parametrize("R", [1, 3.9])
def test_the_red_blood_cell_matches_a_symbolic_computation(R):
    Rs = sp.nsimplify(R)
    K, H = (sp.lambdify((U, TH), Q, "mpmath") for Q in curvaturas_simbolicas(*hemacia(Rs)))
    mpmath.mp.dps = DIGITOS
    p = revolucao.Perfil(f"hemacia:{R}")
    ts = [1e-6, 0.05, 0.13, 0.25, 0.4, 0.5, 0.61, 0.83, 0.97, 1 - 1e-6]
    thetas = [0.0, 1.9]
    a = p.analisa(np.array(ts)[:, None], np.array(thetas)[None, :])
    for i, t in enumerate(ts):
        for j, theta in enumerate(thetas):
            k, h = float(K(mpmath.mpf(t), mpmath.mpf(theta))), float(H(mpmath.mpf(t), mpmath.mpf(theta)))
            d = np.sqrt(max(h * h - k, 0))
            # rounding of the double analysis near the poles grows like 1/x
            tol = 1e-12 * max(1, 1 / (R * R)) / min(1, 1e3 * min(t, 1 - t))
            assert a["K"][i, j] == pytest.approx(k, abs=tol), (t, theta)
            assert a["H"][i, j] == pytest.approx(h, abs=tol * R), (t, theta)
            assert a["k1"][i, j] == pytest.approx(h + d, abs=tol * R), (t, theta)
            assert a["k2"][i, j] == pytest.approx(h - d, abs=tol * R), (t, theta)


def test_the_red_blood_cells_zero_lines_are_the_symbolic_roots():
    K, H = curvaturas_simbolicas(*hemacia(1))
    for nome, Q in (("K", K), ("H", H)):
        q = sp.lambdify(U, Q.subs(TH, 0), "numpy")
        # an independent count: the sign changes on a fine grid
        u = np.linspace(1e-4, 1 - 1e-4, 20001)
        v = q(u)
        mudancas = u[:-1][np.sign(v[:-1]) != np.sign(v[1:])]
        zeros = revolucao.zeros(revolucao.Perfil("hemacia:1"), nome)
        assert len(zeros) == len(mudancas), nome
        for z, m in zip(zeros, mudancas):
            assert abs(z - m) < 1e-4
            raiz = float(sp.nsolve(Q.subs(TH, 0), U, sp.Float(z, DIGITOS), prec=DIGITOS))
            assert z == pytest.approx(raiz, abs=2e-15), nome


def test_a_formula_is_a_profile_as_any_other():
    p = revolucao.Perfil("x = 2 + cos(2*pi*u); y = sin(2*pi*u)")
    assert p.fechado
    assert p.segmentos == 1
    assert p.texto == "x=2+cos(2*pi*u);y=sin(2*pi*u)"
    a = p.analisa(np.array([0.25]), np.array([0.0]))
    assert a["K"][0] == pytest.approx(0, abs=1e-15)  # the torus's top circle
    assert a["H"][0] == pytest.approx(-0.5, abs=1e-15)


@pytest.mark.parametrize("texto, diz", [
    ("x=2+foo(u);y=u", "unknown name 'foo' at column 5"),
    ("x=1+log(u);y=u", "log of a number <= 0 at u = 0"),
    ("x=(u-0.5)^2;y=u", "x = 0"),
    ("catenoide:1", "catenoide:c,h"),
])
def test_a_refused_formula_says_why(texto, diz):
    with pytest.raises(ValueError, match=diz.replace("(", r"\(").replace(")", r"\)").replace("^", r"\^")):
        revolucao.Perfil(texto)


def test_the_program_writes_a_formulas_text_in_its_files_and_refuses_with_status_two(tmp_path):
    import os
    import subprocess
    dados = os.environ["REVOLUCAO_DADOS"]
    r = subprocess.run([dados, "--perfil", "x = 2+cos(2*pi*u); y = sin(2*pi*u)", "--grade", "8,6", "--obj", "-"],
                       capture_output=True, text=True, check=True)
    assert r.stdout.startswith("# revolucao_final: solid of revolution of the chain x=2+cos(2*pi*u);y=sin(2*pi*u)\n")
    assert "closed; s is 0" in r.stdout
    assert r.stdout.count("\nv ") == 8 * 6  # closed: six parallels, none on the axis
    saida = tmp_path / "m.obj"
    r = subprocess.run([dados, "--perfil", "x=1+log(u);y=u", "--obj", str(saida)], capture_output=True, text=True)
    assert r.returncode == 2
    assert "log of a number <= 0 at u = 0" in r.stderr
    assert not saida.exists()
