"""Refusals: every wrong input raises TypeError or ValueError with a message, never crashes."""
import numpy as np
import pytest

import revolucao
from conftest import CILINDRO, DOIS_POLOS, cubica

# Profiles the builder refuses, each for another reason.
RECUSADOS = ["0,0,1,0,-3,2,1,4", "0,0,1,1,2,1,3,3", "1,0,1,0,2,1,3,3", "1,0,2,1,3,2,0,3"]


@pytest.mark.parametrize("texto", RECUSADOS)
def test_a_refused_profile_raises_the_command_lines_message(texto, dados):
    r = dados("--pontos", texto, "--csv", "-", estado=2)
    with pytest.raises(ValueError) as e:
        revolucao.Perfil(pontos=np.array(texto.split(","), dtype=float).reshape(4, 2))
    assert r.stderr == f"revolucao_dados: {e.value}\n"


@pytest.mark.parametrize("texto", ["1,2,3", "1,0 2,nan", "toro:1,3", "cubo:1", "1,0 2,1; 2,1 2,2", "0,0 1,1 2,2", "toro:3,1; 1,1"])
def test_a_refused_chain_or_preset_raises_the_command_lines_message(texto, dados):
    r = dados("--perfil", texto, "--csv", "-", estado=2)
    with pytest.raises(ValueError) as e:
        revolucao.Perfil(texto)
    assert r.stderr in (f"revolucao_dados: --perfil: {e.value}\n", f"revolucao_dados: {e.value}\n")


def test_a_grid_refused_for_its_profile_raises_the_command_lines_message(dados):
    r = dados("--pontos", DOIS_POLOS, "--grade", "5,1", "--csv", "-", estado=2)
    with pytest.raises(ValueError) as e:
        revolucao.malha(cubica(DOIS_POLOS), 5, 1)
    assert str(e.value) in r.stderr and "M >= 2" in str(e.value)


def test_the_profile_text_reads_back_as_the_same_profile():
    for p in (revolucao.Perfil(), revolucao.Perfil("toro:3,1"), revolucao.Perfil(" 1,0 2,1,0.5\t3,3 ; 3,3 4,5 "), cubica(CILINDRO)):
        q = revolucao.Perfil(p.texto)
        assert (q.texto, q.fechado, q.segmentos) == (p.texto, p.fechado, p.segmentos) and repr(q) == repr(p)
        np.testing.assert_array_equal(revolucao.malha(p, 5, 4).V, revolucao.malha(q, 5, 4).V)
    assert revolucao.Perfil().texto == "padrao" and revolucao.Perfil("toro:3,1").texto == "toro:3,1"
    assert (revolucao.Perfil().fechado, revolucao.Perfil().segmentos) == (False, 1)
    assert (revolucao.Perfil("toro:3,1").fechado, revolucao.Perfil("toro:3,1").segmentos) == (True, 4)


P = revolucao.Perfil()
M = revolucao.malha(P, 6, 4)
NV = len(M.t)

