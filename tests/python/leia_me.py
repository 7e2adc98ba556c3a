"""The README's Python example, read from its section (the tests run what the reader copies)."""
import ast
import os

SECAO = "## From Python: the module `revolucao`"


def exemplo():
    """The source of the first ```python block of the README's Python section."""
    with open(os.path.join(os.environ["REVOLUCAO_RAIZ"], "README.md")) as f:
        texto = f.read()
    secao = texto[texto.index(SECAO):]
    inicio = secao.index("```python\n") + len("```python\n")
    return secao[inicio:secao.index("```\n", inicio)]


def funcao(nome):
    """One function of the example, defined alone with numpy as np."""
    import numpy as np

    arvore = ast.parse(exemplo())
    definicao = next(n for n in arvore.body if isinstance(n, ast.FunctionDef) and n.name == nome)
    espaco = {"np": np}
    exec(compile(ast.Module(body=[definicao], type_ignores=[]), "README.md", "exec"), espaco)
    return espaco[nome]
