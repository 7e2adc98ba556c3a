"""revolucao_dados --de: a file's points located on the exact surface.

Truth is computed from each point's own coordinates: the sphere's and the torus's nearest
points, normals and curvatures in closed form, about whichever axis the file names.
"""
import json
import os
import struct
import subprocess

import numpy as np
import pytest

DADOS = os.environ["REVOLUCAO_DADOS"]
R_ESFERA = 2.0
R_TORO, r_TORO = 3.0, 1.0
PERFIS = {"esfera": f"esfera:{R_ESFERA:g}", "toro": f"toro:{R_TORO:g},{r_TORO:g}"}
EIXO = {"x": 0, "y": 1, "z": 2}


def roda(*args):
    return subprocess.run([DADOS, *args], capture_output=True, text=True)


def le_csv(caminho):
    with open(caminho) as f:
        nomes = f.readline().strip().split(",")
    dados = np.loadtxt(caminho, delimiter=",", skiprows=1, ndmin=2)
    return {n: dados[:, i] for i, n in enumerate(nomes)}


def coluna3(c, prefixo):
    return np.stack([c[prefixo + e] for e in "xyz"], axis=1)


def pontos_perto(forma, eixo, n, semente):
    """n points within 0.02 of the surface, about axis `eixo` of the file's frame."""
    g = np.random.default_rng(semente)
    a = EIXO[eixo]
    outros = [i for i in range(3) if i != a]
    if forma == "esfera":
        v = g.normal(size=(n, 3))
        v /= np.linalg.norm(v, axis=1)[:, None]
        return v * (R_ESFERA + g.uniform(-0.02, 0.02, size=(n, 1)))
    fi = g.uniform(0, 2 * np.pi, n)
    te = g.uniform(0, 2 * np.pi, n)
    rr = r_TORO + g.uniform(-0.02, 0.02, n)
    q = np.zeros((n, 3))
    rho = R_TORO + rr * np.cos(fi)
    q[:, outros[0]] = rho * np.cos(te)
    q[:, outros[1]] = rho * np.sin(te)
    q[:, a] = rr * np.sin(fi)
    return q


def verdade(forma, eixo, q):
    """Per point: the nearest surface point, outward normal, distance, K, H, k1, k2."""
    if forma == "esfera":
        m = np.linalg.norm(q, axis=1)
        n = q / m[:, None]
        k = np.full(len(q), -1 / R_ESFERA)
        return n * R_ESFERA, n, m - R_ESFERA, k * k, k, k, k
    a = EIXO[eixo]
    radial = q.copy()
    radial[:, a] = 0
    radial /= np.linalg.norm(radial, axis=1)[:, None]
    c = radial * R_TORO
    d = q - c
    m = np.linalg.norm(d, axis=1)
    n = d / m[:, None]
    cos_fi = (n * radial).sum(axis=1)
    km = np.full(len(q), -1 / r_TORO)
    kp = -cos_fi / (R_TORO + r_TORO * cos_fi)
    return c + n * r_TORO, n, m - r_TORO, km * kp, (km + kp) / 2, np.maximum(km, kp), np.minimum(km, kp)


CASOS = [(forma, eixo) for forma in ("esfera", "toro") for eixo in ("x", "y", "z")]


@pytest.mark.parametrize("forma,eixo", CASOS)
def test_closed_forms_from_each_points_own_coordinates(tmp_path, forma, eixo):
    q = pontos_perto(forma, eixo, 400, 7)
    np.savetxt(tmp_path / "p.xyz", q, fmt="%.17g")
    r = roda("--perfil", PERFIS[forma], "--de", str(tmp_path / "p.xyz"), "--eixo", eixo, "--csv", str(tmp_path / "o.csv"), "--double")
    assert r.returncode == 0, r.stderr
    c = le_csv(tmp_path / "o.csv")
    pe, n, dist, K, H, k1, k2 = verdade(forma, eixo, q)
    np.testing.assert_allclose(coluna3(c, ""), q, atol=1e-12)  # the file's own positions
    np.testing.assert_allclose(coluna3(c, "n"), n, atol=1e-9)
    np.testing.assert_allclose(c["distancia"], dist, atol=1e-9)
    for nome, v in (("K", K), ("H", H), ("k1", k1), ("k2", k2)):
        np.testing.assert_allclose(c[nome], v, atol=1e-9, err_msg=nome)
    # The directions: unit, tangent, orthogonal.
    d1, d2 = coluna3(c, "d1"), coluna3(c, "d2")
    for d in (d1, d2):
        np.testing.assert_allclose(np.linalg.norm(d, axis=1), 1, atol=1e-12)
        np.testing.assert_allclose((d * n).sum(axis=1), 0, atol=1e-9)
    np.testing.assert_allclose((d1 * d2).sum(axis=1), 0, atol=1e-9)
    if forma == "toro":
        a = EIXO[eixo]
        paralelo = np.cross(np.eye(3)[a], q)  # along the parallel through the point
        paralelo /= np.linalg.norm(paralelo, axis=1)[:, None]
        # k2 = -1/r, the meridian's, is below the parallel's: d1 is along the parallel.
        np.testing.assert_allclose(np.abs((d1 * paralelo).sum(axis=1)), 1, atol=1e-9)
    # Projected: the nearest points themselves, at distance 0.
    r = roda("--perfil", PERFIS[forma], "--de", str(tmp_path / "p.xyz"), "--eixo", eixo, "--csv", str(tmp_path / "q.csv"), "--double",
             "--projeta")
    assert r.returncode == 0, r.stderr
    cq = le_csv(tmp_path / "q.csv")
    np.testing.assert_allclose(coluna3(cq, ""), pe, atol=1e-9)
    np.testing.assert_array_equal(cq["distancia"], 0)


