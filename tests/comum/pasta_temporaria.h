// A folder of the current test's own under gtest's temporary directory, gone with the object.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

class PastaTemporaria {
public:
    explicit PastaTemporaria(const std::string& prefixo)
        : caminho_(testing::TempDir() + prefixo + "_" + std::to_string(getpid()) + "_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        std::filesystem::create_directories(caminho_);
    }
    ~PastaTemporaria() { std::filesystem::remove_all(caminho_); }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;

    const std::string& caminho() const { return caminho_; }
    std::string operator/(const std::string& nome) const { return caminho_ + "/" + nome; }

    // The names of what is in it now.
    std::vector<std::string> conteudo() const
    {
        std::vector<std::string> r;
        for (const auto& e : std::filesystem::directory_iterator(caminho_)) r.push_back(e.path().filename().string());
        return r;
    }

private:
    std::string caminho_;
};
