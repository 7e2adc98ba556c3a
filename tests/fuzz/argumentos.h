// A fuzzer's input as a command line: one argument per line ('\n' separates; an argument
// can hold any other byte, NUL included), so seeds are plain text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> argumentos_de(const std::uint8_t* dados, std::size_t tamanho)
{
    std::vector<std::string> r(1);
    for (std::size_t i = 0; i < tamanho; ++i) {
        if (dados[i] == '\n') r.emplace_back();
        else r.back() += static_cast<char>(dados[i]);
    }
    if (tamanho == 0) r.clear();
    return r;
}

// The parsers' error is one sentence on one line.
inline bool uma_linha(const std::string& erro) { return !erro.empty() && erro.find('\n') == std::string::npos; }
