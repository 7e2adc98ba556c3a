#include "exporter/destino.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int MAIOR_CADEIA = 40;  // links followed, as Linux does

// What the link `caminho` holds, however long (a procfs link's st_size says 64 whatever its
// text); nothing if it is not a link or cannot be read.
std::optional<std::string> le_link(const std::string& caminho)
{
    for (std::size_t tamanho = 256;; tamanho *= 2) {
        std::vector<char> alvo(tamanho);
        const ssize_t n = readlink(caminho.c_str(), alvo.data(), alvo.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < alvo.size()) return std::string(alvo.data(), static_cast<std::size_t>(n));
    }
}

bool eh_link(const std::string& caminho)
{
    struct stat info {};
    return lstat(caminho.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The next path of the chain: the link's text, a relative one taken from the link's folder.
std::string seguinte(const std::string& link, const std::string& destino)
{
    if (destino.starts_with('/')) return destino;
    const auto barra = link.rfind('/');
    return barra == std::string::npos ? destino : link.substr(0, barra + 1) + destino;
}

// Is `caminho` an entry of this process's descriptor folder (/proc/PID/fd or a thread's
// /proc/PID/task/TID/fd, however reached: /dev/fd, /proc/self/fd)? Its descriptor, if so.
std::optional<int> entrada_de_descritor(const std::string& caminho)
{
    const auto barra = caminho.rfind('/');
    if (barra == std::string::npos) return std::nullopt;
    const std::string nome = caminho.substr(barra + 1);
    int fd = -1;
    const auto [fim, erro] = std::from_chars(nome.data(), nome.data() + nome.size(), fd);
    if (nome.empty() || erro != std::errc() || fim != nome.data() + nome.size() || fd < 0) return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> pasta(realpath(barra == 0 ? "/" : caminho.substr(0, barra).c_str(), nullptr),
                                                            &std::free);
    if (!pasta) return std::nullopt;
    const std::string p = pasta.get(), processo = "/proc/" + std::to_string(getpid()) + "/";
    if (p == processo + "fd") return fd;
    const std::string tarefa = processo + "task/";
    if (p.starts_with(tarefa) && p.ends_with("/fd") && p.find('/', tarefa.size()) == p.size() - 3) return fd;
    return std::nullopt;
}

}  // namespace

std::optional<int> descritor_nomeado(const std::string& caminho)
{
    std::string atual = caminho;
    for (int saltos = 0; saltos <= MAIOR_CADEIA; ++saltos) {
        if (const auto fd = entrada_de_descritor(atual)) return fd;
        if (!eh_link(atual)) return std::nullopt;
        const auto destino = le_link(atual);
        if (!destino) return std::nullopt;
        atual = seguinte(atual, *destino);
    }
    return std::nullopt;
}

std::optional<std::string> arquivo_nomeado(const std::string& caminho)
{
    std::string atual = caminho;
    for (int saltos = 0; saltos <= MAIOR_CADEIA; ++saltos) {
        if (!eh_link(atual)) return atual;
        const auto destino = le_link(atual);
        if (!destino) return std::nullopt;  // changed under us
        atual = seguinte(atual, *destino);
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
