#include "exporter/gravacao.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

std::string falha(const std::string& o_que, const std::string& caminho, int erro)
{
    return "cannot " + o_que + " " + caminho + ": " + std::strerror(erro);
}

// All of `texto` to `fd`, through short writes and interruptions.
int escreve_tudo(int fd, const std::string& texto)
{
    for (std::size_t feito = 0; feito < texto.size();) {
        const ssize_t n = write(fd, texto.data() + feito, texto.size() - feito);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        feito += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

std::optional<std::string> grava_arquivo(const std::string& caminho, const std::string& texto)
{
    if (caminho == "-") {
        if (const int e = escreve_tudo(STDOUT_FILENO, texto)) return falha("write", "standard output", e);
        return std::nullopt;
    }
    struct stat info {};
    if (stat(caminho.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        const int fd = open(caminho.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return falha("open", caminho, errno);
        int e = escreve_tudo(fd, texto);
        if (close(fd) != 0 && e == 0) e = errno;
        if (e != 0) return falha("write", caminho, e);
        return std::nullopt;
    }

    std::vector<char> temporario(caminho.begin(), caminho.end());
    const char sufixo[] = ".tmpXXXXXX";
    temporario.insert(temporario.end(), sufixo, sufixo + sizeof sufixo);  // with the final '\0'
    const int fd = mkstemp(temporario.data());
    if (fd < 0) return falha("create a file beside", caminho, errno);
    int e = escreve_tudo(fd, texto);
    if (e == 0 && fsync(fd) != 0) e = errno;
    if (close(fd) != 0 && e == 0) e = errno;
    if (e == 0) {
        // mkstemp makes the file private; give it the usual mode for a new file.
        const mode_t mascara = umask(0);
        umask(mascara);
        chmod(temporario.data(), 0666 & ~mascara);
        if (rename(temporario.data(), caminho.c_str()) == 0) return std::nullopt;
        e = errno;
        unlink(temporario.data());
        return falha("rename the new file to", caminho, e);
    }
    unlink(temporario.data());
    return falha("write", caminho, e);
}
