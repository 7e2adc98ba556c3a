// Writing an export to its destination whole, or not at all.
#pragma once

#include <optional>
#include <string>

// Writes `texto` to `caminho`; "-" is standard output. A regular file, new or not, is
// written to a temporary file in the same folder, flushed to disk and renamed over it, so a
// failure (a missing folder, a full disk) never leaves a partial file under that name;
// anything else there (a device such as /dev/full, a pipe) is written to directly. Returns
// what went wrong, as a sentence naming the path, or nothing.
std::optional<std::string> grava_arquivo(const std::string& caminho, const std::string& texto);
