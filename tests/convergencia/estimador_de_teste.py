"""A user's estimator for the study's test: python3 estimador_de_teste.py MESH.ply OUT.csv K,H[,k1,k2]

Its estimate is the PLY's own exact value plus 3 h^2 at every vertex (h = 1/M, the step in t
between parallels, open or closed): an error whose interior RMS is 3 h^2 exactly, so the study
must find the order 2 on any grids.
"""
import sys

import numpy as np

from ply import vertices_ply

ply, saida, grandezas = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
v = vertices_ply(ply)
t = np.unique(v["t"])
h = t[1] - t[0]
colunas = [v[g] + 3.0 * h * h for g in grandezas]
np.savetxt(saida, np.column_stack(colunas), delimiter=",", header=",".join(grandezas), comments="", fmt="%.17g")
