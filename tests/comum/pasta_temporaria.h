// A folder of the current test's own, directly in gtest's temporary directory, gone with the
// object. Its name is one flat component even for a parameterised test, whose names hold '/'.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

class PastaTemporaria {
public:
    explicit PastaTemporaria(const std::string& prefixo) : caminho_(testing::TempDir() + nome(prefixo))
    {
        std::filesystem::create_directory(caminho_);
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

    // "PREFIXO_PID_Suite_Test": the test's suite and name with anything but letters, digits,
    // '-' and '_' made '_'.
    static std::string nome(const std::string& prefixo)
    {
        const auto* teste = testing::UnitTest::GetInstance()->current_test_info();
        std::string n = prefixo + "_" + std::to_string(getpid()) + "_" + teste->test_suite_name() + "_" + teste->name();
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
        return n;
    }

private:
    std::string caminho_;
};