def icosfera(nivel):
    """An icosphere of radius R_ESFERA: its vertices on the sphere up to rounding, its triangles."""
    t = (1 + 5 ** 0.5) / 2
    v = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1),
         (-t, 0, 1)]
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2),
         (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    v = [np.array(x, float) / np.linalg.norm(x) for x in v]
    for _ in range(nivel):
        meio, g = {}, []
        def m(a, b):
            k = (min(a, b), max(a, b))
            if k not in meio:
                x = v[a] + v[b]
                v.append(x / np.linalg.norm(x))
                meio[k] = len(v) - 1
            return meio[k]
        for a, b, c in f:
            ab, bc, ca = m(a, b), m(b, c), m(c, a)
            g += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        f = g
    return np.array(v) * R_ESFERA, np.array(f)


def vtk_pontos(o, versao, conjunto, v):
    """A legacy VTK file's header and its POINTS, in double."""
    o.write(f"# vtk DataFile Version {versao}\nan icosphere\nASCII\nDATASET {conjunto}\nPOINTS {len(v)} double\n")
    o.writelines("%.17g %.17g %.17g\n" % tuple(x) for x in v)


def escreve(formato, caminho, v, f):
    """v, f as `formato`: the writers of each format's own layout, written here."""
    if formato == "ply_ascii":
        with open(caminho, "w") as o:
            o.write(f"ply\nformat ascii 1.0\nelement vertex {len(v)}\nproperty double x\nproperty double y\nproperty double z\n"
                    f"element face {len(f)}\nproperty list uchar int vertex_indices\nend_header\n")
            o.writelines("%.17g %.17g %.17g\n" % tuple(x) for x in v)
            o.writelines("3 %d %d %d\n" % tuple(x) for x in f)
    elif formato == "ply_be":
        with open(caminho, "wb") as o:
            o.write(f"ply\nformat binary_big_endian 1.0\ncomment made by the test\nelement vertex {len(v)}\nproperty float nx\n"
                    f"property double x\nproperty double y\nproperty double z\nelement face {len(f)}\n"
                    f"property uchar flags\nproperty list uchar uint vertex_indices\nend_header\n".encode())
            for x in v:
                o.write(struct.pack(">fddd", 0.5, *x))
            for x in f:
                o.write(struct.pack(">BBIII", 7, 3, *x))
    elif formato == "ply_le":  # vertex records of mixed types, faces of their corner list alone
        with open(caminho, "wb") as o:
            o.write(f"ply\nformat binary_little_endian 1.0\nelement vertex {len(v)}\nproperty short id\nproperty double x\n"
                    f"property float nz\nproperty double y\nproperty double z\nproperty uchar alpha\nelement face {len(f)}\n"
                    f"property list uint8 uint vertex_indices\nend_header\n".encode())
            for i, x in enumerate(v):
                o.write(struct.pack("<hdfddB", i % 30000, x[0], 0.5, x[1], x[2], 255))
            for x in f:
                o.write(struct.pack("<BIII", 3, *x))
    elif formato == "off":
        with open(caminho, "w") as o:
            o.write(f"OFF\n# a comment\n{len(v)} {len(f)} 0\n")
            o.writelines("%.17g %.17g %.17g\n" % tuple(x) for x in v)
            o.writelines("3 %d %d %d\n" % tuple(x) for x in f)
    elif formato == "obj":
        with open(caminho, "w") as o:
            o.write("# a comment\no esfera\n")
            o.writelines("v %.17g %.17g %.17g\n" % tuple(x) for x in v)
            o.writelines("vn 0 0 1\n" for x in v)
            o.writelines("f %d//1 %d//1 %d//1\n" % tuple(x + 1) for x in f)
    elif formato == "csv":
        with open(caminho, "w") as o:
            o.write("id,z,\"x\",y\n")
            o.writelines("%d,%.17g,%.17g,%.17g\n" % (i, x[2], x[0], x[1]) for i, x in enumerate(v))
    elif formato == "xyz":
        np.savetxt(caminho, v, fmt="%.17g")
    elif formato in ("vtu", "vtp_ascii"):  # written by VTK's own XML writers
        vtk = pytest.importorskip("vtk")
        from vtk.util.numpy_support import numpy_to_vtk, numpy_to_vtkIdTypeArray
        pontos = vtk.vtkPoints()
        pontos.SetData(numpy_to_vtk(np.ascontiguousarray(v), deep=True))
        celulas = vtk.vtkCellArray()
        celulas.SetCells(len(f), numpy_to_vtkIdTypeArray(np.hstack([np.full((len(f), 1), 3), f]).astype(np.int64).ravel(), deep=True))
        if formato == "vtu":
            g = vtk.vtkUnstructuredGrid()
            g.SetPoints(pontos)
            g.SetCells(vtk.VTK_TRIANGLE, celulas)
            w = vtk.vtkXMLUnstructuredGridWriter()
        else:
            g = vtk.vtkPolyData()
            g.SetPoints(pontos)
            g.SetPolys(celulas)
            w = vtk.vtkXMLPolyDataWriter()
            w.SetDataModeToAscii()
        w.SetInputData(g)
        w.SetCompressorTypeToNone()
        w.SetFileName(str(caminho))
        w.Write()
    elif formato == "vtk_poligonos":
        with open(caminho, "w") as o:
            vtk_pontos(o, "3.0", "POLYDATA", v)
            o.write(f"VERTICES 1 2\n1 0\nPOLYGONS {len(f)} {4 * len(f)}\n")
            o.writelines("3 %d %d %d\n" % tuple(x) for x in f)
            o.write(f"POINT_DATA {len(v)}\nSCALARS K double 1\nLOOKUP_TABLE default\n" + "0\n" * len(v))
    elif formato == "vtk_51":
        with open(caminho, "w") as o:
            vtk_pontos(o, "5.1", "POLYDATA", v)
            o.write(f"POLYGONS {len(f) + 1} {3 * len(f)}\nOFFSETS vtktypeint64\n" + " ".join(str(3 * i) for i in range(len(f) + 1)) +
                    "\nCONNECTIVITY vtktypeint64\n" + " ".join(str(x) for x in f.ravel()) + "\n")
    elif formato == "vtk_celulas":  # an unstructured grid, a vertex cell among the triangles
        with open(caminho, "w") as o:
            vtk_pontos(o, "3.0", "UNSTRUCTURED_GRID", v)
            o.write(f"CELLS {len(f) + 1} {4 * len(f) + 2}\n1 0\n")
            o.writelines("3 %d %d %d\n" % tuple(x) for x in f)
            o.write(f"CELL_TYPES {len(f) + 1}\n1\n" + "5\n" * len(f))


@pytest.mark.parametrize("formato,faces", [("ply_ascii", True), ("ply_be", True), ("ply_le", True), ("off", True), ("obj", True), ("csv", False), ("xyz", False),
                                           ("vtk_poligonos", True), ("vtk_51", True), ("vtk_celulas", True), ("vtu", True),
                                           ("vtp_ascii", True)])
def test_every_format_read_in_its_order_with_its_triangles(tmp_path, formato, faces):
    v, f = icosfera(2)
    entrada = tmp_path / ("m." + formato.split("_")[0])
    escreve(formato, entrada, v, f)
    r = roda("--perfil", PERFIS["esfera"], "--de", str(entrada), "--csv", str(tmp_path / "o.csv"), "--ply", str(tmp_path / "o.ply"), "--double")
    assert r.returncode == 0, r.stderr
    c = le_csv(tmp_path / "o.csv")
    np.testing.assert_allclose(coluna3(c, ""), v, atol=1e-12)
    np.testing.assert_allclose(c["distancia"], np.linalg.norm(v, axis=1) - R_ESFERA, atol=1e-12)
    cabecalho = (tmp_path / "o.ply").read_bytes().split(b"end_header\n")[0].decode()
    assert f"element face {len(f) if faces else 0}\n" in cabecalho
    assert "property double distancia\n" in cabecalho and "property int i\n" not in cabecalho
    if faces:  # the triangles as given, after the vertex records
        corpo = (tmp_path / "o.ply").read_bytes().split(b"end_header\n")[1]
        registro = 20 * 8 + (4 if "property int s\n" in cabecalho else 0)
        resto = corpo[len(v) * registro:]
        lidos = np.array([struct.unpack("<Biii", resto[13 * i:13 * i + 13])[1:] for i in range(len(f))])
        np.testing.assert_array_equal(lidos, f)


def test_a_torus_about_z_read_about_y_is_refused_naming_the_axis(tmp_path):
    q = pontos_perto("toro", "z", 50, 3)
    np.savetxt(tmp_path / "p.xyz", q, fmt="%.17g")
    r = roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "p.xyz"), "--csv", str(tmp_path / "o.csv"))
    assert r.returncode == 2 and not (tmp_path / "o.csv").exists()
    longe = np.argmax(np.abs(verdade("toro", "y", q)[2]))
    assert f"point {longe} at (" in r.stderr and "give --eixo z" in r.stderr, r.stderr
    assert r.stderr.count("\n") == 1


# Three vertices of uchar coordinates on the sphere of radius 2 and one face's count: bytes
# below 0x80, so the file is text too.
PLY_BINARIO = ("ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty uchar x\nproperty uchar y\nproperty uchar z\n"
               "element face 1\nproperty list uchar int vertex_indices\nend_header\n\x02\x00\x00\x00\x02\x00\x00\x00\x02")

