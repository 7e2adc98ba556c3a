// A child process: started with extra environment variables, optionally with its standard
// output on a pipe; ended when the object goes, and also, by SIGTERM from the kernel, when
// the thread that started it ends in any other way (a signal, an abort), so that nothing
// it started outlives it.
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

    // Is it asleep, waiting for something (state S), rather than running or ready to run?
    bool dormindo() const;

    // CPU time used so far (user plus system), in seconds; 0 once it has ended.
    double cpu() const;

    // CPU time of its live threads (the scheduler's nanosecond count), in seconds: for
    // short spans, where cpu()'s clock ticks are too coarse.
    double cpu_fino() const;

    // Peak resident set so far (VmHWM), in MiB; 0 once it has ended.
    double pico_memoria_mib() const;

    // SIGTERM, then SIGKILL if it has not gone within a second; reaps it.
    void termina();

private:
    pid_t pid_ = -1;
    int saida_ = -1;  // read end of the stdout pipe
    std::optional<int> estado_;
};
