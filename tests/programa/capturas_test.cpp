// The headless run (make run with no display) and the processes it starts: however it
// ends, its private X server and the viewer end with it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comum/pasta_temporaria.h"
#include "harness/processo.h"

namespace {

using Relogio = std::chrono::steady_clock;

struct Estado {
    pid_t pai;
    char letra;  // R, S, Z, ...
};

// Every process on the machine with its parent and state.
std::map<pid_t, Estado> processos()
{
    std::map<pid_t, Estado> r;
    DIR* d = opendir("/proc");
    while (const dirent* e = readdir(d)) {
        const pid_t pid = static_cast<pid_t>(std::atol(e->d_name));
        // atol gives 0 for names that are not numbers, such as "self", so only process folders
        // pass.
        if (pid <= 0) continue;
        std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
        std::string linha;
        // A process may end between the directory listing and this read; it is then left out.
        if (!std::getline(f, linha)) continue;
        // The command name stands in parentheses and may itself hold spaces or parentheses, so
        // fields are read from after the last one: "42 (a) b) S 7" gives state S and parent 7.
        std::istringstream in(linha.substr(linha.rfind(')') + 2));
        char letra = '?';
        pid_t pai = 0;
        in >> letra >> pai;
        r[pid] = {pai, letra};
    }
    closedir(d);
    return r;
}

// Repeats passes over one snapshot until a pass adds nothing, because pid order need not follow
// parentage. With root 10, 30 a child of 10 and 20 a child of 30, the first pass meets 20 too
// early and adds only 30; the second adds 20. The root itself is not in the result.
std::set<pid_t> descendentes(pid_t raiz)
{
    const auto todos = processos();
    std::set<pid_t> r;
    for (bool mudou = true; mudou;) {
        mudou = false;
        for (const auto& [pid, e] : todos)
            if ((e.pai == raiz || r.count(e.pai)) && r.insert(pid).second) mudou = true;
    }
    return r;
}

// A zombie counts as ended: it has already exited and only waits for its parent to collect its
// status.
std::set<pid_t> vivos(const std::set<pid_t>& pids)
{
    const auto todos = processos();
    std::set<pid_t> r;
    for (pid_t p : pids)
        if (todos.count(p) && todos.at(p).letra != 'Z') r.insert(p);
    return r;
}

TEST(Capturas, SavesTheFourScreenshotsAndLeavesNoProcessBehind)
{
    const PastaTemporaria pasta("capturas");
    Processo p({CAPTURAS_BIN, REVOLUCAO_BIN, pasta.caminho()}, {"DISPLAY"}, true);
    // Gathered while the run is alive, since its children get another parent once it ends and can
    // no longer be found from its pid.
    std::set<pid_t> vistos;
    std::optional<int> estado;
    const auto fim = Relogio::now() + std::chrono::seconds(60);
    while (!(estado = p.espera_fim(std::chrono::milliseconds(5))) && Relogio::now() < fim)
        for (pid_t d : descendentes(p.pid())) vistos.insert(d);
    ASSERT_TRUE(estado.has_value());
    ASSERT_TRUE(WIFEXITED(*estado));
    EXPECT_EQ(WEXITSTATUS(*estado), 0);
    const std::string saida = p.le_saida();
    EXPECT_NE(saida.find("ponto0 = ( 0.000000 , 0.000000 , 0.000000 )"), std::string::npos);
    for (const char* nome : {"modo_n.png", "modo_g.png", "modo_m.png", "girado_g.png"}) {
        EXPECT_GT(std::filesystem::file_size(pasta / nome), 1000u) << nome;
        EXPECT_NE(saida.find(nome), std::string::npos) << "the run does not say where " << nome << " is";
    }
    EXPECT_GE(vistos.size(), 2u);  // its Xvfb and the viewer
    // Checked at once, with no grace period: the run must have ended its processes before it exits
    // normally.
    EXPECT_TRUE(vivos(vistos).empty());
}

class Sinal : public testing::TestWithParam<int> {};

TEST_P(Sinal, EndsItsXServerAndTheViewer)
{
    const PastaTemporaria pasta("capturas");
    Processo p({CAPTURAS_BIN, REVOLUCAO_BIN, pasta.caminho()}, {"DISPLAY"}, true);
    // Wait until it has started both its Xvfb and the viewer, then signal it alone.
    std::set<pid_t> filhos;
    const auto fim = Relogio::now() + std::chrono::seconds(30);
    // Stops early if the run dies, so a failed start is reported without waiting out the 30
    // seconds.
    while ((filhos = descendentes(p.pid())).size() < 2 && p.vivo() && Relogio::now() < fim)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(filhos.size(), 2u) << "the headless run did not start its X server and the viewer";
    ASSERT_EQ(kill(p.pid(), GetParam()), 0);
    const auto estado = p.espera_fim(std::chrono::seconds(10));
    ASSERT_TRUE(estado.has_value());
    // True only when the signal itself killed the process; a handler that cleaned up and called
    // exit() would fail here.
    ASSERT_TRUE(WIFSIGNALED(*estado)) << "it ended on its own before the signal came";
    EXPECT_EQ(WTERMSIG(*estado), GetParam());

    // They end by themselves, told by the kernel; nobody else is waiting for them here.
    std::set<pid_t> restantes = vivos(filhos);
    const auto prazo = Relogio::now() + std::chrono::seconds(10);
    while (!restantes.empty() && Relogio::now() < prazo) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Only the pids still left are looked up again, so the set can only shrink.
        restantes = vivos(restantes);
    }
    EXPECT_TRUE(restantes.empty()) << restantes.size() << " of its processes outlived it";
}

// sigabbrev_np names the cases TERM, HUP and INT.
INSTANTIATE_TEST_SUITE_P(Capturas, Sinal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& i) { return std::string(sigabbrev_np(i.param)); });

}  // namespace