RECUSAS = [
    ("far point", "0 0 0\n2 0 0\n0 0 20\n", [], "point 2 at (0, 0, 20) is 18 from the surface, beyond the tolerance"),
    ("centre of the sphere", "2 0 0\n0 0 0\n", ["--tolerancia", "3"], "point 1 at (0, 0, 0) has no single nearest surface point"),
    ("on the axis, not a pole", "0 1 0\n", ["--perfil", "toro:3,1", "--tolerancia", "5"], "point 0 at (0, 1, 0) has no single nearest surface point (it is on the axis"),
    ("nan", "2 0 0\n0 nan 2\n", [], "line 2: (point 1: y = 'nan' is not a finite number)"),
    ("infinite", "2 0 0\n0 -inf 2\n", [], "line 2: (point 1: y = '-inf' is not a finite number)"),
    ("csv of numbers, no header", "2,0,0\n", [], "the header names no column 'x'"),
    ("no points", "", [], "the file gives no points"),
    ("missing vertex", "OFF\n3 1 0\n2 0 0\n0 2 0\n0 0 2\n3 0 1 3\n", [], "line 6: face 0 names the vertex 3, but the file has 3 (0 to 2)"),
    ("obj index past the end", "v 2 0 0\nv 0 2 0\nv 0 0 2\nf 1 2 4\n", [], "line 4: face 0 names the vertex 4, but the file has 3 (1 to 3, or -3 to -1)"),
    ("obj negative index past the start", "v 2 0 0\nv 0 2 0\nv 0 0 2\nf 1 2 -4\n", [], "line 4: face 0 names the vertex -4, but the file has 3 (1 to 3, or -3 to -1)"),
    ("csv without positions", "x,y\n1,2\n", [], "the header names no column 'z'"),
    ("obj face short", "v 2 0 0\nv 0 2 0\nf 1 2\n", [], "line 3: face 0 has 2 corners; a face needs at least 3"),
    ("vtk without points", "# vtk DataFile Version 3.0\nt\nASCII\nDATASET POLYDATA\nPOLYGONS 0 0\n", [], "the file has no POINTS"),
    ("vtk binary", "# vtk DataFile Version 3.0\nt\nBINARY\nDATASET POLYDATA\n", [], "only ASCII legacy VTK files are read"),
    ("a header that lies about its count", "ply\nformat ascii 1.0\nelement vertex 2147483647\nproperty float x\nproperty float y\n"
     "property float z\nend_header\n1 0 0\n", [], "vertex 1: the file ends here; the header counts 2147483647 vertices"),
    ("vtk points it does not hold", "# vtk DataFile Version 3.0\nt\nASCII\nDATASET POLYDATA\nPOINTS 2147483647 float\n1 0 0\n", [],
     "the file ends inside POINTS, at point 1"),
    ("vtu points it does not hold", '<?xml version="1.0"?><VTKFile type="UnstructuredGrid"><UnstructuredGrid><Piece NumberOfPoints="999999999" '
     'NumberOfCells="0"><Points><DataArray type="Float64" NumberOfComponents="3" format="ascii">1 0 0</DataArray></Points></Piece>'
     '</UnstructuredGrid></VTKFile>', [], "NumberOfPoints 999999999 is more than the file holds"),
    ("vtu cell naming a missing vertex", '<?xml version="1.0"?><VTKFile type="UnstructuredGrid"><UnstructuredGrid><Piece NumberOfPoints="2" '
     'NumberOfCells="1"><Points><DataArray type="Float64" NumberOfComponents="3" format="ascii">1 0 0 0 1 0</DataArray></Points><Cells>'
     '<DataArray type="Int64" Name="connectivity" format="ascii">0 1 5</DataArray><DataArray type="Int64" Name="offsets" format="ascii">3'
     '</DataArray><DataArray type="UInt8" Name="types" format="ascii">5</DataArray></Cells></Piece></UnstructuredGrid></VTKFile>', [],
     "p.txt, face 0 names the vertex 5, but the file has 2 (0 to 1)"),
    ("binary ply face naming a missing vertex", PLY_BINARIO + "\x03\x00\x00\x00\x00\x01\x00\x00\x00\x05\x00\x00\x00", [],
     "face 0 names the vertex 5, but the file has 3 (0 to 2)"),
    ("binary ply ending inside a face", PLY_BINARIO + "\x03\x00\x00\x00\x00\x01\x00\x00\x00", [],
     "face 0: the file ends inside this record; the header counts 1 records of face"),
    ("binary ply ending inside a vertex", PLY_BINARIO[:-2], [], "vertex 2: the file ends inside this record; the header counts 3 vertices"),
    ("float corner not a whole number", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
     "element face 1\nproperty list uchar float vertex_indices\nend_header\n2 0 0\n0 2 0\n0 0 2\n3 0 1 1.5\n", [],
     "face 0: the corner 1.5 is not a vertex index"),
    ("float corner nan", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
     "element face 1\nproperty list uchar double vertex_indices\nend_header\n2 0 0\n0 2 0\n0 0 2\n3 0 nan 2\n", [],
     "face 0: the corner nan is not a vertex index"),
    ("float corner beyond any index", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
     "element face 1\nproperty list uchar double vertex_indices\nend_header\n2 0 0\n0 2 0\n0 0 2\n3 0 1 1e300\n", [],
     "face 0: the corner 1e+300 is not a vertex index"),
    ("binary float corner beyond any index", PLY_BINARIO.replace("uchar int vertex", "uchar float vertex") + "\x03\x00\x00\x00\x00"
     "\x00\x00\x00\x40\x7f\x7f\x7f\x7f", [], "face 0: the corner 3.3961513649220713e+38 is not a vertex index"),
    ("ply without y", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float z\nend_header\n1 2\n", [],
     "element vertex has no scalar property y"),
]


@pytest.mark.parametrize("nome,texto,opcoes,motivo", RECUSAS, ids=[c[0] for c in RECUSAS])
def test_bad_input_is_one_line_exit_2_nothing_written(tmp_path, nome, texto, opcoes, motivo):
    entrada = tmp_path / "p.txt"
    entrada.write_text(texto)
    perfil = [] if "--perfil" in opcoes else ["--perfil", PERFIS["esfera"]]
    r = roda(*perfil, *opcoes, "--de", str(entrada), "--csv", str(tmp_path / "o.csv"), "--ply", str(tmp_path / "o.ply"))
    assert r.returncode == 2
    assert motivo in r.stderr, r.stderr
    assert r.stderr.count("\n") == 1
    assert not (tmp_path / "o.csv").exists() and not (tmp_path / "o.ply").exists()


@pytest.mark.parametrize("linha,motivo", [
    (["--de", "p.xyz", "--grade", "9,5"], "--de takes its points from a file: --grade does not go with it"),
    (["--eixo", "z", "--csv", "o.csv"], "--eixo reads the points of --de"),
    (["--de", "p.xyz", "--eixo", "w", "--csv", "o.csv"], "--eixo takes x, y or z"),
    (["--de", "p.xyz", "--tolerancia", "0", "--csv", "o.csv"], "--tolerancia takes a finite distance greater than 0"),
    (["--amostra", "0", "--csv", "o.csv"], "--amostra takes a number of points from 1 to 2^28"),
    (["--amostra", str(2 ** 28 + 1), "--csv", "o.csv"], "--amostra takes a number of points from 1 to 2^28"),
    (["--amostra", "10", "--de", "p.xyz", "--csv", "o.csv"], "--amostra draws its own points: --de does not go with it"),
    (["--amostra", "10", "--grade", "9,5", "--csv", "o.csv"], "--amostra draws its own points: --grade does not go with it"),
    (["--ruido", "0.1", "--csv", "o.csv"], "--ruido shapes the points of --amostra"),
    (["--amostra", "10", "--ruido", "-1", "--csv", "o.csv"], "--ruido takes a fraction"),
    (["--amostra", "10", "--densidade", "listras", "--csv", "o.csv"], "--densidade takes uniforme, faixas or gradiente"),
    (["--xyz", "o", "--csv", "o.csv"], "--xyz writes the points of --amostra or --de"),
])
def test_command_lines_refused(tmp_path, linha, motivo):
    r = subprocess.run([DADOS, *linha], capture_output=True, text=True, cwd=tmp_path)
    assert r.returncode == 2 and motivo in r.stderr, r.stderr
    assert not (tmp_path / "o.csv").exists()


def amostra(tmp_path, forma, *opcoes, nome="a"):
    r = roda("--perfil", PERFIS[forma], *opcoes, "--csv", str(tmp_path / f"{nome}.csv"), "--double")
    assert r.returncode == 0, r.stderr
    return le_csv(tmp_path / f"{nome}.csv")


def ks_uniforme(x):
    """Kolmogorov-Smirnov distance of samples x in [0, 1] from the uniform distribution."""
    x = np.sort(x)
    n = len(x)
    return max((np.arange(1, n + 1) / n - x).max(), (x - np.arange(n) / n).max())


def test_samples_are_uniform_by_area(tmp_path):
    n = 20000
    # The sphere: by Archimedes, the height of a point uniform by area is uniform.
    c = amostra(tmp_path, "esfera", "--amostra", str(n), "--semente", "5")
    assert ks_uniforme((c["y"] + R_ESFERA) / (2 * R_ESFERA)) < 1.63 / np.sqrt(n)  # 1% level
    assert ks_uniforme(c["theta"] / (2 * np.pi)) < 1.63 / np.sqrt(n)
    # The torus: the tube angle phi has density (R + r cos phi) / (2 pi R), whose
    # distribution function is (phi + (r/R) sin phi) / (2 pi).
    c = amostra(tmp_path, "toro", "--amostra", str(n), "--semente", "6")
    fi = np.mod(np.arctan2(c["y"], np.hypot(c["x"], c["z"]) - R_TORO), 2 * np.pi)
    assert ks_uniforme((fi + r_TORO / R_TORO * np.sin(fi)) / (2 * np.pi)) < 1.63 / np.sqrt(n)
    # A band sampled without it is not: the test can tell.
    assert ks_uniforme(fi / (2 * np.pi)) > 5 / np.sqrt(n)


