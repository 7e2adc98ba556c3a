"""Writes a VTU export again with VTK's own XML writers, in each of the ways they lay out
data, for the scorer to read back.

    escreve_vtu.py FILE.vtu FOLDER

Writes into FOLDER, and names one per line: ascii.vtu, binary.vtu (inline base64),
appended_raw.vtu, appended_base64.vtu, big_endian.vtu, header32.vtu (UInt32 headers),
polydata.vtp (the same points as PolyData, appended raw) and zlib.vtu (compressed, which
the scorer refuses by name). Every array but K is dropped and H holds NaN at vertex 3.
"""
import os
import sys

import vtk


def main():
    entrada, pasta = sys.argv[1:3]
    leitor = vtk.vtkXMLUnstructuredGridReader()
    leitor.SetFileName(entrada)
    leitor.Update()
    malha = leitor.GetOutput()
    pd = malha.GetPointData()
    for nome in [pd.GetArrayName(i) for i in range(pd.GetNumberOfArrays())]:
        if nome not in ("K", "H"):
            pd.RemoveArray(nome)
    pd.GetArray("H").SetValue(3, float("nan"))

    def escreve(nome, escritor, modo, ajusta=None):
        escritor.SetFileName(os.path.join(pasta, nome))
        escritor.SetInputData(malha if not nome.endswith(".vtp") else poligonos)
        escritor.SetCompressorTypeToNone()
        escritor.SetHeaderTypeToUInt64()
        modo(escritor)
        if ajusta:
            ajusta(escritor)
        if not escritor.Write():
            raise SystemExit("cannot write " + nome)
        print(nome)

    filtro = vtk.vtkGeometryFilter()
    filtro.SetInputData(malha)
    filtro.Update()
    poligonos = filtro.GetOutput()
    u = vtk.vtkXMLUnstructuredGridWriter
    escreve("ascii.vtu", u(), lambda e: e.SetDataModeToAscii())
    escreve("binary.vtu", u(), lambda e: e.SetDataModeToBinary())
    escreve("appended_raw.vtu", u(), lambda e: e.SetDataModeToAppended(), lambda e: e.EncodeAppendedDataOff())
    escreve("appended_base64.vtu", u(), lambda e: e.SetDataModeToAppended(), lambda e: e.EncodeAppendedDataOn())
    escreve("big_endian.vtu", u(), lambda e: e.SetDataModeToAppended(), lambda e: (e.EncodeAppendedDataOff(), e.SetByteOrderToBigEndian()))
    escreve("header32.vtu", u(), lambda e: e.SetDataModeToBinary(), lambda e: e.SetHeaderTypeToUInt32())
    escreve("polydata.vtp", vtk.vtkXMLPolyDataWriter(), lambda e: e.SetDataModeToAppended(), lambda e: e.EncodeAppendedDataOff())
    escreve("zlib.vtu", u(), lambda e: e.SetDataModeToAppended(), lambda e: e.SetCompressorTypeToZLib())


main()
