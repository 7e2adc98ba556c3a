// Writing an export to its destination whole, or not at all.
//
// A regular file, new or not, is written to a temporary file beside the file it will become,
// flushed to disk and renamed over it, and its folder is then flushed too, so a failure (a
// missing folder, a full disk, a crash) never leaves a partial file under that name and the
// new name survives a crash once it is reported written. Writing through a symbolic link
// writes the file it names (the link stays as it is). A file replaced keeps its permission
// bits (and, where the system allows it, its owner and group); a new file gets 0666 less the
// umask. Anything else at the destination (a device such as /dev/full, a pipe) is written to
// directly, and so is a descriptor already open, named as /dev/stdout, /dev/fd/N or
// /proc/self/fd/N: at its offset, appending if it appends. "-" is standard output. SIGINT,
// SIGTERM and SIGHUP, where they keep their default action, remove the temporary files
// before they end the program. Errors are one sentence naming the path as given.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// One destination, written whole or not at all.
class Gravacao {
public:
    // Opens `caminho` for writing ("-": standard output), or says why it cannot.
    static std::variant<Gravacao, std::string> abre(const std::string& caminho);

    // Appends `bloco` (buffered: it may reach the file only later). After the first failure
    // every call returns that failure and writes nothing.
    std::optional<std::string> escreve(std::string_view bloco);

    // Writes what is buffered, flushes it to disk, renames the temporary file to its name and
    // flushes the folder. Nothing more may be written afterwards.
    std::optional<std::string> conclui();

    // Not concluded (or failed): the temporary file is removed and the destination is as it was.
    ~Gravacao();

    Gravacao(Gravacao&& outra) noexcept;
    Gravacao& operator=(Gravacao&&) = delete;
    Gravacao(const Gravacao&) = delete;
    Gravacao& operator=(const Gravacao&) = delete;

private:
    Gravacao() = default;
    std::optional<std::string> esvazia();  // the buffer to the file descriptor
    std::optional<std::string> falhou(const std::string& o_que, int erro);

    std::string caminho_;      // as given, for messages
    std::string final_;        // the file the rename creates (links resolved); empty: written directly
    std::string temporario_;   // the temporary file beside it; empty once renamed or removed
    int vaga_ = -1;            // where the signal handler finds it; -1: not there
    int fd_ = -1;
    bool fecha_fd_ = false;    // false for standard output
    bool concluida_ = false;
    std::optional<std::string> erro_;
    std::string buffer_;
};

// Writes `texto` to `caminho` whole, as Gravacao does.
std::optional<std::string> grava_arquivo(const std::string& caminho, std::string_view texto);

// The system calls the writer makes where a failure or a partial result matters, so that a test
// can stand in for them (a write that takes 1 KiB at a time, a full disk, the order of fsync
// and rename). Every member starts as the system's own function.
struct ChamadasGravacao {
    ssize_t (*write)(int fd, const void* dados, std::size_t n);
    int (*fsync)(int fd);
    int (*rename)(const char* de, const char* para);
};
extern ChamadasGravacao chamadas_gravacao;
