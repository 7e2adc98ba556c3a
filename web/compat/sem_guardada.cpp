// The page has no file system (it is built without Emscripten's): the exporter's scratch copy
// of a computed source (exporter/guardada.h) is never made there, and every piece that reads a
// vertex analyses it again, which gives the same bytes. This stands in for guardada.cpp in the
// page's build only.
#include "exporter/guardada.h"

std::unique_ptr<Fonte> guardada(const Fonte&, const std::vector<Peca>&, Precisao) { return nullptr; }