def test_densities_along_the_axis(tmp_path):
    n = 20000
    c = amostra(tmp_path, "esfera", "--amostra", str(n), "--densidade", "faixas")
    s = (c["y"] + R_ESFERA) / (2 * R_ESFERA)  # uniform by area on the sphere
    banda = np.minimum((s * 10).astype(int), 9)
    contagem = np.bincount(banda, minlength=10)
    esperado = np.where(np.arange(10) % 2 == 0, 1.0, 0.25)
    esperado = esperado / esperado.sum() * n
    assert (((contagem - esperado) ** 2) / esperado).sum() < 21.7  # chi-square, 9 dof, 1% level
    c = amostra(tmp_path, "esfera", "--amostra", str(n), "--densidade", "gradiente")
    s = (c["y"] + R_ESFERA) / (2 * R_ESFERA)
    # density 1 - 0.9 s on [0, 1]: distribution (s - 0.45 s^2) / 0.55
    assert ks_uniforme((s - 0.45 * s * s) / 0.55) < 1.63 / np.sqrt(n)


@pytest.mark.parametrize("forma", ["esfera", "toro"])
def test_noise_moves_points_along_the_normal_keeping_the_foot(tmp_path, forma):
    S = 0.006
    c = amostra(tmp_path, forma, "--amostra", "20000", "--ruido", str(S))
    q = coluna3(c, "")
    pe, n, dist, K, H, k1, k2 = verdade(forma, "y", q)
    np.testing.assert_allclose(c["distancia"], dist, atol=1e-9)  # each point's own coordinates
    np.testing.assert_allclose(coluna3(c, "n"), n, atol=1e-9)
    np.testing.assert_allclose(c["H"], H, atol=1e-9)
    altura = 2 * (R_ESFERA if forma == "esfera" else r_TORO)
    raio = R_ESFERA if forma == "esfera" else R_TORO + r_TORO
    sigma = S * np.sqrt(8 * raio ** 2 + altura ** 2)
    d = c["distancia"]
    assert abs(d.mean()) < 4 * sigma / np.sqrt(len(d))
    assert abs(d.std() / sigma - 1) < 0.03
    assert ks_uniforme(0.5 * (1 + np.vectorize(__import__("math").erf)(d / (sigma * np.sqrt(2))))) < 1.63 / np.sqrt(len(d))


def test_same_options_same_bytes_and_pcpnet_files_read_back(tmp_path):
    opcoes = ["--perfil", PERFIS["toro"], "--amostra", "3000", "--ruido", "0.002", "--semente", "9", "--densidade", "gradiente"]
    for nome in ("a", "b"):
        r = roda(*opcoes, "--xyz", str(tmp_path / nome), "--ply", str(tmp_path / f"{nome}.ply"))
        assert r.returncode == 0, r.stderr
    for fim in (".xyz", ".normals", ".curv", ".ply"):
        assert (tmp_path / ("a" + fim)).read_bytes() == (tmp_path / ("b" + fim)).read_bytes()
    r = roda(*opcoes[:-4], "--semente", "10", "--xyz", str(tmp_path / "c"))
    assert (tmp_path / "c.xyz").read_bytes() != (tmp_path / "a.xyz").read_bytes()
    # The .xyz read back by --de: located again, the same normals and curvatures.
    xyz, normais, curv = (np.loadtxt(tmp_path / ("a" + f)) for f in (".xyz", ".normals", ".curv"))
    assert xyz.shape == (3000, 3) and normais.shape == (3000, 3) and curv.shape == (3000, 2)
    r = roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "a.xyz"), "--xyz", str(tmp_path / "d"))
    assert r.returncode == 0, r.stderr
    np.testing.assert_allclose(np.loadtxt(tmp_path / "d.normals"), normais, atol=2e-6)
    np.testing.assert_allclose(np.loadtxt(tmp_path / "d.curv"), curv, atol=2e-6)
    assert (tmp_path / "d.xyz").read_bytes() == (tmp_path / "a.xyz").read_bytes()
    np.testing.assert_allclose(curv, np.stack(verdade("toro", "y", xyz)[5:7], axis=1), atol=1e-6)


def escreve_estimativas(caminho, q, valores):
    with open(caminho, "w") as f:
        f.write("x,y,z," + ",".join(valores) + "\n")
        for i in range(len(q)):
            f.write(",".join("%.17g" % x for x in (*q[i], *(v[i] for v in valores.values()))) + "\n")


def json_de(r):
    import json
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout)


AVALIACOES = [
    # name, the estimate made from the closed forms, the largest K error allowed, the diagnosis named
    ("exact", lambda K, H, A: {"K": K, "H": H}, 1e-12, None),
    ("other normal", lambda K, H, A: {"K": K, "H": -H}, 1e-12, "other normal"),
    ("integrated K", lambda K, H, A: {"K": K * A, "H": H}, None, "integrated, barycentric area"),
]


@pytest.mark.parametrize("nome,estimativa,maior,diagnostico", AVALIACOES, ids=[c[0] for c in AVALIACOES])
def test_estimates_for_a_files_points_scored_against_their_nearest_points(tmp_path, nome, estimativa, maior, diagnostico):
    v, f = icosfera(3)
    v *= 1 + 0.001 * np.sin(7 * v[:, :1])  # an irregular sphere, off the surface
    escreve("ply_ascii", tmp_path / "m.ply", v, f)
    _, n, dist, K, H, k1, k2 = verdade("esfera", "y", v)
    area = np.zeros(len(v))
    for a, b, c in f:
        t = 0.5 * np.linalg.norm(np.cross(v[b] - v[a], v[c] - v[a]))
        area[[a, b, c]] += t / 3
    escreve_estimativas(tmp_path / "e.csv", v, estimativa(K, H, area))
    j = json_de(roda("--perfil", PERFIS["esfera"], "--de", str(tmp_path / "m.ply"), "--avalia", str(tmp_path / "e.csv"), "--json", "-"))
    assert j["K"]["n"] == len(v) and j["positions_checked"]
    if maior is not None:
        assert j["K"]["max"] <= maior
    nomes = [d["name"] for d in j["diagnoses"]]
    assert (diagnostico in nomes) if diagnostico else not nomes, nomes
    # The same estimate for the cloud of the same points: no triangles, no areas to undo.
    escreve("xyz", tmp_path / "m.xyz", v, f)
    j = json_de(roda("--perfil", PERFIS["esfera"], "--de", str(tmp_path / "m.xyz"), "--avalia", str(tmp_path / "e.csv"), "--json", "-"))
    assert "integrated, barycentric area" not in [d["name"] for d in j["diagnoses"]]


def test_estimates_in_the_points_own_file(tmp_path):
    q = pontos_perto("toro", "y", 500, 11)
    _, n, dist, K, H, k1, k2 = verdade("toro", "y", q)
    escreve_estimativas(tmp_path / "p.csv", q, {"k1": k1, "k2": k2})
    j = json_de(roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "p.csv"), "--avalia", str(tmp_path / "p.csv"), "--json", "-"))
    assert j["k1"]["max"] < 1e-12 and j["k2"]["max"] < 1e-12
    # Its normals, among other columns, scored from the same file named another way; the other
    # side's normal is 180 degrees off, oriented.
    outras = {"nx": -n[:, 0], "ny": -n[:, 1], "nota": np.arange(len(q)), "nz": -n[:, 2], "k1": k1}
    escreve_estimativas(tmp_path / "n.csv", q, outras)
    j = json_de(roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "n.csv"), "--avalia", os.path.join(str(tmp_path), ".", "n.csv"),
                     "--json", "-"))
    assert j["normals"]["unoriented"]["n"] == len(q) and j["normals"]["unoriented"]["max_angle"] < 1e-5
    assert abs(j["normals"]["oriented"]["mean_angle"] - 180) < 1e-5 and "directions" not in j
    # Positions other than the file's are refused.
    escreve_estimativas(tmp_path / "e.csv", q + 0.1, {"k1": k1})
    r = roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "p.csv"), "--avalia", str(tmp_path / "e.csv"))
    assert r.returncode == 2 and "line 2:" in r.stderr, r.stderr


