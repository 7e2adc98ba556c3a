"""What the export readers share: a file through one of VTK's readers, and a cell array as
lists of point ids."""
import vtk


def le(leitor, caminho):
    leitor.SetFileName(caminho)
    leitor.Update()
    return leitor.GetOutput()


def celulas(cells):
    ids = vtk.vtkIdList()
    cells.InitTraversal()
    r = []
    while cells.GetNextCell(ids):
        r.append([ids.GetId(i) for i in range(ids.GetNumberOfIds())])
    return r
