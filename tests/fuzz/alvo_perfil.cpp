// The chain parser and the chain's domain check on any text: whatever le_perfil accepts writes
// back (texto_da_cadeia) to a text that reads as the same segments (a formula: as the same text); whatever recusa_perfil then
// accepts gives finite values at every sampled t, joints and ends included; a refusal is one
// sentence.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "surface/dominio.h"
#include "surface/ponto.h"
#include "surface/texto_perfil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    const auto lido = le_perfil(texto);
    if (const auto* erro = std::get_if<std::string>(&lido)) {
        if (erro->empty() || erro->find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const Perfil& p = std::get<Perfil>(lido);
    const auto de_novo = le_perfil(texto_da_cadeia(p));
    if (!std::holds_alternative<Perfil>(de_novo)) std::abort();
    const Perfil& q = std::get<Perfil>(de_novo);
    if (q.segmentos() != p.segmentos() || q.fechado() != p.fechado()) std::abort();
    if (p.formula() ? q.texto() != p.texto() : false) std::abort();
    for (int j = 0; j < (p.formula() ? 0 : p.segmentos()); ++j)
        if (q.segmento(j).x != p.segmento(j).x || q.segmento(j).y != p.segmento(j).y || q.segmento(j).w != p.segmento(j).w) std::abort();
    if (const auto recusa = recusa_perfil(p)) {
        if (recusa->texto.empty() || recusa->texto.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const int S = p.segmentos();
    for (int i = 0; i <= 8 * S; ++i) {
        const Ponto x = analisa_ponto(p, double(i) / (8 * S), 0.5);
        for (const double v : {x.K, x.H, x.k1, x.k2, x.normal[0], x.normal[1], x.position[0]})
            if (!std::isfinite(v)) std::abort();
        if (x.k1 < x.k2) std::abort();
    }
    return 0;
}
