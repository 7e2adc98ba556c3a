"""Reads a VTU export back with meshio and with VTK's XML reader, against the CSV export and
the legacy VTK one.

    le_vtu.py FILE.vtu FILE.csv FILE.vtk

Prints one JSON object: the point and cell counts and the cell types each reader found, the
point arrays with their numpy type, components and dimensions (meshio's view: a scalar
array one-dimensional, (N,), so that it subtracts from another without broadcasting), whether the two readers
agree on every point and value, and whether every column of the CSV equals the VTU's value
read back at the CSV's precision (a float's 9 digits, or a double's 17), and whether
both readers' cells are the legacy file's polygons, in order.
"""
import csv
import json
import sys

import meshio
import numpy as np
import vtk
from vtk.util.numpy_support import vtk_to_numpy

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from leitura_vtk import celulas as celulas_de  # noqa: E402

# The CSV's columns in the VTU: (array, component).
COLUNAS = {"t": ("t", 0), "theta": ("theta", 0), "K": ("K", 0), "H": ("H", 0), "k1": ("k1", 0), "k2": ("k2", 0)}
for prefixo, arranjo in (("n", "normal"), ("t1", "tangente1"), ("t2", "tangente2"), ("d1", "d1"), ("d2", "d2")):
    for c, eixo in enumerate("xyz"):
        COLUNAS[prefixo + eixo] = (arranjo, c)


def main():
    vtu, caminho_csv, legado = sys.argv[1:4]
    m = meshio.read(vtu)
    leitor = vtk.vtkXMLUnstructuredGridReader()
    leitor.SetFileName(vtu)
    leitor.Update()
    g = leitor.GetOutput()
    pd = g.GetPointData()
    arranjos = {n: np.asarray(v).reshape(len(m.points), -1) for n, v in m.point_data.items()}
    concordam = leitor.GetErrorCode() == 0 and np.array_equal(m.points, vtk_to_numpy(g.GetPoints().GetData()))
    for n, v in arranjos.items():
        a = pd.GetArray(n)
        concordam = concordam and a is not None and np.array_equal(v, vtk_to_numpy(a).reshape(len(m.points), -1))
    tipos_vtk = sorted({g.GetCellType(i) for i in range(g.GetNumberOfCells())})
    celulas = {}
    for bloco in m.cells:
        celulas[bloco.type] = celulas.get(bloco.type, 0) + len(bloco.data)
    leitor_legado = vtk.vtkPolyDataReader()
    leitor_legado.SetFileName(legado)
    leitor_legado.Update()
    poligonos = celulas_de(leitor_legado.GetOutput().GetPolys())
    do_meshio = [list(map(int, c)) for bloco in m.cells for c in bloco.data]
    do_vtk = []
    for i in range(g.GetNumberOfCells()):
        ids = g.GetCell(i).GetPointIds()
        do_vtk.append([ids.GetId(j) for j in range(ids.GetNumberOfIds())])

    with open(caminho_csv, newline="") as f:
        linhas = list(csv.reader(f))
    cabecalho, linhas = linhas[0], linhas[1:]
    real = arranjos["K"].dtype
    igual_csv = len(linhas) == len(m.points)
    for c, nome in enumerate(cabecalho):
        coluna = np.array([l[c] for l in linhas])
        if nome in "xyz":
            lido = m.points[:, "xyz".index(nome)]
        elif nome in COLUNAS:
            arranjo, componente = COLUNAS[nome]
            lido = arranjos[arranjo][:, componente]
        else:  # the indices i or j, k, s
            lido = arranjos[nome][:, 0]
            igual_csv = igual_csv and np.array_equal(coluna.astype(np.int64), lido.astype(np.int64))
            continue
        igual_csv = igual_csv and np.array_equal(coluna.astype(np.float64).astype(real), lido)

    json.dump({
        "points": len(m.points), "vtk_points": g.GetNumberOfPoints(), "vtk_cells": g.GetNumberOfCells(),
        "cells": celulas, "vtk_cell_types": tipos_vtk,
        "points_type": str(m.points.dtype),
        "arrays": {n: {"type": str(v.dtype), "components": v.shape[1], "dimensions": np.asarray(m.point_data[n]).ndim}
                   for n, v in arranjos.items()},
        "readers_agree": bool(concordam), "cells_equal_vtk": do_meshio == poligonos and do_vtk == poligonos, "csv_equals_vtu": bool(igual_csv),
    }, sys.stdout)


main()
