#include "exporter/destino.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::optional<std::string> arquivo_nomeado(const std::string& caminho)
{
    std::string atual = caminho;
    for (int saltos = 0; saltos <= 40; ++saltos) {
        struct stat info {};
        if (lstat(atual.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return atual;
        std::vector<char> alvo(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = readlink(atual.c_str(), alvo.data(), alvo.size());
        if (n < 0 || static_cast<std::size_t>(n) >= alvo.size()) return std::nullopt;  // changed under us
        const std::string destino(alvo.data(), static_cast<std::size_t>(n));
        if (destino.starts_with('/')) {
            atual = destino;
        } else {
            const auto barra = atual.rfind('/');
            atual = barra == std::string::npos ? destino : atual.substr(0, barra + 1) + destino;
        }
    }
    return std::nullopt;
}

namespace {

// Links followed; then the longest existing part canonical and the rest appended lexically.
std::string resolvido(const std::string& caminho)
{
    const std::string nomeado = arquivo_nomeado(caminho).value_or(caminho);
    std::error_code e;
    fs::path p = fs::weakly_canonical(fs::absolute(nomeado, e), e);
    if (e) p = fs::absolute(nomeado, e).lexically_normal();
    return p.string();
}

}  // namespace

bool mesmo_arquivo(const std::string& a, const std::string& b)
{
    struct stat ia {}, ib {};
    if (stat(a.c_str(), &ia) == 0 && stat(b.c_str(), &ib) == 0) return ia.st_dev == ib.st_dev && ia.st_ino == ib.st_ino;
    return resolvido(a) == resolvido(b);
}
