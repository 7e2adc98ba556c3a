"""The orders of convergence the literature proves for the estimators the study measures.

An order p means an error O(h^p) as the mesh is refined (h the step); "0" that the error does
not go to zero; ">=1" a proven bound O(h) that a mesh may beat. Only what the cited papers
prove is given; elsewhere there is no entry.
"""

REFERENCIAS = {
    "BCM03": "Borrelli, Cazals, Morvan, On the angular defect of triangulations and the pointwise approximation "
             "of curvatures, Computer Aided Geometric Design 20 (2003) 319-341: at a vertex of valence 6 of a "
             "regular mesh the angle defect over a third of the incident area converges to K at O(h^2); valences "
             "4 and 6 are the only ones where K can be read from the angle defect, so at valence 8 it does not "
             "converge",
    "CP05": "Cazals, Pouget, Estimating differential quantities using polynomial fitting of osculating jets, "
            "Computer Aided Geometric Design 22 (2005) 121-146: a jet of degree n fitted to points at distance "
            "O(h) gives the k-th order differential quantities at O(h^(n-k+1)); degree 2, the curvatures "
            "(k = 2): O(h)",
}

# (estimators, mesh patterns, quantities, order, reference). The angle defect over a third of
# the incident area is VTK's K; MeshLab's discrete K divides it by the mixed (Voronoi) area,
# which on a regular valence-6 grid is the same third, but not on the checkerboard, where the
# result says nothing about it. The fits of degree 2 are CGAL's jet and MeshLab's quadric.
TABELA = [
    (("VTK", "ML discrete"), ("iguais", "iguais float"), ("K",), "2", "BCM03"),
    (("VTK",), ("alternadas",), ("K",), "0", "BCM03"),
    (("CGAL", "ML quadric"), ("iguais", "iguais float", "alternadas", "tremor 0.2"), ("K", "H", "k1", "k2"), ">=1",
     "CP05"),
]


def literatura(estimador, malha, grandeza):
    """(order, reference) the literature gives for this estimator, mesh pattern and quantity, or None."""
    for estimadores, malhas, grandezas, ordem, ref in TABELA:
        if estimador in estimadores and malha in malhas and grandeza in grandezas:
            return ordem, ref
    return None


def texto(estimador, malha, grandeza):
    """The table's cell: "2 BCM03", or "-" where the literature gives no order."""
    r = literatura(estimador, malha, grandeza)
    return "%s %s" % r if r else "-"
