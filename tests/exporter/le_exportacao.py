"""Reads an export back with VTK's own legacy reader and Python's csv module.

    le_exportacao.py FILE.vtk FILE.csv DUMP

Prints one JSON object: the counts, the point arrays' names, types and components, and
whether the CSV holds the same values as the VTK file. Writes to DUMP, as little-endian
32-bit values, everything VTK read: the points, K, H, normal, tangente1, tangente2 (float),
j, k (int), then each line's two point ids and each polygon's size and point ids (int).
"""
import csv
import json
import struct
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources

import vtk  # noqa: E402
from leitura_vtk import celulas, le  # noqa: E402


def tuplas(array):
    return [array.GetTuple(i) for i in range(array.GetNumberOfTuples())]


def float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def main():
    caminho_vtk, caminho_csv, caminho_dump = sys.argv[1:4]
    leitor = vtk.vtkPolyDataReader()
    dados = le(leitor, caminho_vtk)
    pontos = dados.GetPoints()
    pd = dados.GetPointData()
    arrays = {}
    for i in range(pd.GetNumberOfArrays()):
        a = pd.GetArray(i)
        arrays[a.GetName()] = {"type": a.GetDataTypeAsString(), "components": a.GetNumberOfComponents(),
                               "tuples": a.GetNumberOfTuples()}
    linhas = celulas(dados.GetLines())
    poligonos = celulas(dados.GetPolys())

    valores = {nome: tuplas(pd.GetArray(nome)) for nome in arrays}
    xyz = [pontos.GetPoint(i) for i in range(pontos.GetNumberOfPoints())]

    # The CSV, row by row, against what VTK read (both rounded to float32).
    iguais = True
    with open(caminho_csv, newline="") as f:
        leitor_csv = csv.DictReader(f)
        cabecalho = leitor_csv.fieldnames
        n = 0
        for i, linha in enumerate(leitor_csv):
            n += 1
            esperado = {
                "j": valores["j"][i][0], "k": valores["k"][i][0],
                "x": xyz[i][0], "y": xyz[i][1], "z": xyz[i][2],
                "nx": valores["normal"][i][0], "ny": valores["normal"][i][1], "nz": valores["normal"][i][2],
                "t1x": valores["tangente1"][i][0], "t1y": valores["tangente1"][i][1], "t1z": valores["tangente1"][i][2],
                "t2x": valores["tangente2"][i][0], "t2y": valores["tangente2"][i][1], "t2z": valores["tangente2"][i][2],
                "K": valores["K"][i][0], "H": valores["H"][i][0],
            }
            for nome, v in esperado.items():
                if float32(float(linha[nome])) != float32(v):
                    iguais = False
        iguais = iguais and n == len(xyz)

    with open(caminho_dump, "wb") as f:
        for p in xyz:
            f.write(struct.pack("<3f", *p))
        for nome in ("K", "H"):
            f.write(b"".join(struct.pack("<f", t[0]) for t in valores[nome]))
        for nome in ("normal", "tangente1", "tangente2"):
            f.write(b"".join(struct.pack("<3f", *t) for t in valores[nome]))
        for nome in ("j", "k"):
            f.write(b"".join(struct.pack("<i", int(t[0])) for t in valores[nome]))
        for l in linhas:
            f.write(struct.pack("<2i", *l))
        for p in poligonos:
            f.write(struct.pack("<i", len(p)) + b"".join(struct.pack("<i", i) for i in p))

    json.dump({"points": dados.GetNumberOfPoints(), "lines": len(linhas), "polys": len(poligonos),
               "errors": leitor.GetErrorCode(), "arrays": arrays, "csv_header": cabecalho,
               "csv_equals_vtk": iguais}, sys.stdout)


main()