def escreve_ply_binario(caminho, ordem, v, f, colunas, lista_no_vertice):
    """v, f and per-vertex float64 `colunas` as a binary PLY of byte order `ordem` ("<", ">"),
    the positions in float32 between the columns; with `lista_no_vertice`, a list property
    among the vertex's."""
    nomes = list(colunas)
    cab = [f"ply\nformat binary_{'little' if ordem == '<' else 'big'}_endian 1.0\nelement vertex {len(v)}\n"]
    cab += [f"property double {nomes[0]}\n", "property float x\nproperty float y\nproperty float z\n"]
    if lista_no_vertice:
        cab.append("property list uchar short vizinhos\n")
    cab += [f"property double {n}\n" for n in nomes[1:]]
    cab.append(f"element face {len(f)}\nproperty list uchar int vertex_indices\nend_header\n")
    with open(caminho, "wb") as o:
        o.write("".join(cab).encode())
        for i, x in enumerate(v):
            o.write(struct.pack(ordem + "dfff", colunas[nomes[0]][i], *x))
            if lista_no_vertice:
                o.write(struct.pack(ordem + "Bhh", 2, i, -i))
            o.write(struct.pack(ordem + "d" * (len(nomes) - 1), *(colunas[n][i] for n in nomes[1:])))
        for x in f:
            o.write(struct.pack(ordem + "Biii", 3, *x))


def _sem(valores, **trocas):
    r = {n: np.array(c, dtype=float) for n, c in valores.items()}
    for chave, x in trocas.items():
        nome, i = chave.rsplit("_", 1)
        r[nome][int(i)] = x
    return r


PROPRIO_ARQUIVO = [
    # name, byte order, a list among the vertex's properties, the columns from the exact K, H, options
    ("exact, little-endian", "<", False, lambda K, H: {"K": K, "H": H}, []),
    ("exact, big-endian, a list on the vertex", ">", True, lambda K, H: {"H": H, "K": K, "outra": 2 * K}, []),
    ("a value missing", "<", False, lambda K, H: _sem({"K": K, "H": H}, K_4=np.nan), []),
    ("an infinite value", "<", True, lambda K, H: _sem({"K": K, "H": H}, K_9=np.inf), []),
    ("the first of two values too large", ">", False, lambda K, H: _sem({"K": K, "H": H}, K_7=1e101, H_3=-2e100), []),
    ("a --campo", "<", False, lambda K, H: {"quality": K, "H": H}, ["--campo", "quality=K"]),
    ("a --campo naming nothing", "<", False, lambda K, H: {"K": K}, ["--campo", "curv=H"]),
    ("no curvature", "<", False, lambda K, H: {"quality": K}, []),
    ("an error map", ">", True, lambda K, H: {"K": 1.001 * K, "H": H}, ["--erros", "MAPA"]),
    # (10242 points: written on several threads up to the first value that may be refused)
    ("many points", "<", False, lambda K, H: {"K": 1.001 * K, "H": H}, ["--erros", "MAPA"]),
    ("many points, an infinite value far in", ">", False, lambda K, H: _sem({"K": K, "H": H}, H_9000=-np.inf), []),
    ("many points, a value too large and an infinite one later", "<", False, lambda K, H: _sem({"K": K, "H": H}, K_8000=1e200, H_9000=np.inf), []),
]


@pytest.mark.parametrize("nome,ordem,lista,colunas,opcoes", PROPRIO_ARQUIVO, ids=[c[0] for c in PROPRIO_ARQUIVO])
def test_estimates_in_the_points_own_binary_ply_as_from_another_file(tmp_path, nome, ordem, lista, colunas, opcoes):
    # A binary PLY scored as its own estimates, whose values are taken from its points as read,
    # against the same bytes under another name, read again: the same figures, the same
    # refusal of the same vertex, the same map.
    v, f = icosfera(5 if nome.startswith("many") else 2)
    _, _, _, K, H, _, _ = verdade("esfera", "y", v)
    escreve_ply_binario(tmp_path / "m.ply", ordem, v, f, colunas(K, H), lista)
    (tmp_path / "copia.ply").write_bytes((tmp_path / "m.ply").read_bytes())
    saidas = []
    for estimativas, mapa in (("m.ply", "mapa1.ply"), ("copia.ply", "mapa2.ply")):
        o = [str(tmp_path / mapa) if x == "MAPA" else x for x in opcoes]
        r = roda("--perfil", PERFIS["esfera"], "--de", str(tmp_path / "m.ply"), "--avalia", str(tmp_path / estimativas), "--json", "-", *o)
        saidas.append((r.returncode, r.stdout, r.stderr.replace(str(tmp_path / estimativas), "ESTIMATES")))
    assert saidas[0] == saidas[1]
    codigo, saida, erro = saidas[0]
    recusada = nome in ("a --campo naming nothing", "no curvature") or "infinite" in nome or "too large" in nome
    assert codigo == (2 if recusada else 0), erro
    if nome == "an infinite value":
        assert "vertex 9:" in erro, erro
    if nome.startswith("many points, an infinite"):
        assert "vertex 9000:" in erro, erro
    if nome.startswith("many points, a value too large"):
        assert "vertex 8000:" in erro, erro
    if nome == "the first of two values too large":
        assert "vertex 3:" in erro and "vertex 7" not in erro, erro
    if not recusada:
        j = json.loads(saida)
        assert j["positions_checked"] and j["K"]["n"] == len(v) - (nome == "a value missing")
    if "--erros" in opcoes:
        assert (tmp_path / "mapa1.ply").read_bytes() == (tmp_path / "mapa2.ply").read_bytes()


def test_a_foreign_irregular_torus_made_by_vtk_about_z(tmp_path):
    vtk = pytest.importorskip("vtk")
    toro = vtk.vtkParametricTorus()
    toro.SetRingRadius(R_TORO)
    toro.SetCrossSectionRadius(r_TORO)
    fonte = vtk.vtkParametricFunctionSource()
    fonte.SetParametricFunction(toro)
    fonte.SetUResolution(97)
    fonte.SetVResolution(41)
    triangulos = vtk.vtkTriangleFilter()
    triangulos.SetInputConnection(fonte.GetOutputPort())
    dizima = vtk.vtkQuadricDecimation()  # irregular triangles, vertices moved off the surface
    dizima.SetInputConnection(triangulos.GetOutputPort())
    dizima.SetTargetReduction(0.6)
    limpo = vtk.vtkCleanPolyData()
    limpo.SetInputConnection(dizima.GetOutputPort())
    escritor = vtk.vtkPLYWriter()
    escritor.SetInputConnection(limpo.GetOutputPort())
    escritor.SetFileName(str(tmp_path / "toro.ply"))
    escritor.SetFileTypeToBinary()
    escritor.Write()
    r = roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "toro.ply"), "--eixo", "z", "--csv", str(tmp_path / "o.csv"), "--double",
             "--ply", str(tmp_path / "o.ply"))
    assert r.returncode == 0, r.stderr
    c = le_csv(tmp_path / "o.csv")
    q = coluna3(c, "")
    assert len(q) == limpo.GetOutput().GetNumberOfPoints()
    pe, n, dist, K, H, k1, k2 = verdade("toro", "z", q)
    assert np.abs(dist).max() > 1e-4  # the decimation moved them off
    np.testing.assert_allclose(c["distancia"], dist, atol=1e-9)
    np.testing.assert_allclose(coluna3(c, "n"), n, atol=1e-9)
    for nome, v in (("K", K), ("H", H), ("k1", k1), ("k2", k2)):
        np.testing.assert_allclose(c[nome], v, atol=1e-9, err_msg=nome)
    cabecalho = (tmp_path / "o.ply").read_bytes().split(b"end_header\n")[0].decode()
    assert f"element face {limpo.GetOutput().GetNumberOfPolys()}\n" in cabecalho
    # Read about y, the torus is refused, and the refusal names the axis it fits.
    r = roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "toro.ply"), "--csv", str(tmp_path / "y.csv"))
    assert r.returncode == 2 and "give --eixo z" in r.stderr, r.stderr


