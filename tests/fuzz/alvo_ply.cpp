// The PLY estimate reader on any header and body (after its "ply" line).
#include "alvo_arquivo_estimativas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) { return fuzz_arquivo("ply\n", dados, tamanho); }
