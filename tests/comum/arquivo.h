// A file's whole content, byte for byte; empty when it is missing or unreadable.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string le_arquivo(const std::string& caminho)
{
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
