"""Reading the vertex properties of the binary PLY files the study handles.

Both revolucao_dados's meshes and MeshLab's output (x, y, z and quality) are binary little-endian,
the vertex element first.
"""
import numpy as np

TIPOS = {"float": "<f4", "double": "<f8", "int": "<i4", "uint": "<u4", "uchar": "u1", "char": "i1",
         "short": "<i2", "ushort": "<u2", "float32": "<f4", "float64": "<f8", "int32": "<i4", "uint8": "u1"}
FIM = b"end_header\n"


def vertices_ply_de(dados):
    """The vertex properties of the PLY held in the bytes `dados`, by name: float64 arrays in file order."""
    if not dados.startswith(b"ply\n") or b"format binary_little_endian 1.0\n" not in dados[:200]:
        raise ValueError("not a binary little-endian PLY")
    fim = dados.index(FIM) + len(FIM)
    campos, n, elemento = [], 0, None
    for linha in dados[:fim].decode("ascii").splitlines():
        p = linha.split()
        if p[:1] == ["element"]:
            if elemento is not None:
                break  # the vertices' properties are complete
            elemento = p[1]
            if elemento == "vertex":
                n = int(p[2])
        elif p[:1] == ["property"] and elemento == "vertex":
            if p[1] == "list":
                raise ValueError("a list property on the vertices")
            campos.append((p[-1], TIPOS[p[1]]))
    if elemento != "vertex":
        raise ValueError("the first element is not the vertices")
    tabela = np.frombuffer(dados, dtype=np.dtype(campos), count=n, offset=fim)
    return {nome: tabela[nome].astype(float) for nome, _ in campos}


def vertices_ply(caminho):
    """The vertex properties of the PLY file `caminho`, by name (see vertices_ply_de)."""
    with open(caminho, "rb") as f:
        return vertices_ply_de(f.read())
