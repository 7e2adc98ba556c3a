#include "legenda.h"

#include "cena.h"
#include "estruturas/linhas_de_nivel.h"

namespace {
constexpr int CAIXAS = 40;
}

ResumoSombreada resume(const Sombreada& s) { return {s.intervalo, histograma(s, CAIXAS), s.indices.size() / 3}; }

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
    l.contornos = estrutura<Contornos>(ESTRUTURA_CONTORNOS).niveis;
    return l;
}
