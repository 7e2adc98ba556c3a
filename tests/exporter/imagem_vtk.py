"""Opens an exported file in a VTK rendering pipeline and saves a picture of it.

    imagem_vtk.py FILE.vtk IMAGE.png

The grid's cells coloured by the Gaussian curvature K (blue negative, red positive, white
zero, symmetric about zero), the wireframe's lines over them, a scalar bar; 640 x 480,
needs an X display (a private Xvfb will do).
"""
import sys

import vtk


def main():
    leitor = vtk.vtkPolyDataReader()
    leitor.SetFileName(sys.argv[1])
    leitor.Update()
    dados = leitor.GetOutput()
    dados.GetPointData().SetActiveScalars("K")
    k = dados.GetPointData().GetArray("K")
    limite = max(abs(v) for v in k.GetRange())

    cores = vtk.vtkColorTransferFunction()
    cores.AddRGBPoint(-limite, 0.23, 0.30, 0.75)
    cores.AddRGBPoint(0.0, 0.87, 0.87, 0.87)
    cores.AddRGBPoint(limite, 0.71, 0.02, 0.15)

    so_celulas = vtk.vtkPolyData()
    so_celulas.SetPoints(dados.GetPoints())
    so_celulas.SetPolys(dados.GetPolys())
    so_celulas.GetPointData().SetScalars(k)
    normais = vtk.vtkPolyDataNormals()
    normais.SetInputData(so_celulas)
    normais.SplittingOff()
    superficie = vtk.vtkPolyDataMapper()
    superficie.SetInputConnection(normais.GetOutputPort())
    superficie.SetLookupTable(cores)
    superficie.SetScalarRange(-limite, limite)
    ator = vtk.vtkActor()
    ator.SetMapper(superficie)

    so_linhas = vtk.vtkPolyData()
    so_linhas.SetPoints(dados.GetPoints())
    so_linhas.SetLines(dados.GetLines())
    linhas = vtk.vtkPolyDataMapper()
    linhas.SetInputData(so_linhas)
    linhas.ScalarVisibilityOff()
    malha = vtk.vtkActor()
    malha.SetMapper(linhas)
    malha.GetProperty().SetColor(0.15, 0.15, 0.15)

    barra = vtk.vtkScalarBarActor()
    barra.SetLookupTable(cores)
    barra.SetTitle("K")
    barra.SetNumberOfLabels(5)
    barra.SetMaximumWidthInPixels(70)
    barra.SetUnconstrainedFontSize(True)
    for texto, tamanho in ((barra.GetTitleTextProperty(), 18), (barra.GetLabelTextProperty(), 14)):
        texto.SetColor(0, 0, 0)
        texto.SetFontSize(tamanho)
        texto.ItalicOff()
        texto.ShadowOff()

    cena = vtk.vtkRenderer()
    cena.SetBackground(1, 1, 1)
    cena.AddActor(ator)
    cena.AddActor(malha)
    cena.AddActor2D(barra)
    cena.GetActiveCamera().Elevation(25)
    cena.ResetCamera()
    janela = vtk.vtkRenderWindow()
    janela.SetOffScreenRendering(1)
    janela.SetSize(640, 480)
    janela.AddRenderer(cena)
    janela.Render()
    captura = vtk.vtkWindowToImageFilter()
    captura.SetInput(janela)
    escritor = vtk.vtkPNGWriter()
    escritor.SetFileName(sys.argv[2])
    escritor.SetInputConnection(captura.GetOutputPort())
    escritor.Write()


main()
