// A suite that records GL runs on the stand-in alone: no GL library is loaded into it.
#include <gtest/gtest.h>

#include <link.h>

#include <string>
#include <vector>

namespace {

int junta_nome(dl_phdr_info* info, std::size_t, void* dados)
{
    static_cast<std::vector<std::string>*>(dados)->push_back(info->dlpi_name != nullptr ? info->dlpi_name : "");
    return 0;
}

TEST(GravadorGl, NoRealGlLibraryIsLoaded)
{
    std::vector<std::string> carregados;
    dl_iterate_phdr(junta_nome, &carregados);
    ASSERT_GT(carregados.size(), 1u);  // the executable and at least the C library
    for (const std::string& nome : carregados) {
        const std::string arquivo = nome.substr(nome.rfind('/') + 1);
        for (const char* proibido : {"libGL.", "libGLX", "libOpenGL", "libGLdispatch", "libglut"})
            EXPECT_EQ(arquivo.rfind(proibido, 0), std::string::npos) << nome << " is loaded";
    }
}

}  // namespace
