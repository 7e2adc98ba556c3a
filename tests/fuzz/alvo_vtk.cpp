// The legacy VTK estimate reader on any file after its version line.
#include "alvo_arquivo_estimativas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho)
{
    return fuzz_arquivo("# vtk DataFile Version 3.0\n", dados, tamanho);
}
