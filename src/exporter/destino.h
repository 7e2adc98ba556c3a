// What an output path names on disk, and whether two of them name the same file.
#pragma once

#include <optional>
#include <string>

// The path of the file that writing to `caminho` changes: `caminho` itself, or, when it is a
// symbolic link (or a chain of them), the path its last link points to, relative links taken
// from their own folder. The file need not exist (a dangling link names the file it would
// create). Nothing when the chain does not end (a loop, or more than 40 links).
std::optional<std::string> arquivo_nomeado(const std::string& caminho);

// The descriptor of this process that `caminho` names, directly or through links: an entry of
// its descriptor folder, as /dev/stdout, /dev/fd/N and /proc/self/fd/N are (the kernel's
// links there name an open file, not a path). Nothing for any other path. Whether the
// descriptor is open is not checked.
std::optional<int> descritor_nomeado(const std::string& caminho);

// Do `a` and `b` (neither "-") name the same file: the same inode when both exist, or the same
// path once resolved (links followed, then the folder made canonical and the name appended),
// for a file that does not exist yet? A path that cannot be resolved compares as written,
// made absolute and lexically normal.
bool mesmo_arquivo(const std::string& a, const std::string& b);
