/*
 * Starts a child with fork and exec, then follows it through a non-blocking pipe, waitpid and
 * /proc. The environment and argument strings are prepared before the fork, and the child only
 * rewires its descriptors and executes the program. Waiting, the liveness test and termination all
 * go through espera_fim(), which keeps the wait status in estado_ when it reaps the child. Once
 * that is set, the pid may belong to another process, so it is neither waited for nor signalled
 * again.
 */
#include "harness/processo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

Processo::Processo(const std::vector<std::string>& argv, const std::vector<std::string>& ambiente,
                   bool captura_saida, const std::string& erros)
{
    // Build argv and envp before forking: the child only calls async-signal-safe functions.
    std::map<std::string, std::string> env;
    // Keyed by name, so an override replaces the inherited entry instead of standing beside it as
    // a duplicate.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string s = *e;
        env[s.substr(0, s.find('='))] = s;
    }
    for (const auto& s : ambiente) {
        if (s.find('=') == std::string::npos)
            env.erase(s);
        else
            env[s.substr(0, s.find('='))] = s;
    }
    std::vector<std::string> env_textos;
    for (const auto& [nome, s] : env) env_textos.push_back(s);
    std::vector<char*> envp, args;
    // These are pointers into env_textos, which must not change from here until the exec.
    for (auto& s : env_textos) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_textos = argv;
    for (auto& s : argv_textos) args.push_back(s.data());
    args.push_back(nullptr);

    // Close-on-exec keeps the pipe's own descriptors out of the executed program; the copies made
    // by dup2 do not carry the flag and stay open.
    int tubo[2] = {-1, -1};
    if (captura_saida && pipe2(tubo, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int fd_erros = erros.empty() ? -1 : open(erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

    // Taken before the fork for the child to compare with. Had the parent died before prctl took
    // effect, no death signal would ever come, and the changed getppid() shows that case.
    const pid_t pai = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Ended with its parent; if the parent is already gone, end now.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != pai) _exit(127);
        if (captura_saida) dup2(tubo[1], STDOUT_FILENO);
        if (fd_erros >= 0) dup2(fd_erros, STDERR_FILENO);
        const int nulo = open("/dev/null", O_RDONLY);
        if (nulo >= 0) dup2(nulo, STDIN_FILENO);
        execvpe(args[0], args.data(), envp.data());
        // Reached only when the exec failed. The parent sees it as an exit with code 127, not as
        // an exception from the constructor.
        _exit(127);
    }
    if (fd_erros >= 0) close(fd_erros);
    if (captura_saida) {
        // While the parent held a write end, read() could never report end of file.
        close(tubo[1]);
        saida_ = tubo[0];
        fcntl(saida_, F_SETFL, fcntl(saida_, F_GETFL) | O_NONBLOCK);
    }
}

Processo::~Processo()
{
    termina();
    if (saida_ >= 0) close(saida_);
}

std::string Processo::le_saida()
{
    std::string r;
    if (saida_ < 0) return r;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(saida_, buf, sizeof buf);
        if (n > 0) {
            r.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // EAGAIN: nothing more for now; 0: closed
    }
    return r;
}

std::optional<int> Processo::espera_fim(std::chrono::milliseconds prazo)
{
    if (estado_) return estado_;
    const auto fim = std::chrono::steady_clock::now() + prazo;
    for (;;) {
        int estado = 0;
        // Polled before the deadline is tested, so that a zero prazo still checks once, which
        // vivo() relies on.
        const pid_t r = waitpid(pid_, &estado, WNOHANG);
        if (r == pid_) {
            estado_ = estado;
            return estado_;
        }
        if (r < 0 || std::chrono::steady_clock::now() >= fim) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // poll interval
    }
}

namespace {

// The fields of /proc/PID/stat from the third (the state) on: the command name before them
// may hold spaces. Empty once the process has gone.
std::vector<std::string> campos_stat(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string linha;
    std::vector<std::string> campos;
    if (!std::getline(f, linha)) return campos;
    // The last ')' ends the command name: from "12 (a b) S 1" this keeps "S 1", so campos[0] is
    // the state.
    std::istringstream in(linha.substr(linha.rfind(')') + 2));
    for (std::string campo; in >> campo;) campos.push_back(campo);
    return campos;
}

}  // namespace

bool Processo::dormindo() const
{
    // This is the state of the main thread only; other threads may be running meanwhile.
    const auto campos = campos_stat(pid_);
    return !campos.empty() && campos[0] == "S";
}

double Processo::cpu() const
{
    const auto campos = campos_stat(pid_);
    // Field 3 is at index 0, so fields 14 and 15 are at 11 and 12, and at least 13 entries are
    // needed.
    if (campos.size() < 13) return 0;
    const double ticks = std::stod(campos[11]) + std::stod(campos[12]);  // utime, stime: fields 14 and 15
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Processo::pico_memoria_mib() const
{
    std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
    for (std::string linha; std::getline(f, linha);)
        if (linha.rfind("VmHWM:", 0) == 0) return std::stod(linha.substr(6)) / 1024.0;  // kB
    return 0;
}

double Processo::cpu_fino() const
{
    const std::string tarefas = "/proc/" + std::to_string(pid_) + "/task";
    DIR* d = opendir(tarefas.c_str());
    if (d == nullptr) return 0;
    double ns = 0;
    while (const dirent* e = readdir(d)) {
        // Skips "." and ".."; the other entries are thread ids. A thread that ends during the walk
        // fails to open or read and adds nothing.
        if (e->d_name[0] == '.') continue;
        std::ifstream f(tarefas + "/" + e->d_name + "/schedstat");
        double tempo = 0;
        if (f >> tempo) ns += tempo;  // first field: time spent on the CPU, ns
    }
    closedir(d);
    return ns * 1e-9;
}

bool Processo::vivo() { return !espera_fim(std::chrono::milliseconds(0)); }

void Processo::termina()
{
    // Does nothing without a child or after it was reaped, so the destructor may call it again.
    if (pid_ <= 0 || estado_) return;
    kill(pid_, SIGTERM);
    if (!espera_fim(std::chrono::seconds(1))) {
        kill(pid_, SIGKILL);
        espera_fim(std::chrono::seconds(5));
    }
}
