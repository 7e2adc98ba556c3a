"""Reads a mesh export back with VTK's own readers.

    le_malha.py FILE.ply FILE.obj FILE.vtk DUMP

Prints one JSON object with, per file, its point and polygon counts and its point arrays'
names. Writes to DUMP, for the PLY, the OBJ and the VTK file in turn, as little-endian
32-bit values: the points (float x y z), the point normals (float), then each polygon's
size and point ids (int).
"""
import json
import struct
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources

import vtk  # noqa: E402
from leitura_vtk import celulas, le  # noqa: E402


def main():
    ply, obj, legado, caminho_dump = sys.argv[1:5]
    vtk_leitor = vtk.vtkPolyDataReader()
    vtk_leitor.ReadAllScalarsOn()
    vtk_leitor.ReadAllVectorsOn()
    vtk_leitor.ReadAllNormalsOn()
    vtk_leitor.ReadAllFieldsOn()
    dados = {"ply": le(vtk.vtkPLYReader(), ply), "obj": le(vtk.vtkOBJReader(), obj), "vtk": le(vtk_leitor, legado)}
    resumo = {}
    with open(caminho_dump, "wb") as f:
        for nome in ("ply", "obj", "vtk"):
            d = dados[nome]
            pd = d.GetPointData()
            poligonos = celulas(d.GetPolys())
            resumo[nome] = {"points": d.GetNumberOfPoints(), "polys": len(poligonos),
                            "arrays": [pd.GetArrayName(i) for i in range(pd.GetNumberOfArrays())]}
            normais = pd.GetNormals()
            for i in range(d.GetNumberOfPoints()):
                f.write(struct.pack("<3f", *d.GetPoint(i)))
            for i in range(d.GetNumberOfPoints()):
                f.write(struct.pack("<3f", *normais.GetTuple3(i)))
            for p in poligonos:
                f.write(struct.pack("<i", len(p)) + b"".join(struct.pack("<i", i) for i in p))
    json.dump(resumo, sys.stdout)


main()