@pytest.mark.parametrize("formato", ["vtu", "obj"])
def test_the_tools_own_grid_read_back_is_on_the_surface(tmp_path, formato):
    """A --grade mesh written as VTU or OBJ (its header comments naming the chain, commas and all) and
    read by --de: every vertex on the surface, its values the grid's."""
    opcoes = ["--perfil", "toro:3,1", "--grade", "24,16", "--tremor", "0.2", "--double"]
    assert roda(*opcoes, "--" + formato, str(tmp_path / ("g." + formato)), "--csv", str(tmp_path / "g.csv")).returncode == 0
    r = roda("--perfil", "toro:3,1", "--de", str(tmp_path / ("g." + formato)), "--csv", str(tmp_path / "o.csv"), "--double")
    assert r.returncode == 0, r.stderr
    g, c = le_csv(tmp_path / "g.csv"), le_csv(tmp_path / "o.csv")
    np.testing.assert_allclose(c["distancia"], 0, atol=1e-12)
    for nome in ("K", "H", "k1", "k2"):
        np.testing.assert_allclose(c[nome], g[nome], atol=1e-9, err_msg=nome)
    np.testing.assert_allclose(np.cos(c["theta"] - g["theta"]), 1, atol=1e-12)


def test_normals_and_directions_scored_as_angles(tmp_path):
    q = pontos_perto("toro", "y", 400, 13)
    _, n, dist, K, H, k1, k2 = verdade("toro", "y", q)
    np.savetxt(tmp_path / "p.xyz", q, fmt="%.17g")
    assert roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "p.xyz"), "--csv", str(tmp_path / "o.csv"), "--double").returncode == 0
    c = le_csv(tmp_path / "o.csv")
    d1, d2 = coluna3(c, "d1"), coluna3(c, "d2")
    g = np.random.default_rng(2)
    alfa = g.uniform(0, 170, len(q))  # turned in the tangent plane by alfa degrees
    a = np.radians(alfa)[:, None]
    e1 = np.cos(a) * d1 + np.sin(a) * d2
    sinal = np.where(g.uniform(size=len(q)) < 0.5, -1.0, 1.0)[:, None]
    nn = -n * 2.5  # the other side, not unit
    nn[:50] *= -1  # and 50 of them the right side
    est = {**{"n" + e: nn[:, i] for i, e in enumerate("xyz")}, **{"d1" + e: (sinal * e1)[:, i] for i, e in enumerate("xyz")},
           **{"d2" + e: d2[:, i] for i, e in enumerate("xyz")}, "K": K}
    est["nz"][7] = np.nan  # a missing normal
    escreve_estimativas(tmp_path / "e.csv", q, est)
    j = json_de(roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "p.xyz"), "--avalia", str(tmp_path / "e.csv"), "--json", "-"))
    nao, ori = j["normals"]["unoriented"], j["normals"]["oriented"]
    assert nao["n"] == ori["n"] == len(q) - 1 and nao["missing"] == 1
    assert nao["max_angle"] < 1e-5
    angulo_ori = np.delete(np.where(np.arange(len(q)) < 50, 0.0, 180.0), 7)
    assert abs(ori["rms_angle"] - np.sqrt(np.mean(angulo_ori ** 2))) < 1e-4
    mod180 = np.minimum(alfa, 180 - alfa)  # d1 up to sign: the angle modulo 180
    d = j["directions"]
    assert d["umbilics_left_out"] == 0 and d["d2"]["max_angle"] < 1e-5
    assert abs(d["d1"]["rms_angle"] - np.sqrt(np.mean(mod180 ** 2))) < 1e-4
    assert abs(d["d1"]["max_angle"] - mod180.max()) < 1e-4 and d["d1"]["max_at"] == int(np.argmax(mod180))
    # On the sphere every point is umbilic: the directions are left out, counted.
    v, f = icosfera(1)
    escreve("ply_ascii", tmp_path / "m.ply", v, f)
    escreve_estimativas(tmp_path / "s.csv", v, {"d1x": v[:, 0], "d1y": v[:, 1], "d1z": v[:, 2], "K": np.full(len(v), 0.25)})
    j = json_de(roda("--perfil", PERFIS["esfera"], "--de", str(tmp_path / "m.ply"), "--avalia", str(tmp_path / "s.csv"), "--json", "-"))
    assert j["directions"]["umbilics_left_out"] == len(v) and j["directions"]["d1"]["n"] == 0


def figuras_esperadas(e, exato):
    """The papers' figures computed here: over the largest |exact|, and PCPNet's L = |e| / max(|exact|, 1)."""
    a = np.abs(e)
    maior = np.abs(exato).max()
    L = a / np.maximum(np.abs(exato), 1)
    return {"max_over_largest": a.max() / maior, "mean_over_largest": a.mean() / maior, "pcpnet_L": L.mean(),
            "pcpnet_rms": np.sqrt((L ** 2).mean())}


@pytest.mark.parametrize("raio", [0.5, 4.0])  # curvatures above 1 (L divided by them) and below (L the error itself)
def test_papers_figures_for_a_sphere_mesh_and_cloud(tmp_path, raio):
    v, f = icosfera(2)
    v *= raio / R_ESFERA
    m = np.linalg.norm(v, axis=1)
    K, H = np.full(len(v), 1 / raio ** 2), np.full(len(v), -1 / raio)  # closed forms, outward normals
    est = {"K": K * (1 + 0.2 * np.cos(3 * v[:, 1])), "H": H + 0.1 * np.sin(7 * v[:, 0]) / raio}
    escreve_estimativas(tmp_path / "e.csv", v, est)
    escreve("ply_ascii", tmp_path / "m.ply", v, f)
    escreve("xyz", tmp_path / "m.xyz", v, f)
    perfil = f"esfera:{raio:g}"
    assert np.abs(m - raio).max() < 1e-12
    for arquivo in ("m.ply", "m.xyz"):
        j = json_de(roda("--perfil", perfil, "--de", str(tmp_path / arquivo), "--avalia", str(tmp_path / "e.csv"), "--json", "-"))
        polos = np.hypot(v[:, 0], v[:, 2]) < 1e-9 * raio  # on the axis: not interior
        assert polos.sum() == 2
        for q, exato in (("K", K), ("H", H)):
            for chave, x in figuras_esperadas(est[q] - exato, exato).items():
                assert j[q][chave] == pytest.approx(x, rel=1e-9, abs=1e-15), (arquivo, q, chave)
            for chave, x in figuras_esperadas((est[q] - exato)[~polos], exato[~polos]).items():
                assert j[q]["interior"][chave] == pytest.approx(x, rel=1e-9, abs=1e-15), (arquivo, q, chave)
    t = roda("--perfil", perfil, "--de", str(tmp_path / "m.xyz"), "--avalia", str(tmp_path / "e.csv")).stdout
    linha = [l.split() for l in t.splitlines() if l.startswith("H ") and len(l.split()) == 6][0]
    e = figuras_esperadas(est["H"] - H, H)
    assert [float(x) for x in linha[2:]] == pytest.approx(
        [e["max_over_largest"], e["mean_over_largest"], e["pcpnet_L"], e["pcpnet_rms"]], rel=1e-5)


@pytest.mark.parametrize("arquivo", ["m.ply", "m.xyz"])  # a foreign mesh and a cloud: neither has (ring, k)
def test_points_without_a_grid_are_named_by_their_index_alone(tmp_path, arquivo):
    v, f = icosfera(2)
    _, n, dist, K, H, k1, k2 = verdade("esfera", "y", v)
    erro = 0.01 * np.cos(np.arange(len(v)))  # largest where cos is nearest 1, at no vertex 0
    maior = int(np.argmax(np.abs(erro)))
    escreve_estimativas(tmp_path / "e.csv", v, {"K": K + erro})
    escreve(arquivo[2:].replace("ply", "ply_ascii"), tmp_path / arquivo, v, f)
    de = ["--perfil", PERFIS["esfera"], "--de", str(tmp_path / arquivo)]
    j = json_de(roda(*de, "--avalia", str(tmp_path / "e.csv"), "--json", "-"))
    assert sorted(j["K"]["max_at"]) == ["t", "vertex"] and j["K"]["max_at"]["vertex"] == maior, j["K"]["max_at"]
    t = roda(*de, "--avalia", str(tmp_path / "e.csv")).stdout
    linha = [l for l in t.splitlines() if l.startswith("largest K error")]
    assert len(linha) == 1 and f" at point {maior}, t = " in linha[0] and "(i, k)" not in t, t
    escreve_estimativas(tmp_path / "lado.csv", v + [0.5, 0, 0], {"K": K})
    r = roda(*de, "--avalia", str(tmp_path / "lado.csv"))
    assert r.returncode == 2 and "where the mesh's point 0 is at (" in r.stderr and "(i, k)" not in r.stderr, r.stderr


