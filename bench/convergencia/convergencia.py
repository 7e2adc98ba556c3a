"""How two curvature estimators converge to the exact values, scored by revolucao_dados itself.

    convergencia.py --dados REVOLUCAO_DADOS --jato JET_FITTING --pasta DIR --grafico PNG [--markdown MD]
    convergencia.py vtk MESH.vtu|MESH.ply ESTIMATES.csv SIGN

For each profile, mesh pattern and grid, revolucao_dados writes the mesh with its positions in
double (--double: a VTU that VTK's XML reader keeps in double, and an OBJ with 17 digits for
CGAL; the PLY, for the exact values, too), and once more in 32-bit float for the valence-6
pattern, where float positions limit the finest grids; VTK's vtkCurvatures (this script, in
a child process) and CGAL's jet fitting (JET_FITTING) estimate K and H at every vertex; revolucao_dados scores each estimate against the exact values
(--avalia, --json). Prints the interior RMS error of K and H per grid and the fitted order of
convergence (the least-squares slope of log error against log h, h = 1/M the step in t; the
step in theta keeps a fixed ratio to it), and draws them on log-log axes into PNG.

The sign of H: revolucao_dados measures curvature against its drawn normal, which every
triangle faces (counter-clockwise seen from that side): a sphere with outward normals has
H = -1/R. vtkCurvatures measures it against the other side. Rather than assume that, the run
measures VTK on a sphere whose triangles are checked to face outwards and multiplies VTK's
H by the one sign that turns its value there into the program's convention, the same sign for
every mesh: never a sign fitted to the data being scored. K does not depend on the side.
CGAL's Monge normal is turned to the triangles' side inside JET_FITTING.
"""
import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import sys
import time

PERFIS = [
    ("viewer", "the viewer's profile 0,0 6,0 -1,4 3,4: a pole at t = 0, an open rim at t = 1", None),
    ("vase", "the vase 2,0 3,1 1,2 2,3: no pole, open rims at t = 0 and t = 1, a waist where K < 0",
     "2,0,3,1,1,2,2,3"),
]
MALHAS = [
    ("iguais", "diagonals all one way (valence 6)", ["--diagonais", "iguais"]),
    ("iguais float", "the same, written with 32-bit float positions (the files' default)", ["--diagonais", "iguais"]),
    ("alternadas", "checkerboard diagonals (valence 4 and 8)", ["--diagonais", "alternadas"]),
    ("tremor 0.2", "diagonals one way, every inner vertex moved by up to 0.2 of a step", ["--tremor", "0.2"]),
]
GRADES = [(18, 15), (36, 30), (72, 60), (144, 120), (288, 240), (576, 480)]
ESTIMADORES = ["VTK", "CGAL"]
GRANDEZAS = ["K", "H"]


def roda(argv):
    r = subprocess.run(argv, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (r.returncode, " ".join(argv), r.stderr))
    return r.stdout


