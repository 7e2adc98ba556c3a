// A program run to its end as a user runs it: its exit status, everything it wrote on standard
// output and on standard error.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comum/arquivo.h"
#include "comum/pasta_temporaria.h"
#include "harness/processo.h"

struct Resultado {
    int estado = -1;  // exit status, or -1 when it did not exit normally
    std::string saida, erros;
};

// argv[0] is the program (searched on PATH); `ambiente` as for Processo ("NAME=value", or "NAME"
// to remove it). Its stderr passes through `pasta`/stderr.txt, gone again once read, so the
// folder holds only what the program itself wrote.
inline Resultado roda_ate_o_fim(const std::vector<std::string>& argv, const PastaTemporaria& pasta,
                                const std::vector<std::string>& ambiente = {})
{
    const std::string erros = pasta / "stderr.txt";
    Resultado r;
    {
        Processo p(argv, ambiente, true, erros);
        std::optional<int> estado;
        while (!(estado = p.espera_fim(std::chrono::milliseconds(5)))) r.saida += p.le_saida();
        r.saida += p.le_saida();
        if (WIFEXITED(*estado)) r.estado = WEXITSTATUS(*estado);
    }
    r.erros = le_arquivo(erros);
    std::filesystem::remove(erros);
    return r;
}