@pytest.mark.parametrize("formato,nome", [("obj", "OBJ"), ("off", "OFF"), ("xyz", "XYZ")])
def test_files_of_points_given_as_estimates_are_refused_by_their_format(tmp_path, formato, nome):
    v, f = icosfera(1)
    arquivo = tmp_path / ("g." + formato)
    escreve(formato, arquivo, v, f)
    r = roda("--perfil", PERFIS["esfera"], "--grade", "20,10", "--avalia", str(arquivo))
    assert r.returncode == 2 and r.stderr.count("\n") == 1, r.stderr
    assert f"{arquivo}, an {nome} file of points: estimates are read from CSV, PLY, legacy VTK or VTK XML files" in r.stderr, r.stderr
    # A CSV of one column by order, its first line no OBJ's, is still read as estimates.
    (tmp_path / "k.csv").write_text("K\n" + "0.25\n" * 182)  # --grade 20,10 of a sphere: 9 parallels of 20 and the two poles
    j = json_de(roda("--perfil", PERFIS["esfera"], "--grade", "20,10", "--avalia", str(tmp_path / "k.csv"), "--json", "-"))
    assert j["K"]["n"] == 182 and j["K"]["max"] < 1e-12


VETORES = [
    # name, the estimate's columns (from the exact normal n and the exact d1), the JSON members scored
    ("normals only", lambda n, d1: {"nx": -n[:, 0], "ny": -n[:, 1], "nz": -n[:, 2]}, {"normals"}),
    ("directions only", lambda n, d1: {"d1x": d1[:, 0], "d1y": d1[:, 1], "d1z": d1[:, 2]}, {"directions"}),
]


@pytest.mark.parametrize("nome,colunas,membros", VETORES, ids=[c[0] for c in VETORES])
def test_a_file_of_vectors_and_no_curvature_is_scored(tmp_path, nome, colunas, membros):
    q = pontos_perto("toro", "y", 200, 17)
    np.savetxt(tmp_path / "p.xyz", q, fmt="%.17g")
    assert roda("--perfil", PERFIS["toro"], "--de", str(tmp_path / "p.xyz"), "--csv", str(tmp_path / "o.csv"), "--double").returncode == 0
    c = le_csv(tmp_path / "o.csv")
    escreve_estimativas(tmp_path / "e.csv", q, colunas(coluna3(c, "n"), coluna3(c, "d1")))
    de = ["--perfil", PERFIS["toro"], "--de", str(tmp_path / "p.xyz")]
    opcoes = [*de, "--avalia", str(tmp_path / "e.csv")]
    j = json_de(roda(*opcoes, "--json", "-"))
    assert not {"K", "H", "k1", "k2"} & set(j) and membros <= set(j) and j["positions_checked"], j
    if "normals" in membros:  # the other side: unoriented 0, oriented 180
        assert j["normals"]["unoriented"]["max_angle"] < 1e-5 and j["normals"]["oriented"]["rms_angle"] == pytest.approx(180, abs=1e-5)
    else:
        assert j["directions"]["d1"]["n"] == len(q) and j["directions"]["d1"]["max_angle"] < 1e-5
    t = roda(*opcoes)
    assert t.returncode == 0 and "it gives no curvature" in t.stdout and "quantity" not in t.stdout, t.stdout
    # Refused, one line, nothing written: a map of curvature errors with no curvature, another
    # point count, another position.
    escreve_estimativas(tmp_path / "menos.csv", q[:-1], {k: x[:-1] for k, x in colunas(coluna3(c, "n"), coluna3(c, "d1")).items()})
    outra = q.copy()
    outra[5] += 0.1
    escreve_estimativas(tmp_path / "outra.csv", outra, colunas(coluna3(c, "n"), coluna3(c, "d1")))
    for linha, motivo in (([*opcoes, "--erros", str(tmp_path / "m.ply")], "gives no K, H, k1 or k2"),
                          ([*de, "--avalia", str(tmp_path / "menos.csv")], f"has {len(q) - 1} points"),
                          ([*de, "--avalia", str(tmp_path / "outra.csv")], "point 5 at")):
        r = roda(*linha, "--json", str(tmp_path / "j.json"))
        assert r.returncode == 2 and motivo in r.stderr and r.stderr.count("\n") == 1, r.stderr
        assert not (tmp_path / "j.json").exists() and not (tmp_path / "m.ply").exists()



def escreve_sem_posicoes(formato, caminho, valores):
    """Estimates by order alone, no x, y, z: a CSV, an ASCII PLY of double properties or a
    binary little-endian one of float properties with a face element to read past."""
    nomes = list(valores)
    n = len(valores[nomes[0]])
    if formato == "ply_bin":
        with open(caminho, "wb") as f:
            f.write((f"ply\nformat binary_little_endian 1.0\nelement vertex {n}\n" + "".join(f"property float {m}\n" for m in nomes) +
                     "element face 1\nproperty list uchar int vertex_indices\nend_header\n").encode())
            f.write(np.stack([valores[m] for m in nomes], axis=1).astype("<f4").tobytes() + struct.pack("<B3i", 3, 0, 1, 2))
        return
    with open(caminho, "w") as f:
        if formato == "csv":
            f.write(",".join(nomes) + "\n")
        else:
            f.write(f"ply\nformat ascii 1.0\nelement vertex {n}\n" + "".join(f"property double {m}\n" for m in nomes) + "end_header\n")
        for i in range(n):
            f.write((" " if formato == "ply" else ",").join("%.17g" % valores[m][i] for m in nomes) + "\n")


ESTIMATIVAS_DE_VETORES = [
    # name, ESTIMATES' layout, given on standard input, with K besides the normals
    ("csv without positions", "csv", False, True),
    ("csv without positions, normals alone", "csv", False, False),
    ("ply without positions", "ply", False, True),
    ("binary ply without positions", "ply_bin", False, True),
    ("csv without positions on standard input", "csv", True, True),
    ("csv without positions on standard input, normals alone", "csv", True, False),
    ("csv with positions on standard input", "csv_xyz", True, True),
    ("the points' own file on standard input", "own", True, True),  # --de - --avalia -: read once
]


@pytest.mark.parametrize("nome,formato,padrao,com_K", ESTIMATIVAS_DE_VETORES, ids=[c[0] for c in ESTIMATIVAS_DE_VETORES])
def test_vectors_scored_whatever_gives_the_estimates(tmp_path, nome, formato, padrao, com_K):
    q = pontos_perto("toro", "y", 300, 23)
    _, n, _, K, _, _, _ = verdade("toro", "y", q)
    np.savetxt(tmp_path / "p.xyz", q, fmt="%.17g")
    normais = n * 3.0
    normais[:40] *= -1  # 40 the other way: oriented 180 degrees there, 0 elsewhere
    est = {"n" + e: normais[:, i] for i, e in enumerate("xyz")}
    if com_K:
        est["K"] = K + 0.01
    arquivo = tmp_path / ("e.ply" if formato.startswith("ply") else "e.csv")
    if formato in ("csv_xyz", "own"):
        escreve_estimativas(arquivo, q, est)
    else:
        escreve_sem_posicoes(formato, arquivo, est)
    de = "-" if formato == "own" else str(tmp_path / "p.xyz")
    opcoes = ["--perfil", PERFIS["toro"], "--de", de, "--avalia", "-" if padrao else str(arquivo), "--json", "-"]
    r = subprocess.run([DADOS, *opcoes], capture_output=True, text=True, input=arquivo.read_text() if padrao else None)
    precisao = 1e-6 if formato != "ply_bin" else 1e-4  # float32 normals and K: relative, and degrees
    j = json_de(r)
    nao, ori = j["normals"]["unoriented"], j["normals"]["oriented"]
    assert nao["n"] == ori["n"] == len(q) and nao["missing"] == 0 and nao["max_angle"] < 10 * precisao
    assert ori["rms_angle"] == pytest.approx(180 * np.sqrt(40 / len(q)), rel=precisao) and ori["max_at"] < 40
    assert ("K" in j) == com_K and j["positions_checked"] == (formato in ("csv_xyz", "own"))
    if com_K:
        assert j["K"]["n"] == len(q) and j["K"]["rms"] == pytest.approx(0.01, rel=precisao)