def sinal_vtk():
    """The factor that takes vtkCurvatures' mean curvature to the program's convention."""
    import vtk
    esfera = vtk.vtkSphereSource()
    esfera.SetRadius(2.0)
    esfera.SetThetaResolution(64)
    esfera.SetPhiResolution(64)
    esfera.Update()
    malha = esfera.GetOutput()
    fora = 0
    for c in range(malha.GetNumberOfCells()):
        ids = malha.GetCell(c).GetPointIds()
        a, b, d = (malha.GetPoint(ids.GetId(i)) for i in range(3))
        u = [b[i] - a[i] for i in range(3)]
        v = [d[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        fora += 1 if sum(n[i] * (a[i] + b[i] + d[i]) for i in range(3)) > 0 else -1
    if abs(fora) != malha.GetNumberOfCells():
        sys.exit("vtkSphereSource's triangles do not all face one way: cannot settle VTK's sign")
    curv = vtk.vtkCurvatures()
    curv.SetInputData(malha)
    curv.SetCurvatureTypeToMean()
    curv.Update()
    h = curv.GetOutput().GetPointData().GetArray("Mean_Curvature")
    valores = sorted(h.GetValue(i) for i in range(h.GetNumberOfTuples()))
    mediana = valores[len(valores) // 2]
    # On a sphere of radius 2 facing outwards the program's H is -0.5.
    if not 0.4 < abs(mediana) < 0.6:
        sys.exit("vtkCurvatures gives H = %g on a sphere of radius 2" % mediana)
    return -1.0 if (mediana > 0) == (fora > 0) else 1.0


def estima_vtk(malha, saida, sinal):
    """vtkCurvatures on the triangles of MALHA (a VTU, read in its precision, or a PLY, which
    VTK reads in float); K, H (times sign), k1, k2 per vertex, in order."""
    import vtk
    from vtk.util.numpy_support import vtk_to_numpy
    import numpy as np
    if malha.endswith(".vtu"):
        leitor = vtk.vtkXMLUnstructuredGridReader()
        leitor.SetFileName(malha)
        leitor.Update()
        superficie = vtk.vtkPolyData()  # the same points and triangles, in their order
        superficie.SetPoints(leitor.GetOutput().GetPoints())
        superficie.SetPolys(leitor.GetOutput().GetCells())
    else:
        leitor = vtk.vtkPLYReader()
        leitor.SetFileName(malha)
        leitor.Update()
        superficie = leitor.GetOutput()
    valores = {}
    for nome, modo in (("K", "Gauss"), ("H", "Mean")):
        curv = vtk.vtkCurvatures()
        curv.SetInputData(superficie)
        getattr(curv, "SetCurvatureTypeTo" + ("Gaussian" if modo == "Gauss" else "Mean"))()
        curv.Update()
        valores[nome] = vtk_to_numpy(curv.GetOutput().GetPointData().GetArray(modo + "_Curvature")).astype(float)
    K, H = valores["K"], sinal * valores["H"]
    raiz = np.sqrt(np.maximum(H * H - K, 0.0))
    tabela = np.column_stack([K, H, H + raiz, H - raiz])
    np.savetxt(saida, tabela, delimiter=",", header="K,H,k1,k2", comments="", fmt="%.17g")


def vertices_ply(caminho):
    """The vertex properties of a binary little-endian PLY, by name (numpy arrays)."""
    import numpy as np
    with open(caminho, "rb") as f:
        dados = f.read()
    fim = dados.index(b"end_header\n") + len(b"end_header\n")
    tipos = {"float": "<f4", "double": "<f8", "int": "<i4", "uint": "<u4", "uchar": "u1", "char": "i1",
             "short": "<i2", "ushort": "<u2", "float32": "<f4", "float64": "<f8", "int32": "<i4", "uint8": "u1"}
    campos, n, elemento = [], 0, None
    for linha in dados[:fim].decode("ascii").splitlines():
        p = linha.split()
        if p[:1] == ["element"]:
            elemento = p[1]
            if elemento == "vertex":
                n = int(p[2])
        elif p[:1] == ["property"] and elemento == "vertex":
            campos.append((p[-1], tipos[p[1]]))
    tabela = np.frombuffer(dados, dtype=np.dtype(campos), count=n, offset=fim)
    return {nome: tabela[nome].astype(float) for nome, _ in campos}


# Where the errors are, on a middle and the finest grid: bands of t between the t = 0 and t = 1
# parallels.
GRADES_DAS_FAIXAS = [(144, 120), (576, 480)]
FAIXAS = [("t <= 0.1", lambda t: t <= 0.1), ("middle", lambda t: (t > 0.1) & (t < 0.9)), ("t >= 0.9", lambda t: t >= 0.9)]


def faixas(ply, estimativas, passos):
    """Interior RMS error of K and H per band of t, per estimator, against the PLY's exact values."""
    import numpy as np
    v = vertices_ply(ply)
    interior = (v["k"] > 0) & (v["k"] < passos)
    r = {}
    for estimador, csv in estimativas.items():
        e = np.genfromtxt(csv, delimiter=",", names=True)
        for g in GRANDEZAS:
            erro = e[g] - v[g]
            r[(estimador, g)] = [float(np.sqrt(np.mean(erro[interior & f(v["t"])] ** 2))) for _, f in FAIXAS]
    return r


def um_caso(a, sinal, perfil, malha, grade):
    """Writes one mesh, runs both estimators on it and scores them: {estimator: scores}."""
    nome = "%s_%s_%dx%d" % (perfil[0], malha[0].replace(" ", ""), grade[0], grade[1])
    base = os.path.join(a.pasta, nome)
    opcoes = (["--pontos", perfil[2]] if perfil[2] else []) + ["--grade", "%d,%d" % grade] + malha[2]
    dupla = not malha[0].endswith("float")
    roda([a.dados] + opcoes + ["--ply", base + ".ply", "--obj", base + ".obj"] + (["--vtu", base + ".vtu", "--double"] if dupla else []))
    estimativas = {"VTK": base + "_vtk.csv", "CGAL": base + "_cgal.csv"}
    roda([sys.executable, os.path.abspath(__file__), "vtk", base + (".vtu" if dupla else ".ply"), estimativas["VTK"], repr(sinal)])
    roda([a.jato, base + ".obj", estimativas["CGAL"]])
    notas = {}
    for estimador, csv in estimativas.items():
        notas[estimador] = json.loads(roda([a.dados] + opcoes + ["--avalia", csv, "--json", "-"]))
    if grade in GRADES_DAS_FAIXAS:
        notas["faixas"] = faixas(base + ".ply", estimativas, grade[1])
    for csv in estimativas.values():
        os.remove(csv)
    for extensao in (".ply", ".obj") + ((".vtu",) if dupla else ()):
        os.remove(base + extensao)
    return notas


def ordem(hs, erros):
    """Least-squares slope of log(error) against log(h)."""
    x = [math.log(h) for h in hs]
    y = [math.log(e) for e in erros]
    mx, my = sum(x) / len(x), sum(y) / len(y)
    return sum((xi - mx) * (yi - my) for xi, yi in zip(x, y)) / sum((xi - mx) ** 2 for xi in x)


def imprime(colunas, linhas):
    larguras = [max(len(str(r[i])) for r in [colunas] + linhas) for i in range(len(colunas))]
    for r in [colunas] + linhas:
        print("  ".join(str(x).ljust(w) if i < 4 else str(x).rjust(w) for i, (x, w) in enumerate(zip(r, larguras))))


def desenha(resultados, hs, caminho):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    cores = {"VTK": "tab:blue", "CGAL": "tab:orange"}
    tracos = {"iguais": ("-", "o"), "iguais float": ((0, (3, 1, 1, 1)), "x"), "alternadas": ("--", "s"), "tremor 0.2": (":", "^")}
    fig, eixos = plt.subplots(2, len(PERFIS), figsize=(11, 8.5), sharex=True)
    for c, perfil in enumerate(PERFIS):
        for l, g in enumerate(GRANDEZAS):
            ax = eixos[l][c]
            for malha in MALHAS:
                for est in ESTIMADORES:
                    erros = resultados[(perfil[0], malha[0], est, g)]
                    traco, marca = tracos[malha[0]]
                    ax.loglog(hs, erros, linestyle=traco, marker=marca, color=cores[est], label="%s, %s" % (est, malha[0]))
            # Reference slopes h and h^2 through the middle of the plotted range.
            todos = [e for (p, _, _, q), v in resultados.items() if p == perfil[0] and q == g for e in v]
            meio = math.exp(sum(math.log(e) for e in todos) / len(todos))
            hm = math.sqrt(hs[0] * hs[-1])
            for expoente, estilo in ((1, (0, (1, 3))), (2, (0, (5, 5)))):
                ax.loglog(hs, [meio * (h / hm) ** expoente for h in hs], color="grey", linestyle=estilo, linewidth=1,
                          label="slope %d" % expoente)
            ax.set_xticks(hs, ["1/%d" % m for _, m in GRADES])
            ax.minorticks_off()
            ax.set_title("%s: interior RMS error of %s" % (perfil[0], g))
            ax.grid(True, which="both", alpha=0.3)
            if l == 1:
                ax.set_xlabel("h = 1/M (step in t)")
            ax.set_ylabel("RMS error of %s (1/units%s)" % (g, "^2" if g == "K" else ""))
    eixos[0][0].legend(fontsize=7, ncol=2)
    fig.suptitle("Convergence of VTK's vtkCurvatures and CGAL's jet fitting (degree 2, 2 rings), --grade 18,15 to 576,480;\n"
                 "meshes with --double positions, and 'iguais float' the same valence-6 meshes in 32-bit float")
    fig.tight_layout()
    fig.savefig(caminho, dpi=90)


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "vtk":
        estima_vtk(sys.argv[2], sys.argv[3], float(sys.argv[4]))
        return
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--dados", required=True)
    p.add_argument("--jato", required=True)
    p.add_argument("--pasta", required=True, help="a folder for the meshes and estimates, emptied as it goes")
    p.add_argument("--grafico", required=True, help="the PNG to draw")
    p.add_argument("--markdown", help="also write the table as Markdown here")
    p.add_argument("--processos", type=int, default=4, help="cases run at once (default 4)")
    a = p.parse_args()
    os.makedirs(a.pasta, exist_ok=True)
    inicio = time.monotonic()
    sinal = sinal_vtk()

    casos = [(perfil, malha, grade) for perfil in PERFIS for malha in MALHAS for grade in GRADES]
    notas = {}
    # The largest grids first, so that the slowest cases do not finish last on their own.
    ordem_de_trabalho = sorted(casos, key=lambda c: -c[2][0] * c[2][1])
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.processos) as ex:
        futuros = {ex.submit(um_caso, a, sinal, *c): c for c in ordem_de_trabalho}
        for f in concurrent.futures.as_completed(futuros):
            perfil, malha, grade = futuros[f]
            notas[(perfil[0], malha[0], grade)] = f.result()

    hs = [1.0 / m for _, m in GRADES]
    resultados = {}
    for perfil in PERFIS:
        for malha in MALHAS:
            for est in ESTIMADORES:
                for g in GRANDEZAS:
                    resultados[(perfil[0], malha[0], est, g)] = [
                        notas[(perfil[0], malha[0], grade)][est][g]["interior"]["rms"] for grade in GRADES]

    colunas = ["profile", "mesh", "estimator", "qty"] + ["%dx%d" % g for g in GRADES] + ["order", "to %dx%d" % GRADES[3]]
    linhas = []
    for (perfil, malha, est, g), erros in resultados.items():
        linhas.append([perfil, malha, est, g] + ["%.3e" % e for e in erros] +
                      ["%.2f" % ordem(hs, erros), "%.2f" % ordem(hs[:4], erros[:4])])
    print("Interior RMS error against the exact values (K in 1/units^2, H in 1/units) and the order of")
    print("convergence (slope of log error against log h, over all six grids and over the first four);")
    print("VTK's H taken with sign %+g." % sinal)
    imprime(colunas, linhas)
    for perfil in PERFIS:
        print("%s: %s" % perfil[:2])
    for malha in MALHAS:
        print("%s: %s" % malha[:2])
    print()
    print("Where: interior RMS error per band of t (the parallels t = 0 and t = 1 left out), at "
          + " and ".join("%dx%d" % g for g in GRADES_DAS_FAIXAS))
    colunas_f = ["profile", "mesh", "estimator", "qty"] + ["%s %dx%d" % (nome, *g) for g in GRADES_DAS_FAIXAS
                                                           for nome, _ in FAIXAS]
    linhas_f = []
    for perfil in PERFIS:
        for malha in MALHAS:
            for est in ESTIMADORES:
                for g in GRANDEZAS:
                    linhas_f.append([perfil[0], malha[0], est, g] + [
                        "%.3e" % x for grade in GRADES_DAS_FAIXAS
                        for x in notas[(perfil[0], malha[0], grade)]["faixas"][(est, g)]])
    imprime(colunas_f, linhas_f)
    if a.markdown:
        with open(a.markdown, "w") as f:
            for c, ls in ((colunas, linhas), (colunas_f, linhas_f)):
                f.write("| " + " | ".join(c) + " |\n|" + "---|" * len(c) + "\n")
                for r in ls:
                    f.write("| " + " | ".join(r) + " |\n")
                f.write("\n")
    desenha(resultados, hs, a.grafico)
    print("plot: %s; %d meshes, %d estimates scored in %.0f s" % (a.grafico, len(casos), 2 * len(casos),
                                                                 time.monotonic() - inicio))


main()
