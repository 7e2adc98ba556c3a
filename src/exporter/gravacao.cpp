#include "exporter/gravacao.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "exporter/destino.h"

ChamadasGravacao chamadas_gravacao = {::write, ::fsync, ::rename};

namespace {

constexpr std::size_t TAMANHO_BUFFER = 1 << 16;

std::string falha(const std::string& o_que, const std::string& caminho, int erro)
{
    return "cannot " + o_que + " " + caminho + ": " + std::strerror(erro);
}

// All of [dados, dados + n) to `fd`, through short writes and interruptions; 0 or errno.
int escreve_tudo(int fd, const char* dados, std::size_t n)
{
    for (std::size_t feito = 0; feito < n;) {
        const ssize_t m = chamadas_gravacao.write(fd, dados + feito, n - feito);
        if (m < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (m == 0) return EIO;  // a regular file or a device that takes nothing: never more
        feito += static_cast<std::size_t>(m);
    }
    return 0;
}

mode_t modo_de_arquivo_novo()
{
    const mode_t mascara = umask(0);
    umask(mascara);
    return 0666 & ~mascara;
}

std::string pasta_de(const std::string& caminho)
{
    const auto barra = caminho.rfind('/');
    if (barra == std::string::npos) return ".";
    return barra == 0 ? "/" : caminho.substr(0, barra);
}

// The temporary files open now, which SIGINT, SIGTERM and SIGHUP remove before they end the
// program: fixed slots, so that the handler neither allocates nor locks.
struct Vaga {
    std::atomic<int> estado{0};  // 0 free, 1 being filled, 2 holding a file to remove
    char caminho[PATH_MAX];
};
Vaga vagas[16];
constexpr int SINAIS[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporarios(int sinal)
{
    for (Vaga& v : vagas)
        if (v.estado.load() == 2) unlink(v.caminho);
    raise(sinal);  // blocked until the handler returns, and then the default action (SA_RESETHAND)
}

// Where a signal still has its default action, it removes the temporary files first; one the
// program ignores or handles stays as it is.
void protege_dos_sinais()
{
    for (const int s : SINAIS) {
        struct sigaction atual {};
        if (sigaction(s, nullptr, &atual) != 0 || (atual.sa_flags & SA_SIGINFO) || atual.sa_handler != SIG_DFL) continue;
        struct sigaction nova {};
        nova.sa_handler = remove_temporarios;
        sigemptyset(&nova.sa_mask);
        for (const int t : SINAIS) sigaddset(&nova.sa_mask, t);
        nova.sa_flags = SA_RESETHAND;
        sigaction(s, &nova, nullptr);
    }
}

// The slot now holding `caminho`, or -1 when every slot is taken or the path too long (that
// file is then left to the destructor alone).
int registra(const std::string& caminho)
{
    if (caminho.size() >= PATH_MAX) return -1;
    protege_dos_sinais();
    for (int i = 0; i < int(std::size(vagas)); ++i) {
        int livre = 0;
        if (!vagas[i].estado.compare_exchange_strong(livre, 1)) continue;
        std::memcpy(vagas[i].caminho, caminho.c_str(), caminho.size() + 1);
        vagas[i].estado.store(2);
        return i;
    }
    return -1;
}

void libera(int vaga)
{
    if (vaga >= 0) vagas[vaga].estado.store(0);
}

}  // namespace

std::variant<Gravacao, std::string> Gravacao::abre(const std::string& caminho)
{
    Gravacao g;
    g.caminho_ = caminho;
    if (caminho == "-") {
        g.caminho_ = "standard output";
        g.fd_ = STDOUT_FILENO;
        return g;
    }
    // A descriptor already open (/dev/stdout, /dev/fd/N): written as it is, at its offset, so
    // that a shell's append appends.
    if (const auto fd = descritor_nomeado(caminho)) {
        g.fd_ = fcntl(*fd, F_DUPFD_CLOEXEC, 0);
        if (g.fd_ < 0) return falha("open", caminho, errno);
        g.fecha_fd_ = true;
        return g;
    }
    struct stat info {};
    if (stat(caminho.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {  // through every link, the kernel's too
        g.fd_ = open(caminho.c_str(), O_WRONLY | O_CLOEXEC);
        if (g.fd_ < 0) return falha("open", caminho, errno);
        g.fecha_fd_ = true;
        return g;
    }
    const auto nomeado = arquivo_nomeado(caminho);
    if (!nomeado) return falha("follow the links of", caminho, ELOOP);
    const bool existe = stat(nomeado->c_str(), &info) == 0;

    std::vector<char> molde(nomeado->begin(), nomeado->end());
    const char sufixo[] = ".tmpXXXXXX";
    molde.insert(molde.end(), sufixo, sufixo + sizeof sufixo);  // with the final '\0'
    g.fd_ = mkostemp(molde.data(), O_CLOEXEC);
    if (g.fd_ < 0) return falha("create a file beside", caminho, errno);
    g.fecha_fd_ = true;
    g.temporario_ = molde.data();
    g.vaga_ = registra(g.temporario_);
    g.final_ = *nomeado;
    // mkstemp makes the file private; give it the mode (and owner) of what it replaces.
    const mode_t modo = existe ? (info.st_mode & 07777) : modo_de_arquivo_novo();
    if (existe && (info.st_uid != geteuid() || info.st_gid != getegid()))
        if (fchown(g.fd_, info.st_uid, info.st_gid) != 0) {}  // allowed to root, or to a group member; else as created
    if (fchmod(g.fd_, modo) != 0) return falha("set the mode of a file beside", caminho, errno);
    return g;
}

Gravacao::Gravacao(Gravacao&& outra) noexcept
    : caminho_(std::move(outra.caminho_)),
      final_(std::move(outra.final_)),
      temporario_(std::exchange(outra.temporario_, {})),
      vaga_(std::exchange(outra.vaga_, -1)),
      fd_(std::exchange(outra.fd_, -1)),
      fecha_fd_(std::exchange(outra.fecha_fd_, false)),
      concluida_(outra.concluida_),
      erro_(std::move(outra.erro_)),
      buffer_(std::move(outra.buffer_))
{
}

Gravacao::~Gravacao()
{
    if (fecha_fd_ && fd_ >= 0) close(fd_);
    if (!temporario_.empty()) unlink(temporario_.c_str());
    libera(vaga_);
}

std::optional<std::string> Gravacao::falhou(const std::string& o_que, int erro)
{
    erro_ = falha(o_que, caminho_, erro);
    return erro_;
}

std::optional<std::string> Gravacao::esvazia()
{
    const int e = escreve_tudo(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    if (e != 0) return falhou("write", e);
    return std::nullopt;
}

std::optional<std::string> Gravacao::escreve(std::string_view bloco)
{
    if (erro_) return erro_;
    if (concluida_) return falhou("write", EBADF);
    if (buffer_.size() + bloco.size() > TAMANHO_BUFFER) {
        if (auto e = esvazia()) return e;
        if (bloco.size() >= TAMANHO_BUFFER) {
            if (const int e = escreve_tudo(fd_, bloco.data(), bloco.size())) return falhou("write", e);
            return std::nullopt;
        }
    }
    buffer_.append(bloco);
    return std::nullopt;
}

std::optional<std::string> Gravacao::conclui()
{
    if (erro_) return erro_;
    if (concluida_) return std::nullopt;
    concluida_ = true;
    if (auto e = esvazia()) return e;
    if (temporario_.empty()) {  // standard output or a device
        if (fecha_fd_) {
            fecha_fd_ = false;
            if (close(std::exchange(fd_, -1)) != 0) return falhou("write", errno);
        }
        return std::nullopt;
    }
    if (chamadas_gravacao.fsync(fd_) != 0) return falhou("write", errno);
    fecha_fd_ = false;
    if (close(std::exchange(fd_, -1)) != 0) return falhou("write", errno);
    if (chamadas_gravacao.rename(temporario_.c_str(), final_.c_str()) != 0) return falhou("rename the new file to", errno);
    temporario_.clear();
    libera(std::exchange(vaga_, -1));
    // The rename is durable only once the folder that holds the name is on disk.
    const int pasta = open(pasta_de(final_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta < 0) return falhou("sync the folder of", errno);
    int e = chamadas_gravacao.fsync(pasta) == 0 ? 0 : errno;
    close(pasta);
    if (e == EINVAL) e = 0;  // a file system that cannot sync folders: the rename is all it offers
    if (e != 0) return falhou("sync the folder of", e);
    return std::nullopt;
}

std::optional<std::string> grava_arquivo(const std::string& caminho, std::string_view texto)
{
    auto aberta = Gravacao::abre(caminho);
    if (auto* erro = std::get_if<std::string>(&aberta)) return *erro;
    Gravacao& g = std::get<Gravacao>(aberta);
    if (auto e = g.escreve(texto)) return e;
    return g.conclui();
}
