"""The README's Python example runs as written and prints what the README says it prints."""
import os
import re
import subprocess
import sys

import matplotlib.image

from leia_me import SECAO, exemplo


def test_the_readme_example_scores_its_estimator_and_draws_the_error(tmp_path):
    (tmp_path / "exemplo.py").write_text(exemplo())
    r = subprocess.run([sys.executable, "exemplo.py"], cwd=tmp_path, capture_output=True, text=True, timeout=100)
    assert r.returncode == 0, r.stderr
    with open(os.path.join(os.environ["REVOLUCAO_RAIZ"], "README.md")) as f:
        secao = f.read().split(SECAO)[1]
    dito = re.search(r"It prints `([^`]*)`", secao).group(1)
    assert r.stdout == dito + "\n"
    imagem = matplotlib.image.imread(tmp_path / "erro_K.png")
    assert imagem.shape[0] > 300 and imagem.shape[1] > 500
    assert len({tuple(p) for p in imagem[::7, ::7].reshape(-1, imagem.shape[2])}) > 50  # a picture, not a blank
