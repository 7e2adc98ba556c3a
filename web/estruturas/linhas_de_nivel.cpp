#include "estruturas/linhas_de_nivel.h"

#include "estado_cena.h"
#include "desenho_gl.h"

void Zeros::reconstroi(const Cena& cena)
{
    K = cena.ajustes.zeros ? parallelos_no_nivel(cena.perfil, Quantidade::K, 0) : Nivel{};
    H = cena.ajustes.zeros ? parallelos_no_nivel(cena.perfil, Quantidade::H, 0) : Nivel{};
    extremos_K = cena.ajustes.zeros ? extremos(cena.perfil, Quantidade::K) : Extremos{};
    extremos_H = cena.ajustes.zeros ? extremos(cena.perfil, Quantidade::H) : Extremos{};
}

void Zeros::desenha(const Cena& cena, Camada camada) const
{
    if (camada != Camada::linhas) return;
    for (double t : K.t) desenha_paralelo(cena.perfil, t, COR_ZERO_K);
    for (double t : H.t) desenha_paralelo(cena.perfil, t, COR_ZERO_H);
}

void Contornos::reconstroi(const Cena& cena)
{
    niveis.clear();
    const AjustesPagina& a = cena.ajustes;
    if (a.contornos <= 0) return;
    const Quantidade q = a.sombreada.quantidade;
    Intervalo i = cena.resumo.intervalo;
    if (!a.superficie || cena.malha_suja) {
        i = extremos(cena.perfil, q).valores;
    }
    for (int n = 1; n <= a.contornos && i.maior > i.menor; ++n) {
        const double nivel = i.menor + (i.maior - i.menor) * n / (a.contornos + 1);
        niveis.emplace_back(nivel, parallelos_no_nivel(cena.perfil, q, nivel).t);
    }
}

void Contornos::desenha(const Cena& cena, Camada camada) const
{
    if (camada != Camada::linhas) return;
    for (const auto& [nivel, ts] : niveis)
        for (double t : ts) desenha_paralelo(cena.perfil, t, cena.ajustes.superficie ? COR_CONTORNO : COR_CONTORNO_ARAME);
}
