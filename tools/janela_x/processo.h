// A child process: started with extra environment variables, optionally with its standard
// output on a pipe; killed when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class Processo {
public:
    // argv[0] is the program (searched on PATH). `ambiente` holds "NAME=value" overrides, and
    // "NAME" alone to remove a variable.
    // With captura_saida the child's stdout is kept for le_saida(); otherwise it is inherited.
    // stderr goes to `erros` if not empty, else it is inherited. Throws std::runtime_error.
    Processo(const std::vector<std::string>& argv, const std::vector<std::string>& ambiente,
             bool captura_saida, const std::string& erros = "");
    ~Processo();
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;

    pid_t pid() const { return pid_; }

    // What the child has written to stdout so far and not yet read (never blocks).
    std::string le_saida();

    // The exit status (as from waitpid) once the child ends within `prazo`, else nothing.
    std::optional<int> espera_fim(std::chrono::milliseconds prazo);

    // Has the child not ended yet?
    bool vivo();

    // CPU time used so far (user plus system), in seconds; 0 once it has ended.
    double cpu() const;

    // Peak resident set so far (VmHWM), in MiB; 0 once it has ended.
    double pico_memoria_mib() const;

    // SIGTERM, then SIGKILL if it has not gone within a second; reaps it.
    void termina();

private:
    pid_t pid_ = -1;
    int saida_ = -1;  // read end of the stdout pipe
    std::optional<int> estado_;
};
