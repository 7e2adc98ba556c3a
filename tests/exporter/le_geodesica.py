"""Reads a geodesic's VTK file back with VTK's own legacy reader.

    le_geodesica.py FILE.vtk

Prints one JSON object: the number of points and of cells, each cell's type and point ids,
the name of the active scalars, and every point array by name with the points as x, y, z.
Python's repr of a float reads back as the same double.
"""
import json
import sys

import vtk


def main():
    leitor = vtk.vtkPolyDataReader()
    leitor.SetFileName(sys.argv[1])
    leitor.ReadAllScalarsOn()
    leitor.ReadAllFieldsOn()
    leitor.Update()
    if leitor.GetErrorCode() != 0:
        sys.exit("VTK could not read " + sys.argv[1])
    dados = leitor.GetOutput()
    n = dados.GetNumberOfPoints()
    celulas = []
    for i in range(dados.GetNumberOfCells()):
        c = dados.GetCell(i)
        celulas.append({"tipo": c.GetCellType(), "ids": [c.GetPointId(k) for k in range(c.GetNumberOfPoints())]})
    pd = dados.GetPointData()
    campos = {}
    for i in range(pd.GetNumberOfArrays()):
        a = pd.GetArray(i)
        campos[a.GetName()] = [a.GetValue(k) for k in range(a.GetNumberOfTuples())]
    pontos = [dados.GetPoint(k) for k in range(n)]
    for eixo, nome in enumerate("xyz"):
        campos[nome] = [p[eixo] for p in pontos]
    print(json.dumps({
        "pontos": n,
        "celulas": celulas,
        "escalares": pd.GetScalars().GetName() if pd.GetScalars() else None,
        "tipo_pontos": dados.GetPoints().GetDataType(),
        "campos": campos,
    }))


main()
