"""VTK's discrete curvature estimate on the exported mesh, against the exported exact values.

    curvatura_vtk.py FILE.vtk

Triangulates the grid's cells, merges the coincident points of the pole, runs
vtkCurvatures (Gaussian and mean) and compares with the exact K and H away from the pole
and the open rim (samples 2 to 27). Prints one JSON object: per quantity the largest and
the median relative difference (after VTK's sign convention, "vtk_sign"), and for K the samples where |K| is not near zero (over a
tenth of the largest) with how many of them have the exact value's sign.
"""
import json
import statistics
import sys

import vtk


def main():
    leitor = vtk.vtkPolyDataReader()
    leitor.SetFileName(sys.argv[1])
    leitor.Update()
    triangulos = vtk.vtkTriangleFilter()
    triangulos.SetInputConnection(leitor.GetOutputPort())
    triangulos.PassLinesOff()
    limpo = vtk.vtkCleanPolyData()
    limpo.SetInputConnection(triangulos.GetOutputPort())
    resultado = {}
    estimativas = {}
    for nome, modo in (("K", "gauss"), ("H", "mean")):
        curvaturas = vtk.vtkCurvatures()
        curvaturas.SetInputConnection(limpo.GetOutputPort())
        if modo == "gauss":
            curvaturas.SetCurvatureTypeToGaussian()
        else:
            curvaturas.SetCurvatureTypeToMean()
        curvaturas.Update()
        saida = curvaturas.GetOutput()
        pd = saida.GetPointData()
        estimada = pd.GetArray("Gauss_Curvature" if modo == "gauss" else "Mean_Curvature")
        exata, k = pd.GetArray(nome), pd.GetArray("k")
        pares = []
        for i in range(saida.GetNumberOfPoints()):
            if 2 <= k.GetValue(i) <= 27:
                pares.append((exata.GetValue(i), estimada.GetValue(i)))
        estimativas[nome] = pares
        # VTK measures the mean curvature against the other side of the surface: where the
        # estimate mostly has the opposite sign, it is compared with the exact value negated.
        sinal = 1 if statistics.median(e / x for x, e in pares if x != 0) > 0 else -1
        relativas = [abs(sinal * e - x) / abs(x) for x, e in pares if x != 0]
        resultado[nome] = {"vertices": len(pares), "max_relative": max(relativas),
                           "median_relative": statistics.median(relativas), "vtk_sign": sinal}
    maior = max(abs(x) for x, _ in estimativas["K"])
    fortes = [(x, e) for x, e in estimativas["K"] if abs(x) > 0.1 * maior]
    resultado["K"]["not_near_zero"] = len(fortes)
    resultado["K"]["same_sign"] = sum(1 for x, e in fortes if (x > 0) == (e > 0))
    json.dump(resultado, sys.stdout)


main()
