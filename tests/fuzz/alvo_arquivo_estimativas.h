// What the PLY and VTK fuzzers share: any bytes after the format's first line, scored against a
// 3 x 2 --grade mesh of the viewer's profile (7 vertices), with or without a --campo: either
// one sentence naming a place, or figures the table and the JSON can print.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scoring/avaliacao.h"
#include "scoring/estimativas.h"
#include "surface/grade.h"
#include "surface/perfil.h"
#include "surface/superficie.h"

inline void confere_arquivo(bool condicao)
{
    if (!condicao) std::abort();
}

// `inicio`: the format's first line. The input's first byte: odd, --campo quality=K.
inline int fuzz_arquivo(std::string_view inicio, const std::uint8_t* dados, std::size_t tamanho)
{
    static const Malha m(perfil_de(ctrlpoints), Grade{3, 2});
    if (tamanho == 0) return 0;
    std::vector<Campo> campos;
    if (dados[0] & 1) campos.push_back({"quality", Quantidade::K});
    const std::string texto = std::string(inicio) + std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
    auto verdade = verdade_da_grade(m);
    EntradaTexto entrada(texto);
    const auto r = avalia_estimativas(entrada, *verdade, campos, (dados[0] & 2) != 0);
    if (const auto* erro = std::get_if<std::string>(&r)) {
        confere_arquivo((erro->starts_with("line ") || erro->starts_with("vertex ") || erro->find(": ") != std::string::npos) &&
                        erro->find('\n') == std::string::npos);
        return 0;
    }
    const auto& a = std::get<Avaliacao>(r);
    confere_arquivo(a.vertices == std::size_t(m.vertices()));
    confere_arquivo(!a.quantidades.empty() && a.quantidades.size() <= QUANTIDADES.size());
    for (const auto& g : a.quantidades) {
        confere_arquivo(g.todos.n + g.todos.faltando == a.vertices && g.interior.n <= g.todos.n);
        for (const auto* e : {&g.todos, &g.interior}) {
            if (e->n == 0) continue;
            for (double x : {e->rms, e->mediana, e->maximo, e->rel_mediana, e->rel_maximo}) confere_arquivo(std::isfinite(x) && x >= 0);
            confere_arquivo(e->mediana <= e->maximo && e->rel_mediana <= e->rel_maximo);
            confere_arquivo(e->lugar_do_maximo.vertice >= 0 && e->lugar_do_maximo.vertice < m.vertices());
        }
    }
    for (const auto& d : a.diagnosticos) confere_arquivo(std::isfinite(d.rms_antes) && std::isfinite(d.rms_depois) && d.rms_depois <= d.rms_antes);
    const std::string json = json_avaliacao(a);
    confere_arquivo(json.find("inf") == std::string::npos && json.find("nan") == std::string::npos);
    confere_arquivo(!texto_avaliacao(a).empty());
    return 0;
}
