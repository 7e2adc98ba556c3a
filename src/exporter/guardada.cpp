#include "exporter/guardada.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

// An unnamed file for the scratch copy, or -1.
int arquivo_de_rascunho()
{
    const char* pasta = std::getenv("TMPDIR");
    if (!pasta || !*pasta) pasta = "/tmp";
    int fd = open(pasta, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {  // a file system without O_TMPFILE: a named file, unlinked at once
        std::string molde = std::string(pasta) + "/revolucao_dados.XXXXXX";
        fd = mkostemp(molde.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        unlink(molde.c_str());
    }
    return fd;
}

bool cabe(int fd, std::uint64_t bytes)
{
    struct statvfs livre {};
    return fstatvfs(fd, &livre) == 0 && bytes <= std::uint64_t(livre.f_bavail) * livre.f_frsize / 4;
}

bool escreve_tudo_em(int fd, const char* dados, std::size_t n, off_t onde)
{
    for (std::size_t feito = 0; feito < n;) {
        const ssize_t m = pwrite(fd, dados + feito, n - feito, onde + off_t(feito));
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) return false;
        feito += std::size_t(m);
    }
    return true;
}

bool le_tudo_de(int fd, char* dados, std::size_t n, off_t onde)
{
    for (std::size_t feito = 0; feito < n;) {
        const ssize_t m = pread(fd, dados + feito, n - feito, onde + off_t(feito));
        if (m < 0 && errno == EINTR) continue;
        if (m <= 0) return false;
        feito += std::size_t(m);
    }
    return true;
}

static_assert(std::is_trivially_copyable_v<Valores>, "kept as their bytes");

class FonteGuardada : public Fonte {
public:
    FonteGuardada(const Fonte& f, std::vector<int> fds)
        : f_(f), fds_(std::move(fds)), tamanhos_(fds_.size()), estado_(std::size_t(f.blocos_de_vertices())),
          arquivo_(estado_.size()), inicio_(estado_.size())
    {
    }
    ~FonteGuardada() override
    {
        for (const int fd : fds_) close(fd);
    }

    int blocos_de_vertices() const override { return f_.blocos_de_vertices(); }
    int blocos_de_celulas() const override { return f_.blocos_de_celulas(); }
    std::int64_t vertices() const override { return f_.vertices(); }
    std::int64_t celulas() const override { return f_.celulas(); }
    std::int64_t triangulos() const override { return f_.triangulos(); }
    std::int64_t indices_das_celulas() const override { return f_.indices_das_celulas(); }
    std::int64_t primeiro_do_bloco(int bloco) const override { return f_.primeiro_do_bloco(bloco); }
    void celulas(int bloco, std::vector<Celula>& saida) const override { f_.celulas(bloco, saida); }
    const char* nome_do_anel() const override { return f_.nome_do_anel(); }
    std::string linhas_vtk() const override { return f_.linhas_vtk(); }
    std::string descricao() const override { return f_.descricao(); }

    // The first to ask for a block analyses and keeps it; whoever asks meanwhile waits for
    // it, and later ones read back the words they need.
    std::span<const Valores> vertices(int bloco, std::vector<Valores>& rascunho, Palavras palavras) const override
    {
        std::atomic<char>& e = estado_[std::size_t(bloco)];
        const std::int64_t primeiro = f_.primeiro_do_bloco(bloco);
        const std::size_t n = std::size_t(f_.primeiro_do_bloco(bloco + 1) - primeiro);
        thread_local std::vector<std::uint32_t> colunas;
        colunas.resize(PALAVRAS * n);
        const std::size_t b = std::size_t(bloco);
        char atual = NOVO;
        if (e.compare_exchange_strong(atual, FAZENDO)) {
            const auto v = f_.vertices(bloco, rascunho, TODAS_AS_PALAVRAS);
            for (std::size_t w = 0; w < PALAVRAS; ++w)
                for (std::size_t i = 0; i < n; ++i) std::memcpy(&colunas[w * n + i], reinterpret_cast<const char*>(&v[i]) + 4 * w, 4);
            arquivo_[b] = arquivo_desta_thread();
            inicio_[b] = off_t(tamanhos_[arquivo_[b]].fetch_add(std::int64_t(sizeof(Valores) * n)));
            const bool guardado = escreve_tudo_em(fds_[arquivo_[b]], reinterpret_cast<const char*>(colunas.data()), 4 * PALAVRAS * n, inicio_[b]);
            e.store(guardado ? GUARDADO : PERDIDO);
            e.notify_all();
            return v;
        }
        while (atual == FAZENDO) {
            e.wait(FAZENDO);
            atual = e.load();
        }
        if (atual == GUARDADO) {
            rascunho.resize(n);
            bool lido = true;
            // Each run of consecutive words in one read.
            for (std::size_t w = 0; w < PALAVRAS && lido;) {
                if (!(palavras >> w & 1)) {
                    ++w;
                    continue;
                }
                std::size_t fim = w;
                while (fim < PALAVRAS && (palavras >> fim & 1)) ++fim;
                lido = le_tudo_de(fds_[arquivo_[b]], reinterpret_cast<char*>(&colunas[w * n]), 4 * (fim - w) * n, inicio_[b] + off_t(4 * w * n));
                for (; lido && w < fim; ++w)
                    for (std::size_t i = 0; i < n; ++i) std::memcpy(reinterpret_cast<char*>(&rascunho[i]) + 4 * w, &colunas[w * n + i], 4);
                w = fim;
            }
            if (lido) return rascunho;
        }
        return f_.vertices(bloco, rascunho, palavras);
    }

private:
    enum : char { NOVO, FAZENDO, GUARDADO, PERDIDO };
    static constexpr std::size_t PALAVRAS = sizeof(Valores) / 4;
    // Block b's n vertices take sizeof(Valores) n bytes at inicio_[b] of file arquivo_[b]:
    // word 0 of each vertex, then word 1, ...: a piece reads only its own words. Each thread
    // writes its own file, so that writes need not queue for one file's lock.
    std::size_t arquivo_desta_thread() const
    {
        thread_local const FonteGuardada* dono = nullptr;
        thread_local std::size_t indice = 0;
        if (dono != this) {
            dono = this;
            indice = proxima_.fetch_add(1) % fds_.size();
        }
        return indice;
    }
    const Fonte& f_;
    std::vector<int> fds_;
    mutable std::vector<std::atomic<std::int64_t>> tamanhos_;
    mutable std::atomic<std::size_t> proxima_{0};
    mutable std::vector<std::atomic<char>> estado_;
    mutable std::vector<std::size_t> arquivo_;  // written before estado_ says GUARDADO
    mutable std::vector<off_t> inicio_;
};

}  // namespace

std::unique_ptr<Fonte> guardada(const Fonte& f, const std::vector<Peca>& pecas)
{
    constexpr int ARQUIVOS = 8;  // as many as formatting threads
    if (!f.calcula() || std::count_if(pecas.begin(), pecas.end(), [](const Peca& p) { return p.sobre == Peca::Sobre::vertices; }) < 2)
        return nullptr;
    std::vector<int> fds;
    for (int i = 0; i < ARQUIVOS; ++i) {
        const int fd = arquivo_de_rascunho();
        if (fd >= 0) fds.push_back(fd);
    }
    if (fds.empty() || !cabe(fds[0], std::uint64_t(f.vertices()) * sizeof(Valores))) {
        for (const int fd : fds) close(fd);
        return nullptr;
    }
    return std::make_unique<FonteGuardada>(f, std::move(fds));
}
