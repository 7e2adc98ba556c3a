// The test helper's folder: one flat folder per test, parameterised ones included, and nothing
// left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "comum/pasta_temporaria.h"

namespace {

namespace fs = std::filesystem;

// What gtest's temporary directory holds under this prefix and process.
int entradas_com_prefixo(const std::string& prefixo)
{
    const std::string inicio = prefixo + "_" + std::to_string(getpid()) + "_";
    int n = 0;
    for (const auto& e : fs::directory_iterator(testing::TempDir())) n += e.path().filename().string().starts_with(inicio);
    return n;
}

class Pasta : public testing::TestWithParam<int> {};

TEST_P(Pasta, IsOneFlatFolderAndLeavesNothingBehind)
{
    ASSERT_EQ(entradas_com_prefixo("vazamento"), 0);
    std::string caminho;
    {
        const PastaTemporaria pasta("vazamento");
        caminho = pasta.caminho();
        ASSERT_TRUE(fs::is_directory(caminho));
        EXPECT_TRUE(fs::equivalent(fs::path(caminho).parent_path(), testing::TempDir())) << caminho;
        fs::create_directory(pasta / "d");
        std::ofstream(pasta / "d/a.txt") << "x\n";
        EXPECT_EQ(entradas_com_prefixo("vazamento"), 1);
    }
    EXPECT_FALSE(fs::exists(caminho));
    EXPECT_EQ(entradas_com_prefixo("vazamento"), 0) << "a folder left behind in " << testing::TempDir();
}

INSTANTIATE_TEST_SUITE_P(TestHelpers, Pasta, testing::Values(1, 2));

}  // namespace
