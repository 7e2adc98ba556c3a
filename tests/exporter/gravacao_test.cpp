// Writing a file whole: through links, keeping the mode, in the order that survives a crash,
// through short writes; and whether two output paths name the same file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "comum/arquivo.h"
#include "comum/pasta_temporaria.h"
#include "exporter/destino.h"
#include "exporter/gravacao.h"

namespace {

namespace fs = std::filesystem;

void escreve(const std::string& caminho, const std::string& texto) { std::ofstream(caminho, std::ios::binary) << texto; }

mode_t modo(const std::string& caminho)
{
    struct stat info {};
    EXPECT_EQ(stat(caminho.c_str(), &info), 0) << caminho;
    return info.st_mode & 07777;
}

// Text that shows where a byte went missing or was repeated.
std::string texto_numerado(int linhas)
{
    std::string t;
    for (int i = 0; i < linhas; ++i) t += "linha " + std::to_string(i) + "\n";
    return t;
}

// What the system calls of the writer did, in order, while a test stands in for them.
std::vector<std::string> registro;
std::size_t maior_escrita = 0;

ssize_t escreve_1_kib(int fd, const void* dados, std::size_t n)
{
    maior_escrita = std::max(maior_escrita, n);
    return ::write(fd, dados, std::min<std::size_t>(n, 1024));
}
// Every other call is interrupted by a signal before it writes anything.
ssize_t interrompida_uma_vez_em_duas(int fd, const void* dados, std::size_t n)
{
    static bool interrompe = false;
    interrompe = !interrompe;
    if (interrompe) {
        errno = EINTR;
        return -1;
    }
    return escreve_1_kib(fd, dados, n);
}
int fsync_registrado(int fd)
{
    struct stat info {};
    fstat(fd, &info);
    registro.push_back(S_ISDIR(info.st_mode) ? "fsync folder" : "fsync file");
    return ::fsync(fd);
}
int rename_registrado(const char* de, const char* para)
{
    registro.push_back("rename");
    return ::rename(de, para);
}
// A folder's fsync fails with this errno; a file's is the system's.
int erro_da_pasta = 0;
int fsync_da_pasta_falha(int fd)
{
    struct stat info {};
    fstat(fd, &info);
    if (!S_ISDIR(info.st_mode)) return ::fsync(fd);
    errno = erro_da_pasta;
    return -1;
}
ssize_t disco_cheio(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

class Escrita : public testing::Test {
protected:
    void TearDown() override { chamadas_gravacao = originais; }
    const ChamadasGravacao originais = chamadas_gravacao;
    // Makes each entry in the test's folder, in order: "folder/", "name -> target" (a relative
    // symbolic link), "name => target" (one to the target's absolute path), "name == target"
    // (a hard link), or else a file holding "antigo\n" with mode 0640.
    void monta(const std::vector<std::string>& montagem) const
    {
        for (const std::string& passo : montagem) {
            if (passo.ends_with('/')) {
                fs::create_directory(pasta + "/" + passo);
            } else if (const auto seta = passo.find(" -> "); seta != std::string::npos) {
                fs::create_symlink(passo.substr(seta + 4), pasta + "/" + passo.substr(0, seta));
            } else if (const auto absoluta = passo.find(" => "); absoluta != std::string::npos) {
                fs::create_symlink(pasta + "/" + passo.substr(absoluta + 4), pasta + "/" + passo.substr(0, absoluta));
            } else if (const auto duro = passo.find(" == "); duro != std::string::npos) {
                fs::create_hard_link(pasta + "/" + passo.substr(duro + 4), pasta + "/" + passo.substr(0, duro));
            } else {
                escreve(pasta + "/" + passo, "antigo\n");
                ASSERT_EQ(chmod((pasta + "/" + passo).c_str(), 0640), 0);
            }
        }
    }
    PastaTemporaria temporaria{"escrita"};
    const std::string pasta = temporaria.caminho();
};

struct CasoEscritaParcial {
    const char* nome;
    ssize_t (*write)(int, const void*, std::size_t);
};
void PrintTo(const CasoEscritaParcial& c, std::ostream* os) { *os << c.nome; }

const CasoEscritaParcial escritas_parciais[] = {
    {"1 KiB at a time", escreve_1_kib},
    {"interrupted every other call", interrompida_uma_vez_em_duas},
};

class EscritaParcial : public Escrita, public testing::WithParamInterface<CasoEscritaParcial> {};

TEST_P(EscritaParcial, StillWritesTheWholeFile)
{
    chamadas_gravacao.write = GetParam().write;
    maior_escrita = 0;
    const std::string texto = texto_numerado(40000);  // several times the buffer
    ASSERT_EQ(grava_arquivo(pasta + "/a.csv", texto), std::nullopt);
    EXPECT_GT(maior_escrita, 1024u);  // the short writes were really short
    EXPECT_EQ(le_arquivo(pasta + "/a.csv"), texto);

    // In many small blocks through the streaming writer, to a file and to standard output.
    auto aberta = Gravacao::abre(pasta + "/b.csv");
    ASSERT_TRUE(std::holds_alternative<Gravacao>(aberta)) << std::get<std::string>(aberta);
    auto& g = std::get<Gravacao>(aberta);
    for (std::size_t i = 0; i < texto.size(); i += 777) ASSERT_EQ(g.escreve(std::string_view(texto).substr(i, 777)), std::nullopt);
    ASSERT_EQ(g.conclui(), std::nullopt);
    EXPECT_EQ(le_arquivo(pasta + "/b.csv"), texto);
}

INSTANTIATE_TEST_SUITE_P(Exporter, EscritaParcial, testing::ValuesIn(escritas_parciais),
                         [](const testing::TestParamInfo<CasoEscritaParcial>& i) {
                             std::string n;
                             for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST_F(Escrita, TheFileIsOnDiskBeforeItsRenameAndTheFolderAfterIt)
{
    chamadas_gravacao.fsync = fsync_registrado;
    chamadas_gravacao.rename = rename_registrado;
    registro.clear();
    ASSERT_EQ(grava_arquivo(pasta + "/a.vtk", "x\n"), std::nullopt);
    EXPECT_EQ(registro, (std::vector<std::string>{"fsync file", "rename", "fsync folder"}));
    registro.clear();
    ASSERT_EQ(grava_arquivo(pasta + "/a.vtk", "y\n"), std::nullopt);  // replacing, the same
    EXPECT_EQ(registro, (std::vector<std::string>{"fsync file", "rename", "fsync folder"}));
    EXPECT_EQ(le_arquivo(pasta + "/a.vtk"), "y\n");
}

// A file system that cannot sync folders (EINVAL) has done all it can once the rename is made;
// any other error there is a failure, though the file is in place.
TEST_F(Escrita, AFolderThatCannotSyncIsNoFailure)
{
    chamadas_gravacao.fsync = fsync_da_pasta_falha;
    const std::pair<int, bool> casos[] = {{EINVAL, true}, {EIO, false}};
    for (const auto& [erro, escrito] : casos) {
        SCOPED_TRACE(std::strerror(erro));
        erro_da_pasta = erro;
        const auto falha = grava_arquivo(pasta + "/a.vtk", "x\n");
        EXPECT_EQ(!falha, escrito) << falha.value_or("");
        if (falha) {
            EXPECT_NE(falha->find("cannot sync the folder of " + pasta + "/a.vtk"), std::string::npos) << *falha;
        }
        EXPECT_EQ(le_arquivo(pasta + "/a.vtk"), "x\n");
        EXPECT_EQ(temporaria.conteudo(), std::vector<std::string>{"a.vtk"});
    }
}

TEST_F(Escrita, AFullDiskLeavesTheOldFileAndNothingBesideIt)
{
    escreve(pasta + "/a.vtk", "antigo\n");
    chamadas_gravacao.write = disco_cheio;
    const auto falha = grava_arquivo(pasta + "/a.vtk", "novo\n");
    ASSERT_TRUE(falha.has_value());
    EXPECT_NE(falha->find(pasta + "/a.vtk"), std::string::npos) << *falha;
    EXPECT_NE(falha->find("No space left on device"), std::string::npos) << *falha;
    EXPECT_EQ(le_arquivo(pasta + "/a.vtk"), "antigo\n");
    EXPECT_EQ(temporaria.conteudo(), std::vector<std::string>{"a.vtk"});
}

TEST_F(Escrita, AWriterNotConcludedLeavesTheDestinationAsItWas)
{
    escreve(pasta + "/a.vtk", "antigo\n");
    {
        auto aberta = Gravacao::abre(pasta + "/a.vtk");
        ASSERT_TRUE(std::holds_alternative<Gravacao>(aberta));
        ASSERT_EQ(std::get<Gravacao>(aberta).escreve(std::string(200000, 'z')), std::nullopt);
        EXPECT_EQ(temporaria.conteudo().size(), 2u);  // its temporary file, beside
    }
    EXPECT_EQ(le_arquivo(pasta + "/a.vtk"), "antigo\n");
    EXPECT_EQ(temporaria.conteudo(), std::vector<std::string>{"a.vtk"});
}

// A replaced file keeps its permission bits; a new one gets 0666 less the umask.
TEST_F(Escrita, KeepsTheModeOfWhatItReplaces)
{
    for (const mode_t m : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(std::to_string(m));
        const std::string a = pasta + "/a.vtk";
        escreve(a, "antigo\n");
        ASSERT_EQ(chmod(a.c_str(), m), 0);
        ASSERT_EQ(grava_arquivo(a, "novo\n"), std::nullopt);
        EXPECT_EQ(modo(a), m);
        EXPECT_EQ(le_arquivo(a), "novo\n");
        fs::remove(a);
    }
    for (const mode_t mascara : {022, 077, 002}) {
        SCOPED_TRACE("umask " + std::to_string(mascara));
        const mode_t antes = umask(mascara);
        const auto falha = grava_arquivo(pasta + "/novo.vtk", "x\n");
        umask(antes);
        ASSERT_EQ(falha, std::nullopt);
        EXPECT_EQ(modo(pasta + "/novo.vtk"), 0666 & ~mascara);
        fs::remove(pasta + "/novo.vtk");
    }
}

struct CasoLink {
    const char* nome;
    // Made in the test's folder as by Escrita::monta; the file written is `link`, the one that
    // must receive the text `alvo`.
    std::vector<std::string> montagem;
    const char* link;
    const char* alvo;
};
void PrintTo(const CasoLink& c, std::ostream* os) { *os << c.nome; }

const CasoLink casos_link[] = {
    {"relative link", {"a.vtk -> b.vtk", "b.vtk"}, "a.vtk", "b.vtk"},
    {"link into another folder", {"outra/", "outra/b.vtk", "a.vtk -> outra/b.vtk"}, "a.vtk", "outra/b.vtk"},
    {"relative to the link's own folder", {"l/", "d/", "d/b.vtk", "l/a.vtk -> ../d/b.vtk"}, "l/a.vtk", "d/b.vtk"},
    {"a chain of links", {"c.vtk", "b.vtk -> c.vtk", "a.vtk -> b.vtk"}, "a.vtk", "c.vtk"},
    {"a chain of five links", {"f.vtk", "e.vtk -> f.vtk", "d.vtk -> e.vtk", "c.vtk -> d.vtk", "b.vtk -> c.vtk", "a.vtk -> b.vtk"}, "a.vtk", "f.vtk"},
    {"a link to a file not there yet", {"a.vtk -> novo.vtk"}, "a.vtk", "novo.vtk"},
    {"absolute link", {"d/", "d/b.vtk", "a.vtk => d/b.vtk"}, "a.vtk", "d/b.vtk"},
};

class Links : public Escrita, public testing::WithParamInterface<CasoLink> {};

// The link stays a link to the same name; the file it names gets the text, with its mode; the
// temporary file was made beside that file (nothing else is left in either folder).
TEST_P(Links, WritingThroughALinkWritesTheFileItNames)
{
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(monta(c.montagem));
    const std::string link = pasta + "/" + c.link, alvo = pasta + "/" + c.alvo;
    const bool alvo_existia = fs::exists(alvo);
    const std::string leitura_antes = fs::read_symlink(link).string();
    std::map<std::string, std::size_t> antes;
    for (const auto& e : fs::recursive_directory_iterator(pasta)) antes[e.path().parent_path().string()]++;

    ASSERT_EQ(grava_arquivo(link, "novo\n"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link).string(), leitura_antes);
    EXPECT_EQ(le_arquivo(alvo), "novo\n");
    EXPECT_FALSE(fs::is_symlink(alvo));
    if (alvo_existia) {
        EXPECT_EQ(modo(alvo), 0640u);
    }
    std::map<std::string, std::size_t> depois;
    for (const auto& e : fs::recursive_directory_iterator(pasta)) depois[e.path().parent_path().string()]++;
    if (!alvo_existia) antes[fs::path(alvo).parent_path().string()]++;
    EXPECT_EQ(depois, antes) << "a file left behind, or the link replaced";
}

INSTANTIATE_TEST_SUITE_P(Exporter, Links, testing::ValuesIn(casos_link), [](const testing::TestParamInfo<CasoLink>& i) {
    std::string n;
    for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(Escrita, ALinkLoopIsRefused)
{
    fs::create_symlink("b.vtk", pasta + "/a.vtk");
    fs::create_symlink("a.vtk", pasta + "/b.vtk");
    const auto falha = grava_arquivo(pasta + "/a.vtk", "x\n");
    ASSERT_TRUE(falha.has_value());
    EXPECT_NE(falha->find(pasta + "/a.vtk"), std::string::npos) << *falha;
    EXPECT_TRUE(fs::is_symlink(pasta + "/a.vtk"));
    EXPECT_EQ(temporaria.conteudo().size(), 2u);
}

// A descriptor already open, named through the kernel's links: written as it is, at its
// offset (a shell's >> appends), whatever the file's path or kind; nothing made beside it.
struct CasoDescritor {
    const char* nome;
    const char* caminho;  // with %d for the descriptor
    bool pipe;            // a pipe's write end; else the file longo/... opened for append
};
void PrintTo(const CasoDescritor& c, std::ostream* os) { *os << c.nome; }

const CasoDescritor casos_descritor[] = {
    {"dev fd", "/dev/fd/%d", false},
    {"proc self fd", "/proc/self/fd/%d", false},
    {"a thread's fd folder", "/proc/thread-self/fd/%d", false},
    {"a pipe", "/dev/fd/%d", true},
    {"a link to dev fd", "link -> /dev/fd/%d", false},
};

class Descritores : public Escrita, public testing::WithParamInterface<CasoDescritor> {};

TEST_P(Descritores, AreWrittenAsTheyAreOpen)
{
    const auto& c = GetParam();
    // A path past the 64 bytes a procfs link claims to hold.
    const std::string arquivo = pasta + "/" + std::string(70, 'x') + ".csv";
    int fd = -1, leitura = -1;
    if (c.pipe) {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        leitura = p[0];
        fd = p[1];
    } else {
        escreve(arquivo, "antes\n");
        fd = open(arquivo.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
    }
    char nome[64];
    std::string caminho(c.caminho);
    if (const auto seta = caminho.find(" -> "); seta != std::string::npos) {
        std::snprintf(nome, sizeof nome, caminho.substr(seta + 4).c_str(), fd);
        fs::create_symlink(nome, pasta + "/" + caminho.substr(0, seta));
        caminho = pasta + "/" + caminho.substr(0, seta);
    } else {
        std::snprintf(nome, sizeof nome, c.caminho, fd);
        caminho = nome;
    }
    const auto antes = temporaria.conteudo();
    EXPECT_EQ(grava_arquivo(caminho, "novo\n"), std::nullopt);
    EXPECT_EQ(grava_arquivo(caminho, "outro\n"), std::nullopt);
    close(fd);
    EXPECT_EQ(temporaria.conteudo(), antes);
    if (c.pipe) {
        char b[64] = {};
        EXPECT_EQ(read(leitura, b, sizeof b), 11);
        EXPECT_STREQ(b, "novo\noutro\n");
        close(leitura);
    } else {
        EXPECT_EQ(le_arquivo(arquivo), "antes\nnovo\noutro\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Exporter, Descritores, testing::ValuesIn(casos_descritor), [](const testing::TestParamInfo<CasoDescritor>& i) {
    std::string n;
    for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST_F(Escrita, ADescriptorNotOpenIsRefused)
{
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string caminho = "/dev/fd/" + std::to_string(fd);
    const auto falha = grava_arquivo(caminho, "x\n");
    ASSERT_TRUE(falha.has_value());
    EXPECT_NE(falha->find("cannot open " + caminho), std::string::npos) << *falha;
}

// SIGINT, SIGTERM and SIGHUP in the middle of a write remove the temporary file and then end
// the program as they would have.
class Sinais : public Escrita, public testing::WithParamInterface<int> {};

TEST_P(Sinais, RemoveTheTemporaryFileAndEndTheProgram)
{
    const std::string destino = pasta + "/a.ply";
    EXPECT_EXIT(
        {
            std::signal(GetParam(), SIG_DFL);
            auto aberta = Gravacao::abre(destino);
            if (!std::holds_alternative<Gravacao>(aberta)) std::_Exit(3);
            Gravacao& g = std::get<Gravacao>(aberta);
            if (g.escreve(std::string(200000, 'z')) || temporaria.conteudo().size() != 1) std::_Exit(4);
            raise(GetParam());
            std::_Exit(5);
        },
        testing::KilledBySignal(GetParam()), "");
    EXPECT_TRUE(temporaria.conteudo().empty());
}

INSTANTIATE_TEST_SUITE_P(Exporter, Sinais, testing::Values(SIGINT, SIGTERM, SIGHUP), [](const testing::TestParamInfo<int>& i) {
    return std::string(sigabbrev_np(i.param));
});

// A signal the program was started ignoring (SIGHUP under nohup) stays ignored while a file
// is written: the write goes on and the file is there whole.
TEST_F(Escrita, ASignalIgnoredAtTheStartStaysIgnored)
{
    const std::string destino = pasta + "/a.ply";
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            auto aberta = Gravacao::abre(destino);
            if (!std::holds_alternative<Gravacao>(aberta)) std::_Exit(3);
            Gravacao& g = std::get<Gravacao>(aberta);
            if (g.escreve(std::string(200000, 'z'))) std::_Exit(4);
            raise(SIGHUP);
            struct sigaction atual {};
            if (sigaction(SIGHUP, nullptr, &atual) != 0 || atual.sa_handler != SIG_IGN) std::_Exit(5);
            if (g.conclui()) std::_Exit(6);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(temporaria.conteudo(), std::vector<std::string>{"a.ply"});
    EXPECT_EQ(fs::file_size(destino), 200000u);
}

// The handler's slots are given back: after many more files than it has slots, written or
// abandoned in turn, the temporary file of the next one is still removed by a signal.
TEST_F(Escrita, ASignalRemovesTheTemporaryFileOfALaterWrite)
{
    const std::string destino = pasta + "/a.ply";
    EXPECT_EXIT(
        {
            std::signal(SIGTERM, SIG_DFL);
            for (int i = 0; i < 40; ++i) {
                auto aberta = Gravacao::abre(pasta + "/" + std::to_string(i) + ".ply");
                if (!std::holds_alternative<Gravacao>(aberta)) std::_Exit(3);
                if (i % 2 == 0 && std::get<Gravacao>(aberta).conclui()) std::_Exit(4);  // odd ones abandoned
            }
            auto aberta = Gravacao::abre(destino);
            if (!std::holds_alternative<Gravacao>(aberta)) std::_Exit(5);
            if (std::get<Gravacao>(aberta).escreve(std::string(200000, 'z'))) std::_Exit(6);
            if (temporaria.conteudo().size() != 21) std::_Exit(7);  // the 20 written, one temporary
            raise(SIGTERM);
            std::_Exit(8);
        },
        testing::KilledBySignal(SIGTERM), "");
    const auto restantes = temporaria.conteudo();
    EXPECT_EQ(restantes.size(), 20u);
    for (const std::string& nome : restantes) EXPECT_EQ(nome.find(".tmp"), std::string::npos) << nome;
}

struct CasoDestino {
    const char* nome;
    std::vector<std::string> montagem;  // as by Escrita::monta
    const char* a;
    const char* b;
    bool mesmo;
};
void PrintTo(const CasoDestino& c, std::ostream* os) { *os << c.nome; }

const CasoDestino casos_destino[] = {
    {"the same text", {}, "a.vtk", "a.vtk", true},
    {"dot slash, neither there yet", {}, "a.vtk", "./a.vtk", true},
    {"through a folder and back", {"d/"}, "d/../a.vtk", "a.vtk", true},
    {"a doubled slash", {"d/"}, "d//a.vtk", "d/a.vtk", true},
    {"a link to it", {"b.vtk", "a.vtk -> b.vtk"}, "a.vtk", "b.vtk", true},
    {"a dangling link to it", {"a.vtk -> b.vtk"}, "a.vtk", "b.vtk", true},
    {"a linked folder", {"d/", "e -> d"}, "e/a.vtk", "d/a.vtk", true},
    {"a hard link", {"b.vtk", "a.vtk == b.vtk"}, "a.vtk", "b.vtk", true},
    {"two files", {"a.vtk", "b.vtk"}, "a.vtk", "b.vtk", false},
    {"two new files", {}, "a.vtk", "b.vtk", false},
    {"one name in two folders", {"d/", "e/"}, "d/a.vtk", "e/a.vtk", false},
    {"a missing folder each", {}, "x/a.vtk", "y/a.vtk", false},
    {"the same missing folder", {}, "x/a.vtk", "x/./a.vtk", true},
};

class Destinos : public Escrita, public testing::WithParamInterface<CasoDestino> {};

TEST_P(Destinos, TwoPathsNameTheSameFileOrNot)
{
    const auto& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(monta(c.montagem));
    EXPECT_EQ(mesmo_arquivo(pasta + "/" + c.a, pasta + "/" + c.b), c.mesmo);
    EXPECT_EQ(mesmo_arquivo(pasta + "/" + c.b, pasta + "/" + c.a), c.mesmo);
    // And relative to the working folder, as a user types them.
    const auto antes = fs::current_path();
    fs::current_path(pasta);
    EXPECT_EQ(mesmo_arquivo(c.a, c.b), c.mesmo);
    EXPECT_EQ(mesmo_arquivo(c.a, pasta + "/" + c.b), c.mesmo);
    fs::current_path(antes);
}

INSTANTIATE_TEST_SUITE_P(Exporter, Destinos, testing::ValuesIn(casos_destino), [](const testing::TestParamInfo<CasoDestino>& i) {
    std::string n;
    for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

}  // namespace
