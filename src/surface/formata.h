// One message as printf writes it, at most 400 characters (longer is cut).
#pragma once

#include <string>

std::string formata(const char* formato, ...) __attribute__((format(printf, 1, 2)));
