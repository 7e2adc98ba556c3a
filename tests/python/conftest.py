"""Shared by the module's tests: the command they compare against, and its files read back."""
import os
import subprocess

import numpy as np
import pytest

import revolucao

# A rising line, a cylinder of radius 2, and a profile with a pole at each end.
CILINDRO = "2,0,2,1,2,2,2,3"
DOIS_POLOS = "0,0,2,0,2,3,0,3"


@pytest.fixture(scope="session")
def dados():
    """Runs revolucao_dados (the build passes its path) with arguments; returns the result."""
    programa = os.environ["REVOLUCAO_DADOS"]

    def roda(*argumentos, estado=0):
        r = subprocess.run([programa, *argumentos], capture_output=True, text=True, timeout=120)
        assert r.returncode == estado, r.stderr
        return r

    return roda


def le_ply(caminho):
    """The vertex and face elements of a binary little-endian PLY, as structured arrays."""
    with open(caminho, "rb") as f:
        bruto = f.read()
    fim = bruto.index(b"end_header\n") + len(b"end_header\n")
    tipos = {"float": "<f4", "int": "<i4", "uchar": "u1", "double": "<f8"}
    elementos = []
    for linha in bruto[:fim].decode().splitlines():
        partes = linha.split()
        if partes[0] == "format":
            assert partes[1] == "binary_little_endian"
        elif partes[0] == "element":
            elementos.append((partes[1], int(partes[2]), []))
        elif partes[0] == "property" and partes[1] == "list":
            assert (partes[2], partes[3]) == ("uchar", "int")
            elementos[-1][2].extend([("n", "u1"), (partes[4], "<i4", (3,))])
        elif partes[0] == "property":
            elementos[-1][2].append((partes[2], tipos[partes[1]]))
    r, posicao = {}, fim
    for nome, n, campos in elementos:
        tipo = np.dtype(campos)
        r[nome] = np.frombuffer(bruto, dtype=tipo, count=n, offset=posicao)
        posicao += n * tipo.itemsize
    assert posicao == len(bruto)
    return r


def le_csv(caminho):
    """A CSV with a header line, as a dict of float64 columns."""
    with open(caminho) as f:
        nomes = f.readline().strip().split(",")
    valores = np.loadtxt(caminho, delimiter=",", skiprows=1, ndmin=2)
    return {n: valores[:, c] for c, n in enumerate(nomes)}


def cubica(texto):
    """The one cubic of the command line's --pontos text (None: the viewer's profile)."""
    return revolucao.Perfil(pontos=np.array(texto.split(","), dtype=float)) if texto else revolucao.Perfil()
