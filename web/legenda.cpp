#include "legenda.h"

#include "cena.h"
#include "estruturas/linhas_de_nivel.h"

const Legenda& legenda()
{
    static Legenda l;
    reconstroi_cena();
    const Cena& c = cena();
    l.intervalo = c.resumo.intervalo;
    l.histograma = c.resumo.histograma;
    l.triangulos = c.resumo.triangulos;
    const auto& zeros = estrutura<Zeros>(ESTRUTURA_ZEROS);
    l.zeros_K = zeros.K;
    l.zeros_H = zeros.H;
    l.extremos_K = zeros.extremos_K;
    l.extremos_H = zeros.extremos_H;
    l.contornos = estrutura<Contornos>(ESTRUTURA_CONTORNOS).niveis;
    return l;
}
