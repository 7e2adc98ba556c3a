"""The long calls release the GIL: other Python threads run while they compute."""
import numpy as np
import pytest

import revolucao

P = revolucao.Perfil()


def contagem_durante(chamada):
    """How far another thread counts while `chamada` runs. With the switch interval at 1 us, a
    call that holds the GIL lets it count only at the few bytecodes around the call (list.sort
    on 10^6 floats: a few hundred on a quiet machine, tens of thousands when the calling
    thread is descheduled on a loaded one), one that releases it throughout (hundreds of
    thousands and more)."""
    import sys
    import threading

    contador, durante, fim = [0], [], threading.Event()

    def chama():
        antes = contador[0]
        chamada()
        durante.append(contador[0] - antes)
        fim.set()

    intervalo = sys.getswitchinterval()
    sys.setswitchinterval(1e-6)
    try:
        t = threading.Thread(target=chama)
        t.start()
        while not fim.is_set():
            contador[0] += 1
        t.join()
    finally:
        sys.setswitchinterval(intervalo)
    return durante[0]


@pytest.mark.parametrize("chamada", [lambda: revolucao.malha(P, 2048, 2048), lambda: P.analisa(np.linspace(0, 1, 2 * 10**6), 0.5),
                                     lambda: revolucao.geodesica(P, 0.3, 0, 1, 200, passo=1e-4)], ids=["malha", "analisa", "geodesica"])
def test_a_long_call_releases_the_gil(chamada):
    assert contagem_durante(chamada) > 20000