def test_vectors_the_points_reader_cannot_read_are_said_not_passed_over(tmp_path):
    """A column of words: the curvatures' reader passes it by, the points' reader cannot."""
    q = pontos_perto("esfera", "y", 50, 3)
    _, n, _, K, _, _, _ = verdade("esfera", "y", q)
    np.savetxt(tmp_path / "p.xyz", q, fmt="%.17g")
    with open(tmp_path / "e.csv", "w") as f:
        f.write("x,y,z,K,nx,ny,nz,nome\n")
        f.writelines(",".join("%.17g" % x for x in (*q[i], K[i], *n[i])) + ",ponto\n" for i in range(len(q)))
    r = roda("--perfil", PERFIS["esfera"], "--de", str(tmp_path / "p.xyz"), "--avalia", str(tmp_path / "e.csv"), "--json", "-")
    j = json_de(r)
    assert j["K"]["n"] == len(q) and "normals" not in j
    assert r.stderr.count("\n") == 1 and "normals and directions (if any) cannot be read" in r.stderr and "'ponto'" in r.stderr, r.stderr


def le_ply_binario(caminho):
    """A little-endian PLY of float vertex properties and, when there is one, a face element of uchar-int lists."""
    dados = caminho.read_bytes()
    cabecalho, corpo = dados.split(b"end_header\n", 1)
    linhas = cabecalho.decode().splitlines()
    nomes = [l.split()[2] for l in linhas if l.startswith("property float")]
    n = int([l for l in linhas if l.startswith("element vertex")][0].split()[2])
    faces = [int(l.split()[2]) for l in linhas if l.startswith("element face")]
    v = np.frombuffer(corpo[:4 * len(nomes) * n], dtype="<f4").reshape(n, len(nomes))
    f = None
    if faces:
        f = np.frombuffer(corpo[4 * len(nomes) * n:], dtype=np.dtype([("n", "u1"), ("v", "<i4", 3)]))
        assert len(f) == faces[0] and (f["n"] == 3).all()
        f = f["v"]
    return {nome: v[:, i] for i, nome in enumerate(nomes)}, f


@pytest.mark.parametrize("malha", [True, False], ids=["mesh", "cloud"])
def test_error_map_of_a_files_points_in_its_own_frame(tmp_path, malha):
    v, f = icosfera(2)
    v = v[:, [0, 2, 1]] * [1, -1, 1]  # the sphere's points in a frame whose axis is z (a proper turn)
    v *= 1 + 0.002 * np.cos(5 * v[:, :1])  # off the surface
    _, n, dist, K, H, k1, k2 = verdade("esfera", "z", v)
    est = {"H": H + 0.01 * v[:, 0], "k2": k2}
    est["H"][3] = np.nan  # a point with no value
    escreve_estimativas(tmp_path / "e.csv", v, est)
    arquivo = tmp_path / ("m.ply" if malha else "m.xyz")
    escreve("ply_ascii" if malha else "xyz", arquivo, v, f)
    opcoes = ["--perfil", PERFIS["esfera"], "--de", str(arquivo), "--eixo", "z", "--avalia", str(tmp_path / "e.csv")]
    assert roda(*opcoes, "--erros", str(tmp_path / "mapa.ply")).returncode == 0
    m, faces = le_ply_binario(tmp_path / "mapa.ply")
    np.testing.assert_allclose(np.stack([m["x"], m["y"], m["z"]], axis=1), v, atol=1e-6)  # the file's positions, float32
    assert list(m) == ["x", "y", "z", "H_exact", "H_estimate", "H_error", "k2_exact", "k2_estimate", "k2_error"]
    for q, exato in (("H", H), ("k2", k2)):
        np.testing.assert_allclose(m[q + "_exact"], exato, atol=1e-6)
        np.testing.assert_allclose(m[q + "_estimate"], est[q], atol=1e-6)
        np.testing.assert_allclose(m[q + "_error"], est[q] - exato, atol=1e-7)
    assert np.isnan(m["H_error"][3]) and np.isnan(m["H_estimate"][3])
    if malha:
        np.testing.assert_array_equal(faces, f)
    else:
        assert faces is None  # a cloud: the points alone
    # The VTK map: the same points, the triangles as polygons, a cloud as a vertex per point
    # (every value given: VTK's legacy reader takes no "nan" in ASCII).
    est["H"][3] = H[3]
    escreve_estimativas(tmp_path / "e.csv", v, est)
    assert roda(*opcoes, "--erros", str(tmp_path / "mapa.vtk")).returncode == 0
    texto = (tmp_path / "mapa.vtk").read_text()
    assert f"POINTS {len(v)} float" in texto
    assert (f"POLYGONS {len(f)} {4 * len(f)}\n" if malha else f"VERTICES {len(v)} {2 * len(v)}\n") in texto
    assert ("VERTICES" in texto) != malha
    vtk = pytest.importorskip("vtk")  # and VTK's own reader takes it so
    leitor = vtk.vtkPolyDataReader()
    leitor.SetFileName(str(tmp_path / "mapa.vtk"))
    leitor.Update()
    lido = leitor.GetOutput()
    assert (lido.GetNumberOfPoints(), lido.GetNumberOfPolys(), lido.GetNumberOfVerts()) == (len(v), len(f) if malha else 0, 0 if malha else len(v))
    from vtk.util.numpy_support import vtk_to_numpy
    np.testing.assert_array_equal(vtk_to_numpy(lido.GetPointData().GetArray("k2_error")), m["k2_error"])
    np.testing.assert_allclose(vtk_to_numpy(lido.GetPointData().GetArray("H_estimate")), est["H"], atol=1e-6)



# A grid read back by --de leaves out of the interior what the grid itself leaves out: a pole,
# the open profile's first and last parallels, and a joint where a curvature jumps (the capped
# cylinder's, where its side meets its cap); a closed profile has none. Samples k of a 12,10
# grid (k = 0..10) off the interior:
INTERIORES = [
    ("sphere's poles", "esfera:1", {0, 10}),
    ("the viewer's rims", "", {0, 10}),
    ("a capped cylinder's joint", "1,-2 1,0; 1,0 1,1,0.70710678118654757 0,1", {0, 5, 10}),
    ("a closed torus", "toro:3,1", set()),
]


@pytest.mark.parametrize("nome,perfil,fora", INTERIORES, ids=[c[0] for c in INTERIORES])
def test_a_grid_read_back_has_the_grids_interior(tmp_path, nome, perfil, fora):
    opcao = ["--perfil", perfil] if perfil else []
    csv, ply, mudado = str(tmp_path / "g.csv"), str(tmp_path / "g.ply"), str(tmp_path / "mudado.csv")
    assert roda(*opcao, "--grade", "12,10", "--double", "--csv", csv, "--ply", ply).returncode == 0
    c = le_csv(csv)
    # 5 added to K off the interior: the interior's figures must not see it.
    K = c["K"] + np.where(np.isin(c["k"].astype(int), list(fora)), 5.0, 0.0)
    escreve_estimativas(mudado, np.stack([c["x"], c["y"], c["z"]], axis=1), {"K": K, "H": c["H"]})
    por_grade = json_de(roda(*opcao, "--grade", "12,10", "--avalia", mudado, "--json", "-"))
    por_de = json_de(roda(*opcao, "--de", ply, "--avalia", mudado, "--json", "-"))
    fora_n = int(np.isin(c["k"].astype(int), list(fora)).sum())
    for j in (por_grade, por_de):
        assert j["K"]["interior"]["n"] == len(K) - fora_n
        assert j["K"]["interior"]["rms"] < 1e-9
        assert j["H"]["interior"]["n"] == len(K) - fora_n
        assert (j["K"]["rms"] > 0.1) == bool(fora)