CASOS = [
    # (call, exception, words of the message)
    (lambda: revolucao.Perfil("1,2,3"), ValueError, "segment 1 has 1 point"),
    (lambda: revolucao.Perfil("1,0 2,nan"), ValueError, "segment 1"),
    (lambda: revolucao.Perfil("toro:1,3"), ValueError, "toro"),
    (lambda: revolucao.Perfil("cubo:1"), ValueError, "unknown preset"),
    (lambda: revolucao.Perfil("1,0 2,1; 2,1 2,2"), ValueError, "cannot be analysed"),
    (lambda: revolucao.Perfil(texto=3), TypeError, ""),
    (lambda: revolucao.Perfil(CILINDRO, pontos=np.zeros(8)), ValueError, "not both"),
    (lambda: revolucao.Perfil(pontos=[1, 2, 3]), ValueError, r"shape \(3,\)"),
    (lambda: revolucao.Perfil(pontos=np.zeros((2, 4))), ValueError, r"shape \(2, 4\)"),
    (lambda: revolucao.Perfil(pontos=["a"] * 8), TypeError, "real numbers"),
    (lambda: revolucao.Perfil(pontos=np.ones(8, dtype=complex)), TypeError, "complex"),
    (lambda: revolucao.Perfil(pontos=[2, 0, 2, 1, 2, np.inf, 2, 3]), ValueError, "cannot be analysed"),
    (lambda: revolucao.Perfil(pontos=[2, 0, 2, 1, 2, -1e300, 2, 3]), ValueError, "cannot be analysed"),
    (lambda: P.analisa(1.5, 0), ValueError, r"t = 1.5 is outside \[0, 1\]"),
    (lambda: P.analisa([[0.1, 0.2], [-0.1, 0.3]], 0), ValueError, r"t\[1, 0\] = -0.1"),
    (lambda: P.analisa(0.5, [0, np.nan]), ValueError, r"theta\[1\] = nan is not finite"),
    (lambda: P.analisa([np.inf], 0), ValueError, r"t\[0\] = inf"),
    (lambda: P.analisa(np.zeros(3), np.zeros(4)), ValueError, "broadcast"),
    (lambda: P.analisa("0.5", 0), TypeError, "dtype <U3"),
    (lambda: P.analisa([True], 0), TypeError, "dtype bool"),
    (lambda: P.analisa(0.5, np.array([object()])), TypeError, "dtype object"),
    (lambda: P.analisa(0.5, 1j), TypeError, "complex"),
    (lambda: revolucao.malha(P, 2, 4), ValueError, "N >= 3"),
    (lambda: revolucao.malha(P, 6, 0), ValueError, "M >= 1"),
    (lambda: revolucao.malha(P, 40000, 40000), ValueError, "2\\^28"),
    (lambda: revolucao.malha(P, 6, 4, diagonais="cruzadas"), ValueError, "iguais"),
    (lambda: revolucao.malha(P, 6, 4, tremor=0.5), ValueError, "tremor"),
    (lambda: revolucao.malha(P, 6, 4, tremor=np.nan), ValueError, "tremor"),
    (lambda: revolucao.malha(P, "6", 4), TypeError, ""),
    (lambda: revolucao.malha(P, 6, 4, semente=-1), TypeError, ""),
    (lambda: revolucao.malha(CILINDRO, 6, 4), TypeError, ""),
    (lambda: revolucao.avalia(M), ValueError, "at least one"),
    (lambda: revolucao.avalia(M, K=np.zeros(NV + 1)), ValueError, rf"shape \({NV + 1},\).*\({NV},\)"),
    (lambda: revolucao.avalia(M, H=np.zeros((NV, 1))), ValueError, rf"shape \({NV}, 1\)"),
    (lambda: revolucao.avalia(M, k1=np.where(np.arange(NV) == 3, -np.inf, 0)), ValueError, r"k1\[3\] = -inf is not finite"),
    (lambda: revolucao.avalia(M, k2=np.full(NV, 1e101)), ValueError, r"k2\[0\] = 1e\+101 is larger in magnitude than 1e100"),
    (lambda: revolucao.avalia(M, K=np.zeros(NV, dtype=complex)), TypeError, "complex"),
    (lambda: revolucao.avalia(M, np.zeros(NV)), TypeError, ""),
    (lambda: revolucao.avalia(P, K=np.zeros(NV)), TypeError, ""),
    (lambda: revolucao.geodesica(P, 1.2, 0, 0, 1), ValueError, "0 <= t <= 1"),
    (lambda: revolucao.geodesica(P, 0.5, np.nan, 0, 1), ValueError, "theta must be finite"),
    (lambda: revolucao.geodesica(P, 0.5, 0, 0, 0), ValueError, "greater than 0"),
    (lambda: revolucao.geodesica(P, 0.5, 0, 0, 2e4), ValueError, "at most 1e4"),
    (lambda: revolucao.geodesica(P, 0.5, 0, 0, 1, passo=2), ValueError, "not be longer"),
    (lambda: revolucao.geodesica(P, 0.5, 0, 0, 1e4, passo=1e-4), ValueError, "1e7 steps"),
    (lambda: revolucao.geodesica(P, 0.5, 0, "a", 1), TypeError, ""),
    (lambda: revolucao.zeros(P, "G"), ValueError, "'K', 'H', 'k1', 'k2'"),
    (lambda: revolucao.zeros(cubica(CILINDRO), "K"), ValueError, "everywhere"),
]


@pytest.mark.parametrize("chamada,erro,texto", CASOS, ids=[f"{n}-{c[1].__name__}" for n, c in enumerate(CASOS)])
def test_wrong_inputs_raise(chamada, erro, texto):
    with pytest.raises(erro, match=texto):
        chamada()


def test_the_meshs_arrays_are_read_only():
    for nome in ("V", "F", "K", "interior", "t"):
        with pytest.raises(ValueError, match="read-only"):
            getattr(M, nome)[0] = 0


def test_every_function_is_documented_with_shapes_dtypes_and_conventions():
    texto = revolucao.__doc__ + "".join(f.__doc__ for f in (revolucao.Perfil, revolucao.Perfil.analisa, revolucao.malha,
                                                          revolucao.avalia, revolucao.geodesica, revolucao.zeros))
    for palavra in ("float64", "int32", "S x 3", "V x 3", "radians", "1/units^2", "k1 >= k2", "away from the axis", "ValueError", "TypeError"):
        assert palavra in texto, palavra


# Every entry that takes numbers, as a function of one array of them: the result it gives.
ENTRADAS = {
    "analisa t": lambda a: P.analisa(a / 4, 0.3)["K"],
    "analisa theta": lambda a: P.analisa(0.4, a)["p"],
    "Perfil pontos": lambda a: revolucao.malha(revolucao.Perfil(pontos=a * 0 + np.array([2, 0, 2, 1, 2, 2, 2, 3])), 5, 2).V,
    "avalia K": lambda a: revolucao.avalia(M, K=np.resize(a, NV))["K"]["rms"],
}
TIPOS = [np.longdouble, np.float16, np.float32, np.uint8, np.uint16, np.uint64, np.int8, np.int64]


@pytest.mark.parametrize("tipo", TIPOS, ids=lambda t: np.dtype(t).name)
@pytest.mark.parametrize("entrada", ENTRADAS, ids=str)
def test_every_real_dtype_is_taken_as_its_float64_values(entrada, tipo):
    valores = np.array([0, 1, 2, 3, 4, 1, 2, 3])
    esperado = ENTRADAS[entrada](valores.astype(np.float64))
    np.testing.assert_array_equal(ENTRADAS[entrada](valores.astype(tipo)), esperado)


def test_a_long_double_beyond_a_doubles_range_is_refused_as_infinite():
    enorme = np.array([np.longdouble("1e400")])
    if not np.isinf(enorme.astype(np.float64)).all():
        pytest.skip("long double is double on this machine")
    with pytest.raises(ValueError, match=r"theta\[0\] = inf is not finite"):
        P.analisa(0.5, enorme)
    with pytest.raises(ValueError, match=r"K\[0\] = inf is not finite"):
        revolucao.avalia(M, K=np.resize(enorme, NV))
